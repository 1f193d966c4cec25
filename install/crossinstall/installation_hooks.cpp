// The base answers of the user-interface hooks: the silent run, which asks
// nothing and takes the command line's word.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include "cmdline.h"
#include "fpmapi.h"

// An "f" on the command line stands as the consent to reboot; without it the run only logs that
// one is needed. A reboot that fails is logged as well and not reported to the caller.
void Installation::OfferReboot(CmdLine* cmdLine)
{
    if (FindInCmdLine(cmdLine, "f") < 0) {
        Log("To remove remaining files a reboot is required.\n");
        return;
    }
    Log("Rebooting system to complete uninstall.\n");
    if (!Reboot())
        Log("Uninstall failed to reboot system.\n");
}

// Shows nothing and hands the layout number back, so the progress texts of the install checks
// leave no trace in a silent run.
int Installation::Print(const char* /*sid*/, int layout)
{
    return layout;
}

// RunInstall stores this answer in keepSettings before it calls Upgrade: 0 with "n" on the command
// line, 1 without it.
int Installation::QueryUpgrade(CmdLine* cmdLine)
{
    return FindInCmdLine(cmdLine, "n") >= 0 ? 0 : 1;
}

int Installation::QueryBackup()
{
    return 1;
}

int Installation::ConfirmDependencyRemoval(CcDynStringList* /*packages*/, CmdLine* cmdLine)
{
    return FindInCmdLine(cmdLine, "f") >= 0 ? 1 : 0;
}

// The package-manager hooks hand the call on; the code comes back unchanged.
int Installation::InstallPackage(CcDynStringList* files, int /*reserved*/, FPMResultList* results,
                                 CcProgress* progress, const char* /*displayName*/)
{
    return FPM::Install(files, nullptr, results, progress);
}

int Installation::SmartRemove(const char* name, FPMResultList* results, CcProgress* progress,
                              const char* /*displayName*/)
{
    return FPM::SmartRemove(name, results, progress);
}

int Installation::ForcedSmartRemove(const char* name, FPMResultList* results, CcProgress* progress,
                                    const char* /*displayName*/)
{
    return FPM::ForcedSmartRemove(name, results, progress);
}

// RunInstall goes on to NewInstall only if this returns kInstallSuccess. The target directory must
// be set by then, because SetReadmePath asserts it.
int Installation::ShowSummary()
{
    SetReadmePath();
    Log("Installation Summary:\n");
    Log("Machine name: %s  Port number: %d\nInstall directory: %s\n", GetMachineName(), m_runSettings.port,
        GetTargetDirectory());
    return kInstallSuccess;
}

int Installation::ShowFlaggedTargetDir()
{
    return kUninstallUnableToRemoveTargetDir;
}

int Installation::QueryContinue(int /*code*/)
{
    return kInstallSuccess;
}

// 0 means a complete uninstall, 1 a standard one. Only the value "all" after "r", in either letter
// case, selects the complete one; a missing or different value falls back to standard.
int Installation::QueryUninstallType(CmdLine* cmdLine)
{
    int r = FindInCmdLine(cmdLine, "r");
    const char* value = r >= 0 ? cmdLine->GetArg(r) : nullptr;
    if (value && qstricmp(value, "all") == 0) {
        Log("Performing complete uninstall...\n");
        return 0;
    }
    Log("Performing standard uninstall...\n");
    return 1;
}

// The plug-ins are logged whatever the answer will be; the answer itself rests on the force
// setting alone.
int Installation::CompleteUninstallWarning()
{
    Log("The following plug-ins were installed by fpm:\n");
    FPM::QuerySelectables(&m_pluginList);
    for (int32_t i = 0; i < m_pluginList.Count(); ++i) {
        const FPMResult* row = m_pluginList.GetAt(i);
        if (row)
            Log("%s\n", row->description.GetBuffer());
    }
    return m_runSettings.force ? kUninstallSuccess : kUninstallUserCancel;
}
