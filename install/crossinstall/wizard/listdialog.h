// The text display dialog set up as a question over a list: a caption, a
// text above the list, one below it, Continue and Cancel. Cancel rejects
// the dialog; Escape and a close answer as Cancel does.
#pragma once

#include <QString>

class MultiPurposeDisplay_Impl;

void FillListDialog(MultiPurposeDisplay_Impl* dialog, const QString& caption, const QString& above,
                    const QString& below, const QString& proceed, const QString& cancel, const QString& list);
// Shows the dialog modally: true when it was answered with Continue.
bool ExecListDialog(MultiPurposeDisplay_Impl* dialog);
