/*
 * Sets up the shared text form as a question and runs it: FillListDialog comes first, then
 * ExecListDialog.
 */
#include "listdialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "multipurposedisplay_impl.h"

void FillListDialog(MultiPurposeDisplay_Impl* dialog, const QString& caption, const QString& above,
                    const QString& below, const QString& proceed, const QString& cancel, const QString& list)
{
    dialog->setWindowTitle(caption);
    dialog->lblPreBox->setText(above);
    dialog->lblPostBox->setText(below);
    dialog->pbOk->setText(proceed);
    dialog->pbCancel->setText(cancel);
    dialog->mleMultiPurpose->setPlainText(list);
    dialog->mleMultiPurpose->moveCursor(QTextCursor::Start);
    // UniqueConnection lets the same dialog be filled again without connecting Cancel twice.
    QObject::connect(dialog->pbCancel, &QPushButton::clicked, dialog, &QDialog::reject, Qt::UniqueConnection);
}

bool ExecListDialog(MultiPurposeDisplay_Impl* dialog)
{
    return dialog->exec() == QDialog::Accepted;
}
