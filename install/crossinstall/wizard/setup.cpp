#include "setup.h"

#include <QPlainTextEdit>

#include "wizardresources.h"

Setup::Setup(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : WizardBase(parent, name, modal, flags)
{
    WizardInitResources();
    setupUi(this);
    // A group's buttons sit in one row at the top of the group.
    LicenseChoiceRow->setAlignment(Qt::AlignTop);
    UpgradeTypeGrid->setAlignment(Qt::AlignTop);
    BackupChoiceRow->setAlignment(Qt::AlignTop);
    // Every choice is made by keyboard as well: Tab reaches both answers of
    // the licence, and Tab leaves a text box rather than typing into it.
    rbLicenseYes->setFocusPolicy(Qt::StrongFocus);
    for (QPlainTextEdit* box : findChildren<QPlainTextEdit*>())
        box->setTabChangesFocus(true);

    addPage(Welcome, QString());
    addPage(License, tr("Step 1 of x"));
    addPage(Previous, tr("Step 2 of x"));
    addPage(InstallSettings, tr("Step 4 of x"));
    addPage(InstallSummary, tr("Step 4 of x"));
    addPage(Backup, tr("Step 3 of x"));
    addPage(BackupProgress, tr("Step 3 of x"));
    addPage(RemoveSettings, tr("Step 3 of x"));
    addPage(InstallProgress, tr("Step 5 of x"));
    addPage(InstallComplete, QString());
}

Setup::~Setup() = default;
