// Dependency conflicts of a failed install or removal: the installed packages
// in the way go, together with whatever depends on them, in one removal.
#include "installation.h"

#include "ccstringlist.h"
#include "fpmapi.h"
#include "fpmcodes.h"

namespace {

bool IsInstalled(const char* name)
{
    FPMResultList rows;
    return FPM::Query(name, &rows, nullptr) == FPM_ERR_OK && rows.Count() > 0;
}

// Logs every conflict row of rows and appends to added the names they give
// that may go: each name once, none already in removal, none that the
// failing call offers, none that is no longer installed (a row of an earlier
// call can name a package removed since).
void CollectConflicts(Installation& installation, const FPMResultList& rows, const CcDynStringList& removal,
                      CcDynStringList& added)
{
    for (int32_t i = 0; i < rows.Count(); ++i) {
        const FPMResult* row = rows.GetAt(i);
        if (row == nullptr || row->code != FPM_ERR_DEPENDENCY)
            continue;
        installation.Log(installation.IsUninstallRun() ? "%s must be removed before the uninstall can continue.\n"
                                                       : "%s must be removed before the install can continue.\n",
                         row->file.GetBuffer());
        CcDynStringList names;
        names.Split(row->file.GetBuffer(), ";");
        for (int32_t n = 0; n < names.Count(); ++n) {
            const char* name = names.GetAt(n);
            // An empty name would query, and so count, every package.
            if (name == nullptr || *name == '\0' || removal.Find(name) >= 0 || added.Find(name) >= 0
                || installation.GetOfferedPackages()->Find(name) >= 0 || !IsInstalled(name))
                continue;
            added.Append(name);
        }
    }
}

} // namespace

int Installation::ResolveConflicts(FPMResultList* results, CmdLine* cmdLine)
{
    CcDynStringList removal;
    if (results != nullptr)
        CollectConflicts(*this, *results, removal, removal);
    // Nothing that could be removed: there is nothing to ask about.
    if (removal.Count() == 0) {
        Log("Unable to remove files.\n");
        return kInstallErrFpmConflict;
    }
    if (!ConfirmDependencyRemoval(&removal, cmdLine)) {
        Print("SID_NOT_CONTINUE", 3);
        return kInstallErrFpmConflictUserCancel;
    }

    // A package that others need goes with them: the package manager takes
    // the whole list out before it checks what is left, so dependents (even
    // cyclic ones) are added to the list rather than removed first. Every
    // round adds a name or ends, so the rounds end.
    int result = kInstallErrFpmConflict;
    for (;;) {
        Log("Removing necessary files.\n");
        FPMResultList rows;
        int code = FPM::Remove(&removal, &rows, nullptr);
        if (code == FPM_ERR_OK) {
            m_removedPackages += removal.Count();
            result = kInstallSuccess;
            break;
        }
        if (code != FPM_ERR_DEPENDENCY) {
            SetFPMErrorMessage(code);
            Log(IsUninstallRun() ? "Unable to resolve conflicts during uninstall.  Uninstall aborting\n"
                                 : "Unable to resolve conflicts during upgrade.  Install aborting\n");
            break;
        }
        CcDynStringList dependents;
        CollectConflicts(*this, rows, removal, dependents);
        if (dependents.Count() == 0)
            break;
        if (!ConfirmDependencyRemoval(&dependents, cmdLine)) {
            Print("SID_NOT_CONTINUE", 3);
            return kInstallErrFpmConflictUserCancel;
        }
        for (int32_t i = 0; i < dependents.Count(); ++i)
            removal.Append(dependents.GetAt(i));
    }
    Log(result == kInstallErrFpmConflict ? "Unable to remove files.\n" : "Files successfully removed.\n");
    return result;
}
