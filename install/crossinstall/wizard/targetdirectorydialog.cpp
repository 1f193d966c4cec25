#include "targetdirectorydialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QItemSelectionModel>
#include <QShortcut>

TargetDirectoryDialog::TargetDirectoryDialog(QWidget* parent, const char* name, bool modal)
    : QFileDialog(parent)
{
    Init(name, modal);
}

TargetDirectoryDialog::TargetDirectoryDialog(const QString& directory, const QString& filter,
                                             QWidget* parent, const char* name, bool modal)
    : QFileDialog(parent, QString(), directory, filter)
{
    Init(name, modal);
}

TargetDirectoryDialog::~TargetDirectoryDialog() = default;

void TargetDirectoryDialog::Init(const char* name, bool modal)
{
    // The native dialog of the desktop would have none of the children that
    // the chooser's set-up and the filter rely on.
    setOption(QFileDialog::DontUseNativeDialog);
    if (name != nullptr)
        setObjectName(QString::fromLatin1(name));
    setModal(modal);
    fileListBox = nullptr;
    setFocusPolicy(Qt::StrongFocus);
    if (parentWidget() != nullptr)
        parentWidget()->installEventFilter(this);

    for (auto* view : findChildren<QAbstractItemView*>()) {
        view->setContextMenuPolicy(Qt::NoContextMenu);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    for (auto* shortcut : findChildren<QShortcut*>()) {
        if (shortcut->key() == QKeySequence(QKeySequence::Delete) || shortcut->key() == QKeySequence(Qt::Key_Delete))
            shortcut->setEnabled(false);
    }
    for (const char* action : {"qt_delete_action", "qt_rename_action"}) {
        if (auto* a = findChild<QAction*>(QString::fromLatin1(action)))
            a->setEnabled(false);
    }
}

bool TargetDirectoryDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == nullptr || event == nullptr)
        return true;
    if (event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        return true;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && IsDeleteBlocked())
        return true;
    return QFileDialog::eventFilter(watched, event);
}

bool TargetDirectoryDialog::IsDeleteBlocked() const
{
    if (fileListBox == nullptr || !fileListBox->isActiveWindow())
        return false;
    // In directory mode selectedFiles() names the directory shown when no
    // entry is selected: what is selected is the views' to say.
    for (const auto* view : findChildren<QAbstractItemView*>()) {
        if (view->selectionModel() != nullptr && view->selectionModel()->hasSelection())
            return true;
    }
    return false;
}
