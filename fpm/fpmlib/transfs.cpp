// The journaled steps of Transfs.
#include "transfs.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "ccpathtext.h"
#include "ccsplitpath.h"
#include "cctempname.h"
#include "transfslog.h"

namespace {

constexpr unsigned kOwnerWrite = 0200;
constexpr int kKeptNameTries = 64;

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The directory path lies in, by the C runtime's split: empty when path has
// no directory part or lies in a root directory.
std::string ParentOf(const char* path)
{
    CcSplitPathBlock split;
    CcSplitPath(path, &split);
    const char* dir = split.directory;
    if (dir[0] == '\0' || (IsSeparator(dir[0]) && dir[1] == '\0'))
        return std::string();
    CcSplitPathBlock parentOnly;
    std::memset(&parentOnly, 0, sizeof parentOnly);
    std::memcpy(parentOnly.drive, split.drive, sizeof split.drive);
    std::memcpy(parentOnly.directory, split.directory, sizeof split.directory);
    char parent[CC_MAX_PATH];
    CcMakePath(parent, &parentOnly);
    std::string text(parent);
    if (text.size() > 1 && IsSeparator(text.back()))
        text.pop_back();
    return text;
}

} // namespace

Transfs::Transfs() : m_lastError(TRANSFS_OK) {}

int Transfs::Journal(const TransfsEntry& undo, const TransfsEntry& commit)
{
    // A step whose undo entry is in stays undoable even when the commit
    // entry cannot follow it.
    if (m_undo.Add(undo) != 0 || m_commit.Add(commit) != 0)
        return Fail(TRANSFS_NOMEM);
    return Fail(TRANSFS_OK);
}

int Transfs::MakePath(const char* path)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    std::string parent = ParentOf(path);
    if (parent.empty())
        return Fail(TRANSFS_OK);
    // A directory reached through a link is a directory to create files in.
    plat::FileInfo info;
    if (plat::Stat(parent.c_str(), info) == 0 && info.isDir)
        return Fail(TRANSFS_OK);
    return MakeDir(parent.c_str(), 0777);
}

int Transfs::MakeDir(const char* path, int mode)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    int code = MakePath(path);
    if (code != TRANSFS_OK)
        return code;
    code = FS_mkdir(path, mode);
    if (code != TRANSFS_OK)
        return code;
    return Journal(TransfsEntry(TRANSFS_REMOVE_DIR, path), TransfsEntry());
}

int Transfs::RemoveDir(const char* path)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    plat::FileInfo saved;
    if (plat::LStat(path, saved) != 0)
        return Fail(TRANSFS_NOTFOUND);
    if (!saved.isDir)
        return Fail(TRANSFS_NOTDIR);
    int code = MakeWritable(path);
    if (code != TRANSFS_OK) {
        TRANSFS_LOG("ChangeMode(%s) failed %d\n", path, code);
        return code;
    }
    code = FS_rmdir(path);
    if (code != TRANSFS_OK) {
        TRANSFS_LOG("FS_rmdir(%s) failed %d\n", path, code);
        return code;
    }
    return Journal(TransfsEntry(TRANSFS_CREATE_DIR, path, nullptr, saved), TransfsEntry());
}

int Transfs::SetModeJournaled(const char* path, const plat::FileInfo& saved, int mode)
{
    if (saved.isLink)
        return Fail(TRANSFS_OK);   // nothing to change, nothing to undo
    int code = FS_chmod(path, mode);
    if (code != TRANSFS_OK)
        return code;
    return Journal(TransfsEntry(TRANSFS_RESTORE_MODE, path, nullptr, saved), TransfsEntry());
}

int Transfs::ChangeMode(const char* path, int mode)
{
    plat::FileInfo saved;
    int code = Status(path, saved);
    if (code != TRANSFS_OK)
        return code;
    return SetModeJournaled(path, saved, mode);
}

int Transfs::MakeWritable(const char* path)
{
    plat::FileInfo saved;
    int code = Status(path, saved);
    if (code != TRANSFS_OK)
        return code;
    return SetModeJournaled(path, saved, static_cast<int>(saved.permissions | kOwnerWrite));
}

int Transfs::RemoveLink(const char* path)
{
    std::string text;
    if (plat::ReadLink(path, text) != 0)
        return ErrnoToCode();
    int code = FS_removeFile(path);
    if (code != TRANSFS_OK)
        return code;
    return Journal(TransfsEntry(TRANSFS_RECREATE_LINK, path, text.c_str()), TransfsEntry());
}

int Transfs::RemoveFile(const char* path)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    plat::FileInfo saved;
    if (plat::LStat(path, saved) != 0)
        return Fail(TRANSFS_NOTFOUND);
    if (saved.isLink)
        return RemoveLink(path);
    if (saved.isDir)
        return Fail(TRANSFS_ISDIR);
    // Linux deletes read-only files anyway; a failure here is no reason to stop.
    if (!saved.writable)
        MakeWritable(path);
    // FS_moveFile without its second look at the source (saved is that) to
    // a fresh name; the rename refuses an existing name, so a clash of the
    // random names only costs another try.
    char kept[CC_MAX_PATH];
    int tries = 0;
    for (;;) {
        if (CcTempCandidateName(kept, sizeof kept) == nullptr)
            return Fail(TRANSFS_OTHER);
        if (plat::Rename(path, kept, false) == 0)
            break;
        if (errno != EEXIST || ++tries == kKeptNameTries)
            return ErrnoToCode();
    }
    return Journal(TransfsEntry(TRANSFS_MOVE_BACK, kept, path, saved),
                   TransfsEntry(TRANSFS_REMOVE_FILE, kept));
}

int Transfs::OpenNewFile(const char* path, int mode)
{
    if (TransfsNoPath(path)) {
        Fail(TRANSFS_INVAL);
        return -1;
    }
    int code = RemoveFile(path);
    if (code != TRANSFS_OK && code != TRANSFS_NOTFOUND)
        return -1;
    if (MakePath(path) != TRANSFS_OK)
        return -1;
    int fd = plat::Open(path, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive |
                        plat::kOpenNoFollow, plat::Share::None, 0600);
    if (fd < 0) {
        ErrnoToCode();
        return -1;
    }
    if (Journal(TransfsEntry(TRANSFS_REMOVE_FILE, path), TransfsEntry()) != TRANSFS_OK) {
        // Not journaled, so nothing would ever remove it.
        plat::Close(fd);
        plat::Remove(path);
        return -1;
    }
    // On the descriptor: the file is new, so removing it undoes the mode too.
    if (plat::SetPermissionsFd(fd, static_cast<uint32_t>(mode)) != 0)
        ErrnoToCode();
    return fd;
}

int Transfs::MoveFile(const char* src, const char* dst, int byMove)
{
    if (TransfsNoPath(dst))
        return Fail(TRANSFS_INVAL);
    plat::FileInfo saved;
    int code = Status(src, saved);
    if (code != TRANSFS_OK)
        return code;
    code = RemoveFile(dst);
    if (code != TRANSFS_OK && code != TRANSFS_NOTFOUND)
        return code;
    code = MakePath(dst);
    if (code != TRANSFS_OK)
        return code;
    code = byMove ? FS_moveFile(src, dst) : FS_copyFile(src, dst);
    if (code != TRANSFS_OK)
        return code;
    return Journal(TransfsEntry(TRANSFS_MOVE_BACK, dst, src, saved), TransfsEntry());
}
