// The uninstall wizard's message boxes: one button, or two of which the
// second answers Escape and a close; the first is the default unless the
// second is asked for.
#pragma once

#include <QMessageBox>
#include <QString>

// True when the first button was pressed.
bool AskChoice(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
               const QString& first, const QString& second, bool secondIsDefault = false);
void ShowNotice(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                const QString& button);
