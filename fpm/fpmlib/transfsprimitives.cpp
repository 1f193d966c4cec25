// The unjournaled file operations of Transfs, on lstat results throughout,
// every path walked below the root.
#include "transfs.h"

#include <cerrno>
#include <cstdint>

#include "transfslog.h"

namespace {

constexpr size_t kCopyBlock = 1024;
constexpr unsigned kOwnerWrite = 0200;

} // namespace

// Reads errno, so it has to run before any other call that may change it, such as the close in
// FS_copyFile.
int Transfs::ErrnoToCode()
{
    return Fail(TransfsCodeFromErrno(errno));
}

int Transfs::Status(const char* path, plat::FileInfo& info)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    return m_walk.LStat(Root(), path, info) == 0 ? Fail(TRANSFS_OK) : ErrnoToCode();
}

// The check shared by moves and copies: a directory as source is refused, while dst is tested only
// for being null or empty. Whether dst exists is left to the operation.
int Transfs::SourceStatus(const char* src, const char* dst, plat::FileInfo& info)
{
    if (TransfsNoPath(dst))
        return Fail(TRANSFS_INVAL);
    int code = Status(src, info);
    if (code == TRANSFS_OK && info.isDir)
        return Fail(TRANSFS_ISDIR);
    return code;
}

int Transfs::FS_mkdir(const char* path, int /*mode*/)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    return m_walk.MakeDir(Root(), path) == 0 ? Fail(TRANSFS_OK) : ErrnoToCode();
}

int Transfs::FS_rmdir(const char* path)
{
    ForgetLearnt();
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    if (m_walk.RemoveDir(Root(), path) == 0)
        return Fail(TRANSFS_OK);
    // POSIX lets rmdir report a directory that still has entries as EEXIST, so here that code
    // means not empty.
    int code = ErrnoToCode();
    return code == TRANSFS_EXISTS ? Fail(TRANSFS_NOTEMPTY) : code;
}

int Transfs::FS_chmod(const char* path, int mode)
{
    ForgetLearnt();
    plat::FileInfo info;
    int code = Status(path, info);
    if (code != TRANSFS_OK)
        return code;
    // A link has no mode of its own, and its target is not ours to change.
    if (info.isLink)
        return Fail(TRANSFS_OK);
    // Only the permission, set-id and sticky bits pass: 0100644 becomes 0644.
    if (m_walk.SetPermissions(Root(), path, static_cast<uint32_t>(mode) & 07777) != 0)
        return ErrnoToCode();
    return Fail(TRANSFS_OK);
}

int Transfs::FS_removeFile(const char* path)
{
    ForgetLearnt();
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    // Linux deletes a read-only file as it is: the write bit is added only
    // when the delete is refused, and then it is tried once more.
    if (m_walk.Remove(Root(), path) == 0)
        return Fail(TRANSFS_OK);
    // The lstat, the mode change and the second delete may overwrite errno; the caller gets the
    // reason of the first refusal.
    const int err = errno;
    plat::FileInfo info;
    if ((err == EACCES || err == EPERM) && m_walk.LStat(Root(), path, info) == 0 && !info.isLink &&
        !info.isDir && !info.writable && m_walk.SetPermissions(Root(), path, info.permissions | kOwnerWrite) == 0 &&
        m_walk.Remove(Root(), path) == 0)
        return Fail(TRANSFS_OK);
    errno = err;
    return ErrnoToCode();
}

int Transfs::FS_moveFile(const char* src, const char* dst)
{
    ForgetLearnt();
    plat::FileInfo info;
    int code = SourceStatus(src, dst, info);
    if (code != TRANSFS_OK)
        return code;
    return m_walk.Rename(Root(), src, dst, false) == 0 ? Fail(TRANSFS_OK) : ErrnoToCode();
}

// A missing dst counts as removed. Between the delete and the move dst has no file, so the replay
// after a crash uses FS_replaceFile instead.
int Transfs::FS_forcemoveFile(const char* src, const char* dst)
{
    int code = FS_removeFile(dst);
    if (code != TRANSFS_OK && code != TRANSFS_NOTFOUND)
        return code;
    return FS_moveFile(src, dst);
}

int Transfs::FS_copyFile(const char* src, const char* dst)
{
    plat::FileInfo info;
    int code = SourceStatus(src, dst, info);
    if (code != TRANSFS_OK)
        return code;
    int in = m_walk.Open(Root(), src, plat::kOpenRead | plat::kOpenNoFollow);
    if (in < 0)
        return ErrnoToCode();
    // The exclusive create fails on an existing dst, so the delete at the end is for a file this
    // call made. Mode 0600 keeps others out until the copy is complete.
    int out = m_walk.Open(Root(), dst, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive |
                              plat::kOpenNoFollow, plat::Share::None, 0600);
    if (out < 0) {
        code = ErrnoToCode();
        plat::Close(in);
        return code;
    }
    uint64_t written = 0;
    bool whole = false;
    char block[kCopyBlock];
    for (;;) {
        ssize_t n = plat::Read(in, block, sizeof block);
        if (n == 0) {
            whole = true;
            break;
        }
        if (n < 0 || plat::Write(out, block, static_cast<size_t>(n)) < 0)
            break;
        written += static_cast<uint64_t>(n);
    }
    plat::Close(in);
    // Set after the last write, which would change the modify time again. A copy that fell short
    // is deleted below and needs neither.
    if (whole && written == info.size) {
        plat::FSetPermissions(out, info.permissions);
        plat::FSetTimes(out, &info.accessTime, &info.modifyTime);
    }
    if (plat::Close(out) != 0)
        whole = false;
    // info.size was taken before the copy, so a source that shrank or grew meanwhile fails too:
    // with 2500 expected, reads of 1024, 1024 and 452 pass, an end at 2048 does not.
    if (whole && written == info.size)
        return Fail(TRANSFS_OK);
    FS_removeFile(dst);
    return Fail(TRANSFS_SHORTCOPY);
}
