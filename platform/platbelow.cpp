#include "platbelow.h"

#include "platbelowwalk.h"

namespace plat {

// Each call walks on its own: a walker that holds nothing.

int LStatBelow(const char* root, const char* path, FileInfo& out)
{
    return BelowWalk(0).LStat(root, path, out);
}

int IsDirBelow(const char* root, const char* path)
{
    return BelowWalk(0).IsDir(root, path);
}

int OpenBelow(const char* root, const char* path, unsigned flags, Share share, unsigned perm)
{
    return BelowWalk(0).Open(root, path, flags, share, perm);
}

int MakeDirBelow(const char* root, const char* path)
{
    return BelowWalk(0).MakeDir(root, path);
}

int RemoveDirBelow(const char* root, const char* path)
{
    return BelowWalk(0).RemoveDir(root, path);
}

int RemoveBelow(const char* root, const char* path)
{
    return BelowWalk(0).Remove(root, path);
}

int RenameBelow(const char* root, const char* from, const char* to, bool replace)
{
    return BelowWalk(0).Rename(root, from, to, replace);
}

int SetPermissionsBelow(const char* root, const char* path, uint32_t permissions)
{
    return BelowWalk(0).SetPermissions(root, path, permissions);
}

int SetTimesBelow(const char* root, const char* path, const FileTime* access, const FileTime* modify)
{
    return BelowWalk(0).SetTimes(root, path, access, modify);
}

int ReadLinkBelow(const char* root, const char* path, std::string& target)
{
    return BelowWalk(0).ReadLink(root, path, target);
}

int SymlinkBelow(const char* root, const char* target, const char* linkPath)
{
    return BelowWalk(0).Symlink(root, target, linkPath);
}

} // namespace plat
