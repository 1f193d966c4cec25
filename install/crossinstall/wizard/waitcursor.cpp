/*
 * Sets or clears the application's override cursor: an existing one is changed in place, and
 * restoring empties Qt's whole stack.
 */
#include "waitcursor.h"

#include <QApplication>
#include <QCursor>

void ShowWaitCursor()
{
    if (QApplication::overrideCursor() != nullptr)
        QApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void RestoreCursor()
{
    while (QApplication::overrideCursor() != nullptr)
        QApplication::restoreOverrideCursor();
}
