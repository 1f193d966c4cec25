#include "workerlabel.h"

#include <QCoreApplication>
#include <QThread>

void SetLabelText(const QPointer<QLabel>& label, const QString& text)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    auto apply = [label, text] {
        if (!label.isNull())
            label->setText(text);
    };
    if (QThread::currentThread() == app->thread())
        apply();
    else
        QMetaObject::invokeMethod(app, apply, Qt::QueuedConnection);
}

QString PackageLabelText(const QString& prefix, const char* name)
{
    return prefix + QStringLiteral("  ") + QString::fromUtf8(name != nullptr ? name : "");
}
