// The package passes of an install or upgrade: each package's call offers
// it together with every package before it, and a call that fails on
// conflicts is tried again from the first package once they are gone.
#include "installation.h"

#include "ccprofile.h"
#include "fpmapi.h"
#include "installassert.h"

namespace {

// Every piece of the entries, in order.
void AppendPieces(const char* entry, CcDynStringList& list)
{
    CcDynStringList pieces;
    pieces.Split(entry != nullptr ? entry : "", ";");
    for (int32_t i = 0; i < pieces.Count(); ++i)
        list.Append(pieces.GetAt(i));
}

} // namespace

int Installation::InstallPackages(CmdLine* cmdLine, CcDynStringList* requiredEntries)
{
    int code = FPM_ERR_INTERNAL;
    const int result = RunPackagePasses(cmdLine, requiredEntries, 1, code);
    // A failure of the package manager has its message in the log already.
    if (result == kInstallErrFpmConflict || result == kInstallErrFpmConflictUserCancel)
        SetFPMErrorMessage(code);
    return result;
}

const FPMResult* Installation::FailingRow(int code, const FPMResultList& results, int32_t firstRow)
{
    for (int32_t i = results.Count() - 1; i >= firstRow && i >= 0; --i) {
        const FPMResult* row = results.GetAt(i);
        if (row != nullptr && row->code == code)
            return row;
    }
    return nullptr;
}

int Installation::PackageManagerFailure(int code, const FPMResultList& results, int32_t firstRow, const char* key)
{
    // The call's own row of that code names the package, or what the
    // package manager could not handle (a package file, a directory).
    const char* what = "";
    if (const FPMResult* row = FailingRow(code, results, firstRow)) {
        what = row->name.Length() > 0 ? row->name.GetBuffer() : row->file.GetBuffer();
        if (what == nullptr)
            what = "";
    }
    // The package manager's message ends the line.
    if (key != nullptr)
        Log("Install of %s failed;%s;", key, what);
    else
        Log("Install failed;%s;", what);
    SetFPMErrorMessage(code);
    return kInstallErrFpm;
}

int Installation::NewInstall(CcDynStringList* requiredEntries, CmdLine* cmdLine)
{
    m_rollback.changed = 1;
    WritePortNumber();
    if (!m_runSettings.mustUseFPMRoot) {
        CcString target(GetTargetDirectory());
        const int code = FPM::SetRegistryValue("QVXROOT", &target);
        if (code != FPM_ERR_OK) {
            Log("Unable to set FPM root in FPM registry;New install failed\n");
            SetFPMErrorMessage(code);
            return kInstallErrFpmSetreg;
        }
        if (SetCommonFilesValue() != FPM_ERR_OK)
            Log("Falied to set MSVCRTROOT in fpm registry.");
    }
    int code = FPM_ERR_INTERNAL;
    return RunPackagePasses(cmdLine, requiredEntries, 0, code);
}

// The package names the files offer: conflict resolution keeps them.
void Installation::NoteOfferedPackages(CcDynStringList* files)
{
    m_offeredPackages.RemoveAll();
    for (int32_t i = 0; files != nullptr && i < files->Count(); ++i) {
        FPMResultList rows;
        if (FPM::QueryFile(files->GetAt(i), &rows) != FPM_ERR_OK)
            continue;
        for (int32_t r = 0; r < rows.Count(); ++r) {
            const char* name = rows.GetAt(r)->name.GetBuffer();
            if (name != nullptr && *name != '\0' && m_offeredPackages.Find(name) < 0)
                m_offeredPackages.Append(name);
        }
    }
}

void Installation::NotePackagesInPlace(int32_t offered, const FPMResultList& results, int32_t first)
{
    int32_t installed = 0;
    for (int32_t i = first < 0 ? 0 : first; i < results.Count(); ++i) {
        const FPMResult* row = results.GetAt(i);
        if (row != nullptr && row->code == FPM_ERR_OK)
            ++installed;
    }
    if (installed < offered)
        m_rollback.packageInPlace = true;
}

void Installation::NotePackagesInPlace(const CcDynStringList& entries, const FPMResultList& results)
{
    CcDynStringList files;
    for (int32_t i = 0; i < entries.Count(); ++i)
        AppendPieces(entries.GetAt(i), files);
    NotePackagesInPlace(files.Count(), results, 0);
}

int Installation::InstallPass(CmdLine* cmdLine, CcDynStringList* requiredEntries, FPMResultList* results,
                              int perPackage, int& code)
{
    NoteFirstPackageCall();
    m_rollback.changed = 1;
    int result = kInstallSuccess;
    CcDynStringList pass;
    for (int32_t i = 0; i < requiredEntries->Count() && result == kInstallSuccess; ++i) {
        const int32_t offeredBefore = pass.Count();
        AppendPieces(requiredEntries->GetAt(i), pass);
        const int32_t firstRow = results->Count();
        code = InstallPackage(&pass, 0, results, m_progress, m_packageLists.names.GetAt(i));
        if (code == FPM_ERR_OK)
            NotePackagesInPlace(pass.Count() - offeredBefore, *results, firstRow);
        const char* key = m_packageLists.keys.GetAt(i) != nullptr ? m_packageLists.keys.GetAt(i) : "";
        if (code != FPM_ERR_OK) {
            // The progress object belongs to the interface: it is only
            // forgotten here, never deleted.
            m_progress = nullptr;
            if (perPackage)
                Log("Errors encoutered during install of %s;Analyzing...\n", key);
            else
                Log("Errors encoutered during install;Analyzing...\n");
            // Only packages in the way can be removed to make way; any other
            // failure ends the install with the package manager's message.
            if (code == FPM_ERR_DEPENDENCY) {
                NoteOfferedPackages(&pass);
                result = ResolveConflicts(results, cmdLine);
            } else {
                result = PackageManagerFailure(code, *results, firstRow, perPackage ? key : nullptr);
            }
        } else {
            if (perPackage)
                Log("Install of %s was successful\n", key);
            else
                Log("Install Successful\n");
        }
    }
    return result;
}

int Installation::RunPackagePasses(CmdLine* cmdLine, CcDynStringList* requiredEntries, int perPackage, int& code)
{
    FPMResultList results;
    code = FPM_ERR_INTERNAL;
    int result = kInstallSuccess;
    while (code != FPM_ERR_OK && result == kInstallSuccess) {
        // Without entries no call could succeed, and the passes would never end.
        if (!INSTALL_ASSERT(requiredEntries != nullptr && requiredEntries->Count() != 0, "ccdslList.Length() != 0"))
            return kInstallNoFilesErr;
        result = InstallPass(cmdLine, requiredEntries, &results, perPackage, code);
    }
    return result;
}
