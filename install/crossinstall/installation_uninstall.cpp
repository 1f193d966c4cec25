// The uninstall run: find the installation through the package manager,
// stop its service, remove its packages (standard: smart removal of the
// listed ones; complete: forced, plug-ins too, then the remaining files and
// the directory), and clean up after it.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <cstdio>

#include "driveroot.h"
#include "fpmapi.h"
#include "installini.h"
#include "productfiles.h"
#include "treepath.h"

using namespace installini;

int Installation::RunUninstall(CmdLine* cmdLine)
{
    CcString root;
    int result = CheckUninstallStart(UninstallStartRules(), root);
    if (result == kUninstallSuccess) {
        ServiceCommand("-stop", &m_paths.targetDirectory);
        ServiceCommand("-remove", &m_paths.targetDirectory);
    }
    const bool serviceStopped = result == kUninstallSuccess;

    if (result == kUninstallSuccess) {
        m_runSettings.standardUninstall = QueryUninstallType(cmdLine);
        const CcString packages = ListedUninstallPackages();
        if (m_runSettings.standardUninstall)
            result = RemovePackages(packages.GetBuffer(), cmdLine);
        else
            result = CompleteUninstall(root.GetBuffer(), packages.GetBuffer(), cmdLine);
    }
    // The uninstall entry, the program group and the setup program they
    // name go together: all of them once the product is gone
    // (kUninstallUnableToRemoveTargetDir keeps only a directory that held
    // other files), none while a package stays.
    if (result == kUninstallSuccess || result == kUninstallUnableToRemoveTargetDir) {
        FinalUninstallSteps();
        OfferReboot(cmdLine);
        if (result == kUninstallSuccess)
            Log("Uninstall Successful\n");
    }
    // A product that stays keeps its service, whatever else went.
    if (serviceStopped && result != kUninstallSuccess)
        RestoreService(&m_paths.targetDirectory);
    SetResultMessage(result);
    return result;
}

bool Installation::UninstallListsWithinLimit(const char* installIni)
{
    for (const char* key : {kUninstallPackages, kUninstallFiles}) {
        CcString list;
        ReadString(kProduct, key, kNoFiles, list, installIni);
        if (!WithinListLimit(ListEntries(list.GetBuffer()), kProduct, key))
            return false;
    }
    return true;
}

CcString Installation::ListedUninstallPackages()
{
    CcString packages;
    ReadString(kProduct, kUninstallPackages, kNoPackages, packages, m_paths.installIniPath.FullPath());
    return packages;
}

void Installation::FinalUninstallSteps()
{
    // Gone first: the list for the restart names only what is there.
    RemoveVersionFile();
    ScheduleRemovalAtReboot();
    RemoveOldProgramGroup();
    RemoveRegistryEntries();
    // The values go last: they are how a later run finds the product, so
    // one killed before this finishes what this one began.
    if (!m_runSettings.standardUninstall)
        RemoveProductValues();
}

int Installation::RemovePackages(const char* packages, CmdLine* cmdLine)
{
    int result = kUninstallSuccess;
    if (packages == nullptr || qstricmp(packages, kNoPackages) == 0)
        return result;
    CcDynStringList names;
    names.Split(packages, ";");
    for (int32_t i = 0; i < names.Count(); ++i)
        m_uninstallPackages.Append(names.GetAt(i));

    FPMResultList results;
    FPMResultList query;
    for (int32_t i = 0; i < names.Count(); ++i) {
        const char* name = names.GetAt(i);
        // An empty name would query every package.
        if (name == nullptr || *name == '\0')
            continue;
        query.RemoveAll();
        const int found = FPM::Query(name, &query, nullptr);
        if (found == FPM_ERR_NOTFOUND || (found == FPM_ERR_OK && query.Count() == 0))
            continue;
        int code = found;
        const int32_t firstRow = results.Count();
        if (found == FPM_ERR_OK) {
            const char* description = query.GetAt(0)->description.GetBuffer();
            if (!m_runSettings.standardUninstall)
                code = ForcedSmartRemove(name, &results, m_progress, description);
            else
                code = SmartRemove(name, &results, m_progress, m_runSettings.uninstallRun ? description : kNoName);
        }
        if (code == FPM_ERR_OK) {
            ++m_removedPackages;
            Log(";Success\n");
            std::fputs("\n", stdout);
            std::fflush(stdout);
            result = kUninstallSuccess;
            continue;
        }
        if (code == FPM_ERR_DEPENDENCY && ResolveConflicts(&results, cmdLine) == kInstallSuccess) {
            result = kUninstallSuccess;
            Print("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6);
            --i;  // the same name again, now that nothing needs it
            continue;
        }
        // A query that fails otherwise (the package manager busy, say)
        // leaves the package in place: that is no success either.
        Log(";Failure\n");
        if (code == FPM_ERR_BUSY)
            RefuseBusyPackageManager(kUninstallFailure);
        else if (code != FPM_ERR_DEPENDENCY)
            LogRemovalFailure(name, code, results, firstRow);
        result = kUninstallFailure;
        break;
    }
    return result;
}

int Installation::CompleteUninstall(const char* targetDir, const char* packages, CmdLine* cmdLine)
{
    Print("SID_GENERATE_UNINSTALL_LIST", 3);
    int result = CompleteUninstallWarning();
    if (result != kUninstallSuccess)
        return result;

    CcDynStringList removal;
    removal.Split(packages != nullptr ? packages : kNoPackages, ";");
    for (int32_t i = 0; i < m_pluginList.Count(); ++i)
        removal.Append(m_pluginList.GetAt(i)->name.GetBuffer());
    result = RemovePackages(removal.Join(";"), cmdLine);
    if (result != kUninstallSuccess)
        return result;
    if (!NoPackagesLeft())
        return kCompleteUninstallFailed;

    result = RemoveInstalledFiles();
    if (m_runSettings.targetDirFlagged) {
        Log("The installation directory contained items before\n");
        Log("KV Quorvane was installed.  Removing the directory\n");
        Log("will result in the removal of everything within it.\n");
        result = ShowFlaggedTargetDir();
    }
    if (result == kUninstallSuccess)
        RemoveDirectoryIfEmpty(targetDir);
    return result;
}

int Installation::RemoveDirectoryIfEmpty(const char* dir)
{
    CcPath target = JoinEntry(dir, "");
    plat::FileInfo info;
    if (!IsDirectoryEmpty(&target) || !IsNotDriveRoot(&target) || LStatEntry(target, info) != 0 || !info.isDir)
        return 0;
    return ProductFiles(*this).RemoveDir(target.FullPath()) ? 1 : 0;
}

void Installation::RemoveProductValues()
{
    if (!NoPackagesLeft())
        return;
    // QVXROOT, which finds the product, last of all.
    for (const char* name : {"QVXWINDIR", "MSVCRTROOT", "QVXROOT"})
        FPM::RemoveRegistryValue(name);
}

int Installation::NoPackagesLeft()
{
    FPMResultList all;
    return FPM::Query(nullptr, &all, nullptr) == FPM_ERR_OK && all.Count() == 0 ? 1 : 0;
}

int Installation::IsNotDriveRoot(CcPath* dir)
{
    // The empty path names nothing that may be removed.
    return dir != nullptr && dir->Length() > 0 && !IsDriveRoot(dir->FullPath()) ? 1 : 0;
}
