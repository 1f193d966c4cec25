/*
 * Calls WizardInitResources, lets setupUi create the form's widgets, then hands the three pages to
 * WizardBase in the order of the run.
 */
#include "uninstaller.h"

#include "wizardresources.h"

Uninstaller::Uninstaller(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : WizardBase(parent, name, modal, flags)
{
    WizardInitResources();
    setupUi(this);
    UninstallTypeGrid->setAlignment(Qt::AlignTop);

    addPage(UninstallWelcome, tr("Step 1 of 2"));
    addPage(UninstallProgress, tr("Step 2 of 2"));
    addPage(UninstallComplete, QString());
}

Uninstaller::~Uninstaller() = default;
