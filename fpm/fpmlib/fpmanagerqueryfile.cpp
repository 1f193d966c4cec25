// FPManager::QueryFile: the packages of a package or bundle file, read from
// the file alone (no manager state, no lock).
#include "bundles.h"
#include "ccstringlist.h"
#include "fpmanager.h"
#include "fpmcodes.h"
#include "fpmpackage.h"

int FPManager::QueryFile(const char* file, FPMResultList* results)
{
    if (file == nullptr || results == nullptr)
        return FPM_ERR_ARGUMENT;
    FPMBundleManager bundles;
    CcDynStringList files;
    if (files.Append(file) != 0)
        return FPM_ERR_MEMORY;
    // Expand works on the list in place, so the loop below may meet several packages although one
    // file was given.
    int result = bundles.Expand(&files);
    if (result != FPM_ERR_OK)
        return result;
    for (int32_t i = 0; i < files.Count(); ++i) {
        const char* path = files.GetAt(i);
        if (path == nullptr || *path == '\0') {
            result = FPM_ERR_INTERNAL;
            continue;
        }
        const FPMPackage package(path);
        if (!package.IsOk()) {
            // A package that cannot be read gets no row and does not stop the loop. Its code
            // becomes the result, so the caller can receive rows for the good packages together
            // with an error, and the last failure wins.
            result = package.Get();
            continue;
        }
        const FPMResult row = FPM_RESULT(FPM_ERR_OK, package.GetName(), package.GetVersion(), "",
                                         package.GetDescription(nullptr), package.GetFileSize());
        results->Append(&row);
    }
    return result;
}
