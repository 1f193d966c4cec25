// FPManager: removing a package's files, one path, and file digests.
#include <vector>

#include "ccstring.h"
#include "fpmanager.h"
#include "fpmanagerrows.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmentrydigest.h"
#include "fpmpackage.h"
#include "fpmrecords.h"
#include "fpmregistry.h"
#include "installmap.h"
#include "transfs.h"

namespace {

// The transaction codes that mean the device rather than the request.
bool IsDeviceCode(int code)
{
    return code == TRANSFS_NODEV || code == TRANSFS_BUSY || code == TRANSFS_NOFILES
        || code == TRANSFS_IO || code == TRANSFS_NOSPACE;
}

// A full disk is told apart, so that the caller can say so.
int DeviceError(int code)
{
    return code == TRANSFS_NOSPACE ? FPM_ERR_NOSPACE : FPM_ERR_IO;
}

// A path that a link below the root would reach counts as gone: a link can
// neither steer a removal outside nor block it.
int LogLeft(const char* path)
{
    FPM_LOG("Left %s: reached through a link\n", path);
    return FPM_ERR_OK;
}

// A recorded path that is not below the root the package's value names now
// (the value was changed since the install, or the record by hand) is not
// the package's to remove.
void LogOutside(const char* path, const char* root)
{
    FPM_LOG("Left %s: it lies outside %s, the root of its package\n", path, root);
}

} // namespace

int FPManager::RemovePackageFiles(const FPMPackage& package, Transfs& transfs, FPMResultList* results)
{
    FPM_LOG("Remove files for package: %s %s\n", FPMNameText(package),
            FPMVersionText(package));
    FPMFileList files;
    const int listed = package.GetFiles(files, 1);
    if (listed != FPM_ERR_OK) {
        FPMAppendPackageRow(results, listed, package, "");
        return listed;
    }
    // Files are removed only below the root they were installed under, and
    // never through a link there.
    CcString root;
    const int rooted = FPMInstallMap::ExpandRoot(package.GetNode(), *m_registry, root);
    if (rooted != FPM_ERR_OK) {
        FPMAppendPackageRow(results, rooted, package, "");
        return rooted;
    }
    TransfsRootScope below(transfs, root.GetBuffer());
    // Last first: a directory's entries come after it in the list. The files
    // are moved aside in one pass (their journal records written in runs),
    // then each directory is removed in its turn, what lay in it gone.
    std::vector<const char*> paths;
    for (int32_t i = files.Count() - 1; i >= 0; --i) {
        const char* path = files.GetAt(i)->name.GetBuffer();
        if (*path != '\0' && FPMInstallMap::LiesUnder(root.GetBuffer(), path))
            paths.push_back(path);
    }
    std::vector<int> codes;
    transfs.RemoveFiles(paths, codes);
    int result = FPM_ERR_OK;
    size_t next = 0;
    for (int32_t i = files.Count() - 1; i >= 0; --i) {
        const char* path = files.GetAt(i)->name.GetBuffer();
        if (*path == '\0')
            continue;
        if (next == paths.size() || paths[next] != path) {
            LogOutside(path, root.GetBuffer());
            continue;
        }
        const int rc = FinishRemoval(path, codes[next++], transfs);
        if (rc != FPM_ERR_OK) {
            FPMAppendPackageRow(results, rc, package, path);
            result = rc;
        }
    }
    return result;
}

int FPManager::RemovePath(const char* path, Transfs& transfs)
{
    if (path == nullptr || *path == '\0')
        return FPM_ERR_OK;
    return FinishRemoval(path, transfs.RemoveFile(path), transfs);
}

int FPManager::FinishRemoval(const char* path, int rc, Transfs& transfs)
{
    // Most recorded paths are files: RemoveFile's own look at the path
    // tells a missing one (not found) and a directory (is a directory).
    if (rc == TRANSFS_NOTFOUND)
        return FPM_ERR_OK;
    if (rc == TRANSFS_ISDIR) {
        rc = transfs.RemoveDir(path);
        if (rc == TRANSFS_OK || rc == TRANSFS_NOTEMPTY)
            return FPM_ERR_OK;
        if (rc == TRANSFS_LINK)
            return LogLeft(path);
        if (IsDeviceCode(rc))
            return DeviceError(rc);
        if (rc == TRANSFS_NOMEM)
            return FPM_ERR_MEMORY;
        FPM_LOG("File remove failed: %d\n", rc);
        return FPM_ERR_PERMISSIONS;
    }
    if (rc == TRANSFS_OK)
        return FPM_ERR_OK;
    if (rc == TRANSFS_LINK)
        return LogLeft(path);
    if (IsDeviceCode(rc))
        return DeviceError(rc);
    return rc == TRANSFS_NOMEM ? FPM_ERR_MEMORY : FPM_ERR_PERMISSIONS;
}

int FPManager::FileDigest(const char* path, CcString& digest)
{
    return FPMDigestFile(path, digest);
}
