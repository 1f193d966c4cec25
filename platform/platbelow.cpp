#include "platbelow.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#include "platat.h"
#include "platdrive.h"
#include "platfault.h"
#include "platmachine.h"
#include "platpath.h"

namespace plat {

namespace {

bool IsDrivePath(const char* path)
{
    return std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':';
}

std::vector<std::string> SplitHost(const std::string& host)
{
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < host.size()) {
        size_t j = host.find('/', i);
        if (j == std::string::npos)
            j = host.size();
        if (j > i)
            parts.emplace_back(host, i, j - i);
        i = j + 1;
    }
    return parts;
}

// The host components of a path and how many leading ones are exempt from
// the walk.
struct Route {
    bool absolute = false;
    std::vector<std::string> parts;
    size_t exempt = 0;
};

int Plan(const char* root, const char* path, Route& route)
{
    if (path == nullptr || *path == '\0') {
        errno = ENOENT;
        return -1;
    }
    const bool haveRoot = root != nullptr && *root != '\0';
    // One look at the machine for both paths: each look stats machine.ini.
    std::string machine;
    if ((IsDrivePath(path) || (haveRoot && IsDrivePath(root))) && MachineRoot(machine) != 0)
        return -1;
    std::string host;
    if (ToHostPathIn(machine, path, host) != 0)
        return -1;
    route.absolute = host[0] == '/';
    route.parts = SplitHost(host);
    route.exempt = IsDrivePath(path) ? SplitHost(DriveHostDir(machine, path[0])).size() : 0;
    std::string hostRoot;
    if (haveRoot && ToHostPathIn(machine, root, hostRoot) == 0 && !hostRoot.empty()
        && (hostRoot[0] == '/') == route.absolute) {
        const std::vector<std::string> rootParts = SplitHost(hostRoot);
        size_t common = 0;
        while (common < rootParts.size() && common < route.parts.size()
               && rootParts[common] == route.parts[common])
            ++common;
        route.exempt = std::max(route.exempt, common);
    }
    return 0;
}

// Takes dir (closed here) one component further down: the subdirectory's
// descriptor, or -1 with errno, kErrThroughLink for a link or "..".
int StepDown(int dir, const std::string& name)
{
    int next = -1;
    int error = kErrThroughLink;
    if (name != "..") {
        next = ::openat(dir, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        error = errno;
        struct stat st;
        if (next < 0 && (error == ENOTDIR || error == ELOOP)
            && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
            error = kErrThroughLink;
    }
    ::close(dir);
    if (next < 0)
        errno = error;
    return next;
}

// The directory made of the route's first count components.
int OpenDirs(const Route& route, size_t count)
{
    const size_t exempt = std::min(route.exempt, count);
    std::string start = route.absolute ? "/" : (exempt == 0 ? "." : "");
    for (size_t i = 0; i < exempt; ++i) {
        if (i > 0)
            start += '/';
        start += route.parts[i];
    }
    int fd = ::open(start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = exempt; i < count && fd >= 0; ++i)
        fd = StepDown(fd, route.parts[i]);
    return fd;
}

// The directory holding path's last component, and that component.
int OpenParent(const char* root, const char* path, std::string& leaf)
{
    Route route;
    if (Plan(root, path, route) != 0)
        return -1;
    if (route.parts.empty()) {
        leaf = ".";   // the file system's root itself
        return OpenDirs(route, 0);
    }
    leaf = route.parts.back();
    if (leaf == "..") {
        errno = kErrThroughLink;
        return -1;
    }
    return OpenDirs(route, route.parts.size() - 1);
}

// fchmodat that never follows a link as the last component; EOPNOTSUPP for
// a link. The kernel's fchmodat2 does it in one call; the C library's form
// goes through /proc for every file, which costs as much as the rest of an
// install's steps together, and is only the fallback.
int ChangeModeNoFollow(int dir, const char* leaf, mode_t mode)
{
    constexpr long kFchmodat2 = 452;   // the same number on every architecture
    const long rc = ::syscall(kFchmodat2, dir, leaf, mode, AT_SYMLINK_NOFOLLOW);
    // A kernel without it says ENOSYS; a sandbox may say EPERM, which the
    // fallback then gives again if it was meant.
    if (rc == 0 || (errno != ENOSYS && errno != EPERM))
        return static_cast<int>(rc);
    return ::fchmodat(dir, leaf, mode, AT_SYMLINK_NOFOLLOW);
}

// Runs call(dir, leaf) on path's walked parent: its result, errno kept.
template <typename Call>
int AtParent(const char* root, const char* path, Call call)
{
    std::string leaf;
    const int dir = OpenParent(root, path, leaf);
    if (dir < 0)
        return -1;
    const int rc = call(dir, leaf.c_str());
    const int e = errno;
    ::close(dir);
    errno = e;
    return rc;
}

} // namespace

int LStatBelow(const char* root, const char* path, FileInfo& out)
{
    struct stat st;
    if (AtParent(root, path, [&st](int dir, const char* leaf) {
            return ::fstatat(dir, leaf, &st, AT_SYMLINK_NOFOLLOW);
        }) != 0)
        return -1;
    FillFileInfo(st, out);
    return 0;
}

int IsDirBelow(const char* root, const char* path)
{
    Route route;
    if (Plan(root, path, route) != 0)
        return -1;
    const int fd = OpenDirs(route, route.parts.size());
    if (fd < 0)
        return -1;
    ::close(fd);
    return 0;
}

int OpenBelow(const char* root, const char* path, unsigned flags, Share share, unsigned perm)
{
    return AtParent(root, path, [=](int dir, const char* leaf) {
        return OpenHostAt(dir, leaf, flags, share, perm);
    });
}

int MakeDirBelow(const char* root, const char* path)
{
    if (MutatingCallFails())
        return -1;
    return AtParent(root, path, [](int dir, const char* leaf) { return ::mkdirat(dir, leaf, 0777); });
}

int RemoveDirBelow(const char* root, const char* path)
{
    if (MutatingCallFails())
        return -1;
    return AtParent(root, path, [](int dir, const char* leaf) {
        return ::unlinkat(dir, leaf, AT_REMOVEDIR);
    });
}

int RemoveBelow(const char* root, const char* path)
{
    if (MutatingCallFails())
        return -1;
    return AtParent(root, path, [](int dir, const char* leaf) { return ::unlinkat(dir, leaf, 0); });
}

int RenameBelow(const char* root, const char* from, const char* to, bool replace)
{
    return AtParent(root, from, [=](int fromDir, const char* fromLeaf) {
        return AtParent(root, to, [=](int toDir, const char* toLeaf) {
            return RenameHostAt(fromDir, fromLeaf, toDir, toLeaf, replace);
        });
    });
}

int SetPermissionsBelow(const char* root, const char* path, uint32_t permissions)
{
    if (MutatingCallFails())
        return -1;
    return AtParent(root, path, [permissions](int dir, const char* leaf) {
        struct stat st;
        if (::fstatat(dir, leaf, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return -1;
        if (S_ISLNK(st.st_mode)) {
            errno = kErrThroughLink;
            return -1;
        }
        const mode_t mode = (st.st_mode & 07000) | (permissions & 0777);
        if (ChangeModeNoFollow(dir, leaf, mode) == 0)
            return 0;
        if (errno != EOPNOTSUPP)
            return -1;
        // The C library refuses a link here, and any file when it cannot
        // reach /proc; only then is the name followed, so a link swapped in
        // between the fstatat above and this call would have its target
        // changed (the directory itself was still reached without links).
        if (::fstatat(dir, leaf, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return -1;
        if (S_ISLNK(st.st_mode)) {
            errno = kErrThroughLink;
            return -1;
        }
        return ::fchmodat(dir, leaf, mode, 0);
    });
}

int SetTimesBelow(const char* root, const char* path, const FileTime* access, const FileTime* modify)
{
    if (MutatingCallFails())
        return -1;
    struct timespec ts[2];
    ToTimespecs(access, modify, ts);
    return AtParent(root, path, [&ts](int dir, const char* leaf) {
        return ::utimensat(dir, leaf, ts, AT_SYMLINK_NOFOLLOW);
    });
}

int ReadLinkBelow(const char* root, const char* path, std::string& target)
{
    std::string buf(256, '\0');
    if (AtParent(root, path, [&buf](int dir, const char* leaf) {
            for (;;) {
                const ssize_t n = ::readlinkat(dir, leaf, &buf[0], buf.size());
                if (n < 0)
                    return -1;
                if (static_cast<size_t>(n) < buf.size()) {
                    buf.resize(static_cast<size_t>(n));
                    return 0;
                }
                buf.resize(buf.size() * 2);
            }
        }) != 0)
        return -1;
    target = ToWindowsPath(buf);
    return 0;
}

int SymlinkBelow(const char* root, const char* target, const char* linkPath)
{
    if (MutatingCallFails())
        return -1;
    std::string hostTarget;
    if (ToHostPath(target, hostTarget) != 0)
        return -1;
    return AtParent(root, linkPath, [&hostTarget](int dir, const char* leaf) {
        return ::symlinkat(hostTarget.c_str(), dir, leaf);
    });
}

} // namespace plat
