// The checks that open a run, one sequence for an install and one for an
// uninstall, whatever the interface: a check added here holds for the silent,
// text, bundle and wizard runs alike. Each stops at the first refusal, before
// the run changes anything; the interfaces only show the outcome.
#include "installation.h"

#include "fpmapi.h"
#include "installini.h"
#include "treepath.h"

int Installation::CheckInstallStart(StartScope scope)
{
    // A bundle run installs packages alone: the installed product, its
    // pending uninstall and its state are none of its business.
    const bool product = scope == StartScope::Product;
    if (!m_runLock.held)
        return RefuseBusyRun(kInstallErrFpm);
    int result = product ? CheckRegistry() : kInstallSuccess;
    if (result == kInstallSuccess && product && IsUninstallPending())
        result = kIncompleteUninstall;
    if (result == kInstallSuccess)
        result = CheckSystemRequirements();
    if (result == kInstallSuccess)
        result = CheckPermissions();
    if (result == kInstallSuccess) {
        result = ReadPackageLists();
        if (product)
            ReadProgramGroupName();
    }
    if (result == kInstallSuccess && product)
        result = NoteStateBeforeChanges();
    return result;
}

int Installation::CheckPreviousInstall(CmdLine* cmdLine, int& found)
{
    found = DeterminePreviousInstall(cmdLine);
    if (found < 0) {
        found = 0;
        return RefuseBusyPackageManager(kInstallErrFpm);
    }
    // A settings file that is a link is neither read nor written: the run
    // stops before it changes anything.
    if (m_settingsRefused || (found && !SettingsFilesReachable(m_previous.targetDirectory)))
        return kInstallMakeDir;
    if (found && m_previous.is20)
        return kUpgradeInstallNotPossible;
    return kInstallSuccess;
}

int Installation::CheckUninstallStart(const UninstallStartRules& rules, CcString& root)
{
    if (!m_runLock.held)
        return RefuseBusyRun(kUninstallFailure);
    const bool registry = CheckRegistry() == kInstallSuccess;
    Log("Acquiring target directory from fpm registry;");
    if (!registry) {
        Log("Uninstall stopped\n");
        return kInstallErrRegistryDamaged;
    }
    const int value = FPM::GetRegistryValue("QVXROOT", &root);
    if (value == FPM_ERR_BUSY) {
        Log("\n");
        return RefuseBusyPackageManager(kUninstallFailure);
    }
    // A database or value file that cannot be read would make the product
    // or its packages look absent: nothing is touched.
    if (NoteStateBeforeChanges() != kInstallSuccess)
        return kUninstallFailure;
    // An empty value names no directory: every entry would fall back on the
    // current one.
    if (value != FPM_ERR_OK || root.Length() == 0
        || (rules.serviceExecutableRequired && !ServiceExecutableExists(root.GetBuffer()))) {
        Log("KV Quorvane not detected;Uninstall stopped\n");
        return rules.notDetected;
    }
    if (!TargetIsUsable(root.GetBuffer()))
        return kUninstallFailure;
    m_paths.targetDirectory = root;
    Log("%s\n", root.GetBuffer());
    // The installed description names what the uninstall removes: one that
    // is a link or no regular file is not read, and nothing changes.
    const CcPath installIni = JoinEntry(m_paths.targetDirectory.FullPath(), installini::kFileName);
    if (!SettingsFileUsable(installIni))
        return kInstallMakeDir;
    if (!UninstallListsWithinLimit(installIni.FullPath()))
        return kUninstallFailure;
    RemoveKilledRunsLeftovers(m_paths.targetDirectory);
    m_paths.installIniPath = m_paths.targetDirectory;
    m_paths.installIniPath.Append(installini::kFileName);
    // The installed product's own description tells whether its directory
    // held items before the install.
    ReadTargetDirFlag();
    if (rules.rightsRequired && CheckPermissions() != kInstallSuccess)
        return kUninstallFailPermissions;
    return kUninstallSuccess;
}
