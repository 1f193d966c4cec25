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
    if (name == nullptr || *name == '\0')
        return prefix;
    // The string files end the prefix with the blanks that the console's
    // line needs; the label puts its own two between prefix and name.
    qsizetype end = prefix.size();
    while (end > 0 && prefix.at(end - 1).isSpace())
        --end;
    return prefix.left(end) + QStringLiteral("  ") + QString::fromUtf8(name);
}
