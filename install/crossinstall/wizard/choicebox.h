// The uninstall wizard's message boxes: one button, or two of which the
// first is the default and the second answers Escape and a close.
#pragma once

#include <QMessageBox>
#include <QString>

// True when the first button was pressed.
bool AskChoice(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
               const QString& first, const QString& second);
void ShowNotice(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                const QString& button);
