// What a failed run puts back: the packages and the package manager's
// values as they were before its first change. The database and the value
// file are read once before that change, so a run that cannot read them
// stops before it does anything.
#include "installation.h"

#include <string>

#include "fpmapi.h"
#include "platsysdirs.h"
#include "productfiles.h"

namespace {

// Every installed package's name, in database order: the code of the query.
int InstalledNames(CcDynStringList& names, FPMResultList& rows)
{
    names.RemoveAll();
    const int code = FPM::Query(nullptr, &rows, nullptr);
    for (int32_t i = 0; code == FPM_ERR_OK && i < rows.Count(); ++i)
        names.Append(rows.GetAt(i)->name.GetBuffer());
    return code;
}

// The run stops on a file of the package manager that it cannot read: 104.
int StopUnread(Installation& run, const char* what, const char* name, int code)
{
    // Busy is no damage: another program holds the package manager.
    if (code == FPM_ERR_BUSY)
        return run.RefuseBusyPackageManager(kInstallErrFpm);
    run.Log("The %s %s cannot be read (package manager code %d);The run stops before it changes anything\n", what,
            Installation::PackageManagerFile(name).c_str(), code);
    run.SetFPMErrorMessage(code);
    return kInstallErrFpm;
}

} // namespace

std::string Installation::PackageManagerFile(const char* name)
{
    std::string path = plat::WindowsDir();
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + name;
}

int Installation::NoteStateBeforeChanges()
{
    if (m_rollback.stateNoted)
        return kInstallSuccess;
    FPMResultList rows;
    int code = InstalledNames(m_rollback.packagesBefore, rows);
    if (code != FPM_ERR_OK)
        return StopUnread(*this, "package database", "kvqfpm.db", code);
    code = FPM::GetRegistryNames(&m_rollback.valueNamesBefore);
    m_rollback.valuesBefore.RemoveAll();
    for (int32_t i = 0; code == FPM_ERR_OK && i < m_rollback.valueNamesBefore.Count(); ++i) {
        CcString value;
        code = FPM::GetRegistryValue(m_rollback.valueNamesBefore.GetAt(i), &value);
        m_rollback.valuesBefore.Append(value.GetBuffer());
    }
    if (code != FPM_ERR_OK)
        return StopUnread(*this, "package manager's value file", "kvqfpmreg.ini", code);
    m_rollback.databaseBefore = CcPath(Installation::PackageManagerFile("kvqfpm.db").c_str()).Exists();
    m_rollback.valueFileBefore = CcPath(Installation::PackageManagerFile("kvqfpmreg.ini").c_str()).Exists();
    m_rollback.stateNoted = 1;
    return kInstallSuccess;
}

void Installation::UndoPackagesOfThisRun()
{
    if (!m_rollback.stateNoted)
        return;
    CcDynStringList now;
    FPMResultList rows;
    if (InstalledNames(now, rows) != FPM_ERR_OK) {
        Log("The package database cannot be read;The packages of this run stay installed\n");
        return;
    }
    // One removal of them all, the last installed first: the package
    // manager takes the whole list out before it checks what is left, so
    // the order of dependencies among them does not matter.
    CcDynStringList added;
    for (int32_t i = now.Count() - 1; i >= 0; --i) {
        const char* name = now.GetAt(i);
        if (name != nullptr && *name != '\0' && m_rollback.packagesBefore.Find(name) < 0)
            added.Append(name);
    }
    if (added.Count() == 0)
        return;
    FPMResultList results;
    const int code = FPM::Remove(&added, &results, nullptr);
    for (int32_t i = 0; i < added.Count(); ++i) {
        if (code == FPM_ERR_OK)
            Log("Undoing the install: %s removed\n", added.GetAt(i));
        else
            Log("Undoing the install: %s could not be removed (package manager code %d)\n", added.GetAt(i), code);
    }
}

void Installation::RestorePackageManagerValues()
{
    if (!m_rollback.stateNoted)
        return;
    CcDynStringList names;
    if (FPM::GetRegistryNames(&names) != FPM_ERR_OK) {
        Log("The package manager's values cannot be read;They were not put back\n");
        return;
    }
    for (int32_t i = 0; i < names.Count(); ++i) {
        const char* name = names.GetAt(i);
        if (m_rollback.valueNamesBefore.Find(name) < 0 && FPM::RemoveRegistryValue(name) != FPM_ERR_OK)
            Log("Undoing the install: the package manager's value %s could not be removed\n", name);
    }
    for (int32_t i = 0; i < m_rollback.valueNamesBefore.Count(); ++i) {
        CcString now;
        const char* name = m_rollback.valueNamesBefore.GetAt(i);
        CcString before(m_rollback.valuesBefore.GetAt(i));
        if ((FPM::GetRegistryValue(name, &now) != FPM_ERR_OK || now.Compare(before.GetBuffer()) != 0)
            && FPM::SetRegistryValue(name, &before) != FPM_ERR_OK)
            Log("Undoing the install: the package manager's value %s could not be put back\n", name);
    }
}

void Installation::RemoveWhatThisRunMade()
{
    if (m_rollback.stateNoted && (!m_rollback.databaseBefore || !m_rollback.valueFileBefore)
        && FPM::RemoveUnusedFiles(!m_rollback.databaseBefore, !m_rollback.valueFileBefore) != FPM_ERR_OK)
        Log("Undoing the install: the package manager's files made by this run could not be removed\n");
    if (m_rollback.commonFilesMade && IsDirectoryEmpty(&m_paths.commonFilesDirectory)
        && ProductFiles(*this).RemoveDir(m_paths.commonFilesDirectory.FullPath()))
        m_rollback.commonFilesMade = false;
}

void Installation::LogInstalledVersions()
{
    FPMResultList rows;
    if (FPM::Query(nullptr, &rows, nullptr) != FPM_ERR_OK) {
        Log("The installed packages cannot be listed\n");
        return;
    }
    for (int32_t i = 0; i < rows.Count(); ++i)
        Log("Installed after the failure: %s %s\n", rows.GetAt(i)->name.GetBuffer(),
            rows.GetAt(i)->version.GetBuffer());
}
