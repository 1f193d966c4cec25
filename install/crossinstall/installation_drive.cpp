// The target-drive test.
#include "installation.h"

#include "ccstringcollection.h"
#include "platfile.h"
#include "samedirectory.h"

int Installation::CheckTargetDrive(const char* path)
{
    // Only the root is tested: the directory itself need not exist yet. A
    // relative path's outermost ancestor is the empty path, which names
    // nothing.
    CcStringCollection ancestors;
    CcPath(path).GetAncestors(ancestors);
    const char* root = ancestors.GetAt(ancestors.Count() - 1);
    plat::FileInfo info;
    if (root == nullptr || plat::Stat(root, info) != 0)
        return kInvalidTargetDrive;
    m_paths.targetDirectory = WithoutTrailingSeparator(path);
    return kInstallSuccess;
}
