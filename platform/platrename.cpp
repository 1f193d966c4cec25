// Rename, with copy-and-delete when source and target lie on different file
// systems (the machine root and a host directory, for instance). The copy
// goes to a temporary name beside the target first, so a failed copy never
// leaves a half target, and the source is deleted only once the target is in
// place.
#include "platfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platio.h"
#include "platpath.h"

namespace plat {

namespace {

// Moves tmp to to; without replace an existing target stays and fails.
int Place(const std::string& tmp, const std::string& to, bool replace)
{
    if (replace)
        return ::rename(tmp.c_str(), to.c_str());
    if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
    // No RENAME_NOREPLACE on this file system: a hard link never replaces.
    if (::link(tmp.c_str(), to.c_str()) != 0)
        return -1;
    ::unlink(tmp.c_str());
    return 0;
}

int CopyRegular(const std::string& from, const struct stat& st, const std::string& tmp)
{
    int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return -1;
    int out = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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

int CopyLink(const std::string& from, const struct stat& st, const std::string& tmp)
{
    std::string target(static_cast<size_t>(st.st_size) + 1, '\0');
    ssize_t n = ::readlink(from.c_str(), &target[0], target.size());
    if (n < 0)
        return -1;
    if (static_cast<size_t>(n) >= target.size()) {
        errno = EAGAIN;   // changed under us
        return -1;
    }
    target.resize(static_cast<size_t>(n));
    if (::symlink(target.c_str(), tmp.c_str()) != 0)
        return -1;
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, tmp.c_str(), times, AT_SYMLINK_NOFOLLOW);
    return 0;
}

int MoveAcross(const std::string& from, const std::string& to, bool replace)
{
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0)
        return -1;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
        errno = EXDEV;   // directories and special files only move inside a file system
        return -1;
    }
    struct stat existing;
    if (!replace && ::lstat(to.c_str(), &existing) == 0) {
        errno = EEXIST;
        return -1;
    }
    std::string tmp = TempSibling(to);
    int rc = S_ISREG(st.st_mode) ? CopyRegular(from, st, tmp) : CopyLink(from, st, tmp);
    if (rc == 0)
        rc = Place(tmp, to, replace);
    if (rc != 0) {
        int e = errno;
        ::unlink(tmp.c_str());
        errno = e;
        return -1;
    }
    if (::unlink(from.c_str()) != 0) {
        // Leave one copy, not two.
        int e = errno;
        ::unlink(to.c_str());
        errno = e;
        return -1;
    }
    return 0;
}

} // namespace

int Rename(const char* from, const char* to, bool replace)
{
    std::string a;
    std::string b;
    if (ToHostPath(from, a) != 0 || ToHostPath(to, b) != 0)
        return -1;
    int rc;
    if (replace) {
        rc = ::rename(a.c_str(), b.c_str());
    } else {
        rc = ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_NOREPLACE);
        if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
            struct stat st;
            if (::lstat(b.c_str(), &st) == 0) {
                errno = EEXIST;
                return -1;
            }
            rc = ::rename(a.c_str(), b.c_str());
        }
    }
    if (rc == 0 || errno != EXDEV)
        return rc;
    return MoveAcross(a, b, replace);
}

} // namespace plat
