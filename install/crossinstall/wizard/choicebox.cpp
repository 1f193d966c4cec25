/*
 * Builds each message box on the stack with the caller's button texts, runs it modally and, for a
 * question, turns the button pressed into a bool.
 */
#include "choicebox.h"

#include <QPushButton>

bool AskChoice(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
               const QString& first, const QString& second, bool secondIsDefault)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(first, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(secondIsDefault ? no : yes);
    box.setEscapeButton(no);
    box.exec();
    // The buttons are custom ones, so the answer is found by comparing the clicked button itself.
    return box.clickedButton() == yes;
}

void ShowNotice(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text,
                const QString& button)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    box.setDefaultButton(box.addButton(button, QMessageBox::AcceptRole));
    box.exec();
}
