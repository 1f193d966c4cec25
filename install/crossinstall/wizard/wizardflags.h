// The window flags of the wizards and of their dialogs: a main window with
// title, system menu and minimise button; a dialog with a title and no close
// button (a window manager may still offer one: the dialogs handle a close).
#pragma once

#include <Qt>

constexpr Qt::WindowFlags kWizardWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
    | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint;
constexpr Qt::WindowFlags kWizardDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
