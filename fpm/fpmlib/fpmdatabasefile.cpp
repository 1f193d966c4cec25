// Adding the packages of a package or bundle file.
#include <climits>

#include "bundles.h"
#include "ccstringlist.h"
#include "fpmcodes.h"
#include "fpmdatabase.h"
#include "fpmpackage.h"
#include "platfile.h"

namespace {

// The file's size as "FileSize" records it; 0 when it cannot be had.
int SizeOf(const char* path)
{
    plat::FileInfo info;
    if (plat::Stat(path, info) != 0)
        return 0;
    return info.size > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(info.size);
}

} // namespace

int FPMDatabase::AddFromFile(const char* path)
{
    Changed();
    if (path == nullptr)
        return FPM_ERR_ARGUMENT;
    // The manager's temporary member files go when it does, at the end.
    FPMBundleManager bundles;
    CcDynStringList files;
    if (files.Append(path) != 0)
        return FPM_ERR_MEMORY;
    int rc = bundles.Expand(&files);
    if (rc != 0)
        return rc;
    const int size = SizeOf(path);
    for (int32_t i = 0; i < files.Count(); ++i) {
        FPMPackage package(files.GetAt(i));
        int one = package.Get();
        if (one == 0 && (package.SetFilename(path) != 0 || package.SetFileSize(size) != 0))
            one = FPM_ERR_MEMORY;
        if (one == 0)
            one = AddTaken(package);   // the package goes right after
        if (one != 0)
            rc = one;
    }
    return rc;
}
