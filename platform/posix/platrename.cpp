// Rename, with copy-and-delete when source and target lie on different file
// systems (the machine root and a host directory, for instance). The copy
// goes to a temporary name beside the target first, so a failed copy never
// leaves a half target, and the source is deleted only once the target is in
// place. Every call is relative to the two directory descriptors, so a
// caller that reached them without following links keeps that guarantee.
#include "platfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platat.h"
#include "platfault.h"
#include "platio.h"
#include "platpath.h"

namespace plat {

namespace {

// A file name in dir, relative to it or absolute.
struct At {
    int dir;
    const char* name;
};

// Moves tmp to to (both in to's directory); without replace an existing
// target stays and fails.
int Place(At tmp, At to, bool replace)
{
    if (replace)
        return ::renameat(tmp.dir, tmp.name, to.dir, to.name);
    if (::renameat2(tmp.dir, tmp.name, to.dir, to.name, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // No RENAME_NOREPLACE on this file system: a hard link never replaces.
    if (::linkat(tmp.dir, tmp.name, to.dir, to.name, 0) != 0)
        return -1;
    ::unlinkat(tmp.dir, tmp.name, 0);
    return 0;
}

int CopyRegular(At from, const struct stat& st, At tmp)
{
    int in = ::openat(from.dir, from.name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return -1;
    int out = ::openat(tmp.dir, tmp.name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        int e = errno;
        ::close(in);
        errno = e;
        return -1;
    }
    int rc = 0;
    char buf[65536];
    for (;;) {
        ssize_t n = ReadRetry(in, buf, sizeof buf);
        if (n == 0)
            break;
        if (n < 0 || Write(out, buf, static_cast<size_t>(n)) < 0) {
            rc = -1;
            break;
        }
    }
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (rc == 0 && (::fchmod(out, st.st_mode & 07777) != 0 || ::futimens(out, times) != 0))
        rc = -1;
    int e = errno;
    ::close(in);
    if (::close(out) != 0 && rc == 0) {
        rc = -1;
        e = errno;
    }
    errno = e;
    return rc;
}

int CopyLink(At from, const struct stat& st, At tmp)
{
    std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
    ssize_t n = ::readlinkat(from.dir, from.name, &target[0], target.size());
    if (n < 0)
        return -1;
    if (static_cast<size_t>(n) >= target.size()) {
        errno = EAGAIN;   // changed under us
        return -1;
    }
    target.resize(static_cast<size_t>(n));
    if (::symlinkat(target.c_str(), tmp.dir, tmp.name) != 0)
        return -1;
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(tmp.dir, tmp.name, times, AT_SYMLINK_NOFOLLOW);
    return 0;
}

int MoveAcross(At from, At to, bool replace)
{
    struct stat st;
    if (::fstatat(from.dir, from.name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return -1;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = EXDEV;   // directories and special files only move inside a file system
        return -1;
    }
    struct stat existing;
    if (!replace && ::fstatat(to.dir, to.name, &existing, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    const std::string tmpName = TempSibling(to.name);
    const At tmp{to.dir, tmpName.c_str()};
    int rc = S_ISREG(st.st_mode) ? CopyRegular(from, st, tmp) : CopyLink(from, st, tmp);
    if (rc == 0)
        rc = Place(tmp, to, replace);
    if (rc != 0) {
        int e = errno;
        ::unlinkat(tmp.dir, tmp.name, 0);
        errno = e;
        return -1;
    }
    if (::unlinkat(from.dir, from.name, 0) != 0) {
        // Leave one copy, not two.
        int e = errno;
        ::unlinkat(to.dir, to.name, 0);
        errno = e;
        return -1;
    }
    return 0;
}

} // namespace

int RenameHostAt(int fromDir, const char* from, int toDir, const char* to, bool replace)
{
    if (MutatingCallFails())
        return -1;
    int rc;
    if (replace) {
        rc = ::renameat(fromDir, from, toDir, to);
    } else {
        rc = ::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat st;
            if (::fstatat(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
                errno = EEXIST;
                return -1;
            }
            rc = ::renameat(fromDir, from, toDir, to);
        }
    }
    if (rc == 0 || errno != EXDEV)
        return rc;
    return MoveAcross({fromDir, from}, {toDir, to}, replace);
}

int Rename(const char* from, const char* to, bool replace)
{
    std::string a;
    std::string b;
    if (ToHostPathForChange(from, a) != 0 || ToHostPathForChange(to, b) != 0)
        return -1;
    return RenameHostAt(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), replace);
}

} // namespace plat
