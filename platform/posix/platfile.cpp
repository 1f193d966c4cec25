/*
 * Carries out file operations on paths and descriptors, with -1 and errno on failure. Except in
 * the host opens, a path is first mapped to its host form, through a separate mapping when the
 * call is to change something. Calls that change a file ask MutatingCallFails before they touch
 * it, so a planned failure leaves the file as it was. The opens all meet in OpenAt, which keeps a
 * fixed order: open, check the kind, take the share lock, truncate. Write and a growing
 * SetFileSize must also pass the size check of the drive.
 */
#include "platfile.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platat.h"
#include "platdrive.h"
#include "platfault.h"
#include "platio.h"
#include "platpath.h"

namespace plat {

namespace {

FileTime ToFileTime(const struct timespec& ts)
{
    FileTime t;
    t.sec = ts.tv_sec;
    t.nsec = static_cast<int32_t>(ts.tv_nsec);
    return t;
}

} // namespace

void FillFileInfo(const struct stat& st, FileInfo& out)
{
    // Starts from defaults, so nothing of an earlier use of out remains.
    out = FileInfo();
    out.isDir = S_ISDIR(st.st_mode);
    out.isRegular = S_ISREG(st.st_mode);
    out.isLink = S_ISLNK(st.st_mode);
    // The owner's bit alone. It does not tell whether this process may write, which also depends
    // on its user and the file system.
    out.writable = (st.st_mode & S_IWUSR) != 0;
    out.executable = (st.st_mode & S_IXUSR) != 0;
    // Leaves out the set-user-ID, set-group-ID and sticky bits.
    out.permissions = static_cast<uint32_t>(st.st_mode & 0777);
    out.size = static_cast<uint64_t>(st.st_size);
    out.accessTime = ToFileTime(st.st_atim);
    out.modifyTime = ToFileTime(st.st_mtim);
    out.changeTime = ToFileTime(st.st_ctim);
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    out.links = static_cast<uint64_t>(st.st_nlink);
}

namespace {

// Keeps errno of the failure across the clean-up close.
int CloseKeepErrno(int fd)
{
    int e = errno;
    ::close(fd);
    errno = e;
    return -1;
}

// Maps path and hands the host path to call: its result, or -1 with errno.
template <typename Call>
int OnHost(const char* path, Call call)
{
    std::string host;
    if (ToHostPath(path, host) != 0)
        return -1;
    return call(host.c_str());
}

// OnHost for a call that changes the file.
template <typename Call>
int ChangeOnHost(const char* path, Call call)
{
    std::string host;
    if (ToHostPathForChange(path, host) != 0)
        return -1;
    return call(host.c_str());
}

// Sets and clears bits relative to the present mode, so bits named in neither argument stay. Both
// stat and chmod follow a link, so the mode read belongs to the file that is changed.
int ChangeMode(const char* path, mode_t set, mode_t clear)
{
    if (MutatingCallFails())
        return -1;
    return ChangeOnHost(path, [set, clear](const char* h) {
        struct stat st;
        if (::stat(h, &st) != 0)
            return -1;
        // clear is applied last and wins over set. For SetPermissions with 0640 on a file of mode
        // 0755, set is 0640 and clear is 0137: 0755 stays 0755 after the OR, then becomes 0640.
        return ::chmod(h, ((st.st_mode & 07777) | set) & ~clear);
    });
}

} // namespace

int Stat(const char* path, FileInfo& out)
{
    struct stat st;
    if (OnHost(path, [&st](const char* h) { return ::stat(h, &st); }) != 0)
        return -1;
    FillFileInfo(st, out);
    return 0;
}

int LStat(const char* path, FileInfo& out)
{
    struct stat st;
    // Describes a link itself, where Stat describes what it points to.
    if (OnHost(path, [&st](const char* h) { return ::lstat(h, &st); }) != 0)
        return -1;
    FillFileInfo(st, out);
    return 0;
}

int FStat(int fd, FileInfo& out)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    FillFileInfo(st, out);
    return 0;
}

int Open(const char* path, unsigned flags, Share share, unsigned perm)
{
    std::string host;
    // Any of these flags selects the mapping for changes, even when kOpenWrite is absent.
    const bool changes = (flags & (kOpenWrite | kOpenCreate | kOpenTruncate | kOpenAppend)) != 0;
    if ((changes ? ToHostPathForChange(path, host) : ToHostPath(path, host)) != 0)
        return -1;
    return OpenHostAt(AT_FDCWD, host.c_str(), flags, share, perm);
}

int OpenHost(const std::string& hostPath, unsigned flags, Share share, unsigned perm)
{
    return OpenHostAt(AT_FDCWD, hostPath.c_str(), flags, share, perm);
}

namespace {

// OpenHostAt, and the status of what it opened in seen (not for an
// exclusive create, which looks at nothing).
int OpenAt(int dirfd, const char* name, unsigned flags, Share share, unsigned perm, struct stat* seen)
{
    int oflags = O_CLOEXEC;
    bool writing = (flags & kOpenWrite) != 0;
    // Writing and creating together count as one mutating call. A plain read is not counted and so
    // does not shift the numbering of planned failures.
    if ((writing || (flags & kOpenCreate)) && MutatingCallFails())
        return -1;
    if (writing)
        oflags |= (flags & kOpenRead) ? O_RDWR : O_WRONLY;
    else
        oflags |= O_RDONLY;
    if (flags & kOpenCreate)
        oflags |= O_CREAT;
    if (flags & kOpenExclusive)
        oflags |= O_EXCL;
    if (flags & kOpenAppend)
        oflags |= O_APPEND;
    if (flags & kOpenNoFollow)
        oflags |= O_NOFOLLOW;
    // Never O_TRUNC here: a writer that waits for a share lock must not
    // empty the file under the holder.
    // Without blocking: a FIFO would wait for its peer. Only files and
    // directories are opened; the flag goes again once that is known. An
    // exclusive create opens nothing but the regular file it made, so it
    // needs neither the flag nor the look.
    const bool made = (oflags & O_CREAT) != 0 && (oflags & O_EXCL) != 0;
    int fd;
    do
        fd = ::openat(dirfd, name, made ? oflags : oflags | O_NONBLOCK, static_cast<mode_t>(perm));
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // A FIFO opened for writing without a reader.
        if (errno == ENXIO)
            errno = kErrNotAFile;
        return -1;
    }
    if (!made) {
        struct stat st;
        if (::fstat(fd, &st) != 0)
            return CloseKeepErrno(fd);
        // Checked before the lock and the truncation, so neither is tried on a device, socket or
        // FIFO.
        if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
            errno = kErrNotAFile;
            return CloseKeepErrno(fd);
        }
        // F_SETFL sets the status flags that can change (append,
        // non-blocking, direct, no-atime, async) all at once, and of them
        // the open asked for append alone: no F_GETFL is needed to keep it.
        if (::fcntl(fd, F_SETFL, oflags & O_APPEND) != 0)
            return CloseKeepErrno(fd);
        if (seen != nullptr)
            *seen = st;
    }
    if (share != Share::None) {
        // DenyAll conflicts with every other lock on the file, while the shared kinds conflict
        // only with DenyAll. LOCK_NB makes a conflict fail at once. The lock belongs to the open
        // file and lasts until its last descriptor is closed; an open with Share::None does not
        // look at it.
        int op = (share == Share::DenyAll ? LOCK_EX : LOCK_SH) | LOCK_NB;
        int rc;
        do
            rc = ::flock(fd, op);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            if (errno == EWOULDBLOCK)
                errno = kErrSharingViolation;
            return CloseKeepErrno(fd);
        }
    }
    // Without kOpenWrite the truncate flag has no effect.
    if ((flags & kOpenTruncate) && writing && ::ftruncate(fd, 0) != 0)
        return CloseKeepErrno(fd);
    return fd;
}

} // namespace

int OpenHostAt(int dirfd, const char* name, unsigned flags, Share share, unsigned perm)
{
    return OpenAt(dirfd, name, flags, share, perm, nullptr);
}

int OpenRead(const char* path, FileInfo& status)
{
    std::string host;
    if (ToHostPath(path, host) != 0)
        return -1;
    struct stat st;
    // The status comes from the fstat that OpenAt makes on the descriptor, so it describes the
    // very file opened, even if the path is replaced meanwhile. Without kOpenCreate, st is filled
    // on every successful open.
    const int fd = OpenAt(AT_FDCWD, host.c_str(), kOpenRead, Share::None, 0, &st);
    if (fd >= 0)
        FillFileInfo(st, status);
    return fd;
}

IoSize Write(int fd, const void* data, size_t n)
{
    if (MutatingCallFails())
        return -1;
    // Must come before the write, since growth is measured from the present position and size. At
    // position 90 of a 100-byte file, 30 bytes count as a growth of 20.
    if (CheckDriveRoom(fd, n) != 0)
        return -1;
    return WriteAllRaw(fd, data, n);
}

IoSize Read(int fd, void* data, size_t n)
{
    return ReadRetry(fd, data, n);
}

int Close(int fd)
{
    return ::close(fd);
}

int64_t Seek(int fd, int64_t offset, SeekFrom from)
{
    const int whence = from == SeekFrom::Start ? SEEK_SET : from == SeekFrom::Current ? SEEK_CUR : SEEK_END;
    return static_cast<int64_t>(::lseek(fd, static_cast<off_t>(offset), whence));
}

int SetFileSize(int fd, uint64_t size)
{
    if (MutatingCallFails())
        return -1;
    // off_t is signed, so a larger value would turn negative in the cast.
    if (size > static_cast<uint64_t>(INT64_MAX)) {
        errno = EINVAL;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    uint64_t old = static_cast<uint64_t>(st.st_size);
    // Shrinking needs no room. Growing from 100 to 250 bytes with the position at 40 moves to 100,
    // checks room for 150 bytes and returns to 40.
    if (size > old) {
        // The drive check measures from the position: put it at the end.
        off_t pos = ::lseek(fd, 0, SEEK_CUR);
        if (pos < 0 || ::lseek(fd, st.st_size, SEEK_SET) < 0)
            return -1;
        int room = CheckDriveRoom(fd, static_cast<size_t>(size - old));
        // The seek back may overwrite the ENOSPC of the check.
        int e = errno;
        ::lseek(fd, pos, SEEK_SET);
        if (room != 0) {
            errno = e;
            return -1;
        }
    }
    int rc;
    do
        rc = ::ftruncate(fd, static_cast<off_t>(size));
    while (rc != 0 && errno == EINTR);
    return rc;
}

int MakeDir(const char* path)
{
    if (MutatingCallFails())
        return -1;
    // The process's umask takes its bits out of 0777.
    return ChangeOnHost(path, [](const char* h) { return ::mkdir(h, 0777); });
}

int RemoveDir(const char* path)
{
    if (MutatingCallFails())
        return -1;
    return ChangeOnHost(path, [](const char* h) { return ::rmdir(h); });
}

int Remove(const char* path)
{
    if (MutatingCallFails())
        return -1;
    return ChangeOnHost(path, [](const char* h) { return ::unlink(h); });
}

int SetWritable(const char* path, bool writable)
{
    // Granting gives write access to the owner alone, but revoking takes it from everyone: 0444
    // becomes 0644, and 0664 becomes 0444.
    return writable ? ChangeMode(path, S_IWUSR, 0) : ChangeMode(path, 0, S_IWUSR | S_IWGRP | S_IWOTH);
}

int SetExecutable(const char* path, bool executable)
{
    return executable ? ChangeMode(path, S_IXUSR | S_IXGRP | S_IXOTH, 0)
                      : ChangeMode(path, 0, S_IXUSR | S_IXGRP | S_IXOTH);
}

int SetPermissions(const char* path, uint32_t permissions)
{
    // The two masks complement each other within 0777, so these nine bits are replaced and the
    // higher ones kept.
    return ChangeMode(path, static_cast<mode_t>(permissions & 0777), static_cast<mode_t>(~permissions & 0777));
}

int SetPermissionsFd(int fd, uint32_t permissions)
{
    if (MutatingCallFails())
        return -1;
    // Clears the set-user-ID, set-group-ID and sticky bits, which FSetPermissions keeps.
    return ::fchmod(fd, static_cast<mode_t>(permissions & 0777));
}

// A null pointer stands for the current time, not for leaving that time unchanged. SetTimes and
// FSetTimes both rely on this.
void ToTimespecs(const FileTime* access, const FileTime* modify, struct timespec ts[2])
{
    const FileTime* in[2] = {access, modify};
    for (int i = 0; i < 2; ++i) {
        if (in[i]) {
            ts[i].tv_sec = static_cast<time_t>(in[i]->sec);
            ts[i].tv_nsec = in[i]->nsec;
        } else {
            ts[i].tv_sec = 0;
            // With UTIME_NOW the seconds are ignored.
            ts[i].tv_nsec = UTIME_NOW;
        }
    }
}

int SetTimes(const char* path, const FileTime* access, const FileTime* modify)
{
    if (MutatingCallFails())
        return -1;
    struct timespec ts[2];
    ToTimespecs(access, modify, ts);
    return ChangeOnHost(path, [&ts](const char* h) { return ::utimensat(AT_FDCWD, h, ts, 0); });
}

int FSetPermissions(int fd, uint32_t permissions)
{
    if (MutatingCallFails())
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return -1;
    // fchmod replaces the whole mode, so the bits above 0777 are carried over from the present
    // one.
    return ::fchmod(fd, (st.st_mode & 07000) | (permissions & 0777));
}

int FSetTimes(int fd, const FileTime* access, const FileTime* modify)
{
    if (MutatingCallFails())
        return -1;
    struct timespec ts[2];
    ToTimespecs(access, modify, ts);
    return ::futimens(fd, ts);
}

int ReadLink(const char* path, std::string& target)
{
    std::string host;
    if (ToHostPath(path, host) != 0)
        return -1;
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = ::readlink(host.c_str(), &buf[0], buf.size());
        if (n < 0)
            return -1;
        // readlink cuts a long target without an error, so a full buffer may hold only part of it.
        // A target of exactly 256 bytes is therefore read again with 512.
        if (static_cast<size_t>(n) < buf.size()) {
            buf.resize(static_cast<size_t>(n));
            break;
        }
        buf.resize(buf.size() * 2);
    }
    target = ToWindowsPath(buf);
    return 0;
}

int Symlink(const char* target, const char* linkPath)
{
    if (MutatingCallFails())
        return -1;
    std::string hostTarget;
    std::string hostLink;
    // The two paths map differently: the target is text stored in the link, while linkPath names
    // the entry to be created.
    if (LinkTargetToHost(target, hostTarget) != 0 || ToHostPathForChange(linkPath, hostLink) != 0)
        return -1;
    return ::symlink(hostTarget.c_str(), hostLink.c_str());
}

int Sync(int fd)
{
    // The kind lets a planned failure count sync calls alone, or pass over them.
    if (MutatingCallFails(CallKind::Sync))
        return -1;
    return ::fsync(fd);
}

// Syncing a file does not guarantee that its directory entry is on disk; after a create, rename or
// removal the directory needs its own sync.
int SyncDir(const char* path)
{
    if (MutatingCallFails(CallKind::Sync))
        return -1;
    return OnHost(path, [](const char* h) {
        int fd = ::open(h, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return -1;
        if (::fsync(fd) != 0)
            return CloseKeepErrno(fd);
        return ::close(fd);
    });
}

} // namespace plat
