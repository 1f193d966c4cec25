// BundleInstallation: the installer object of option -b. It only installs the
// package files of install.ini through the package manager, removing the
// packages in their way without asking, and reports the outcome: no previous
// installation, settings, registry entries, shortcuts, service or rollback.
#pragma once

#include "fpmresult.h"
#include "installation.h"

class BundleInstallation : public Installation {
public:
    explicit BundleInstallation(CmdLine* cmdLine);
    ~BundleInstallation() override;

    void OfferReboot(CmdLine* cmdLine) override;
    int QueryUpgrade(CmdLine* cmdLine) override;
    int ConfirmDependencyRemoval(CcDynStringList* packages, CmdLine* cmdLine) override;
    int EnterSettings(CmdLine* cmdLine) override;
    int RunInstall(CmdLine* cmdLine) override;
    int ShowSummary() override;
    int SmartRemove(const char* name, FPMResultList* results, CcProgress* progress,
                    const char* displayName) override;
    int ForcedSmartRemove(const char* name, FPMResultList* results, CcProgress* progress,
                          const char* displayName) override;
    int RunUninstall(CmdLine* cmdLine) override;
    int CompleteUninstallWarning() override;

private:
    int m_lastFpmCode;       // of the last install call
    int m_result;
    FPMResultList m_results; // every row of every install call of the run
};
