#include "platbelowwalk.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platat.h"
#include "platbelow.h"
#include "platdrive.h"
#include "platfault.h"
#include "platmachine.h"
#include "platpath.h"
#include "platsysdirs.h"

namespace plat {


namespace {

using below::Route;


bool OnProgramDrive(const char* path)
{
    return HasDrivePrefix(path) && std::toupper(static_cast<unsigned char>(path[0])) == kProgramDrive
           && ProgramOutsideMachine(nullptr);
}

// Appends the components of text (split at either slash) to the route.
void AddParts(const char* text, Route& route)
{
    while (*text != '\0') {
        while (IsSeparator(*text))
            ++text;
        const char* end = text;
        while (*end != '\0' && !IsSeparator(*end))
            ++end;
        if (end > text) {
            if (!route.ends.empty())
                route.text += '/';
            route.text.append(text, static_cast<size_t>(end - text));
            route.ends.push_back(route.text.size());
        }
        text = end;
    }
}

void Build(const std::string& host, Route& route)
{
    route.absolute = !host.empty() && host[0] == '/';
    route.text.assign(route.absolute ? "/" : "");
    route.ends.clear();
    // A host path has only '/' as its separator: a backslash there is part
    // of a name.
    size_t i = 0;
    while (i < host.size()) {
        size_t j = host.find('/', i);
        if (j == std::string::npos)
            j = host.size();
        if (j > i) {
            if (!route.ends.empty())
                route.text += '/';
            route.text.append(host, i, j - i);
            route.ends.push_back(route.text.size());
        }
        i = j + 1;
    }
}

// Takes dir one component further down (closing dir when told): the
// subdirectory's descriptor, or -1 with errno, kErrThroughLink for a link
// or "..".
int StepDown(int dir, const std::string& name, bool closeDir)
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
    if (closeDir)
        ::close(dir);
    if (next < 0)
        errno = error;
    return next;
}

void CloseKeepingErrno(int fd)
{
    const int e = errno;
    ::close(fd);
    errno = e;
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

} // namespace

// Closes an owned descriptor at the end of a call; errno stays.
class BelowWalk::DirUse {
public:
    explicit DirUse(const Dir& dir) : m_dir(dir) {}
    ~DirUse()
    {
        if (m_dir.owned && m_dir.fd >= 0)
            CloseKeepingErrno(m_dir.fd);
    }
    DirUse(const DirUse&) = delete;
    DirUse& operator=(const DirUse&) = delete;

private:
    Dir m_dir;
};

BelowWalk::BelowWalk(size_t held) : m_capacity(held) {}

int BelowWalk::Plan(const char* root, const char* path, Route& route)
{
    if (path == nullptr || *path == '\0') {
        errno = ENOENT;
        return -1;
    }
    const bool haveRoot = root != nullptr && *root != '\0';
    if (OnProgramDrive(path) || (haveRoot && OnProgramDrive(root))) {
        errno = EROFS;   // the distribution a program outside the machine started from
        return -1;
    }
    if ((HasDrivePrefix(path) || (haveRoot && HasDrivePrefix(root))) && LookUpMachine() != 0)
        return -1;
    if (HasDrivePrefix(path)) {
        // The drive's directory as kept, then the components of the rest
        // (the map of ToHostPathIn, without building the host text).
        const Route& drive = DriveRoute(path[0]);
        route.absolute = drive.absolute;
        route.text = drive.text;
        route.ends = drive.ends;
        route.exempt = drive.Count();
        AddParts(path + 2, route);
    } else {
        if (ToHostPathIn(m_machine, path, m_host) != 0)
            return -1;
        Build(m_host, route);
        route.exempt = 0;
    }
    const Route* rootRoute = haveRoot ? RootRoute(root) : nullptr;
    if (rootRoute != nullptr && rootRoute->absolute == route.absolute) {
        // The components both texts begin with.
        const std::string& a = route.text;
        const std::string& b = rootRoute->text;
        size_t same = 0;
        while (same < a.size() && same < b.size() && a[same] == b[same])
            ++same;
        size_t common = 0;
        while (common < rootRoute->Count() && common < route.Count() && route.ends[common] == rootRoute->ends[common]
               && route.ends[common] <= same)
            ++common;
        route.exempt = std::max(route.exempt, common);
    }
    return 0;
}

int BelowWalk::LookUpMachine()
{
    // Once per package-manager operation, as the layer maps its paths
    // (platmachine.h); outside one at every call.
    const unsigned operation = MachineOperation::Current();
    if (operation != 0 && operation == m_operation)
        return 0;
    std::string machine;
    if (MachineRoot(machine) != 0)
        return -1;
    if (machine != m_machine) {
        m_machine = machine;
        for (Route& drive : m_drives)
            drive.ends.clear();
        m_rootText.clear();
    }
    m_operation = operation;
    return 0;
}

const Route& BelowWalk::DriveRoute(char letter)
{
    Route& drive = m_drives[std::tolower(static_cast<unsigned char>(letter)) - 'a'];
    if (drive.ends.empty())
        Build(DriveHostDir(m_machine, letter), drive);
    return drive;
}

const Route* BelowWalk::RootRoute(const char* root)
{
    if (m_rootText != root) {
        m_rootText = root;
        m_rootMapped = ToHostPathIn(m_machine, root, m_host) == 0 && !m_host.empty();
        if (m_rootMapped)
            Build(m_host, m_rootRoute);
    }
    return m_rootMapped ? &m_rootRoute : nullptr;
}


BelowWalk::~BelowWalk()
{
    Forget();
}

void BelowWalk::Forget()
{
    m_operation = 0;
    for (const Held& h : m_held)
        CloseKeepingErrno(h.fd);
    m_held.clear();
}

int BelowWalk::Reach(const Route& route, size_t count, Dir& out)
{
    const size_t exempt = std::min(route.exempt, count);
    Held* from = nullptr;
    for (Held& h : m_held) {
        if (h.exempt != exempt || h.depth > count || (from != nullptr && h.depth <= from->depth))
            continue;
        const size_t n = route.PrefixLength(h.depth);
        if (h.key.size() == n && route.text.compare(0, n, h.key) == 0) {
            from = &h;
            if (h.depth == count)
                break;   // the directory itself: nothing deeper to find
        }
    }
    int fd;
    size_t depth;
    if (from != nullptr) {
        from->used = ++m_clock;
        if (from->depth == count) {
            out = Dir{from->fd, false};
            return 0;
        }
        // The held one stays open: the first step down must not close it.
        fd = StepDown(from->fd, route.Part(from->depth), false);
        depth = from->depth + 1;
    } else {
        const std::string start = route.text.substr(0, route.PrefixLength(exempt));
        fd = ::open(start.empty() ? "." : start.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        depth = exempt;
    }
    for (; depth < count && fd >= 0; ++depth)
        fd = StepDown(fd, route.Part(depth), true);
    if (fd < 0)
        return -1;
    if (m_capacity == 0) {
        out = Dir{fd, true};
        return 0;
    }
    if (m_held.size() >= m_capacity) {
        // The least recently used, never the directory a rename holds
        // while it reaches its other one.
        auto victim = m_held.end();
        for (auto h = m_held.begin(); h != m_held.end(); ++h)
            if (h->fd != m_pinned && (victim == m_held.end() || h->used < victim->used))
                victim = h;
        if (victim != m_held.end()) {
            CloseKeepingErrno(victim->fd);
            m_held.erase(victim);
        }
    }
    m_held.push_back(Held{route.text.substr(0, route.PrefixLength(count)), count, exempt, fd, ++m_clock});
    out = Dir{fd, false};
    return 0;
}

int BelowWalk::Parent(const char* root, const char* path, Route& route, std::string& leaf, Dir& out)
{
    if (Plan(root, path, route) != 0)
        return -1;
    if (route.Count() == 0) {
        leaf = ".";   // the file system's root itself
        return Reach(route, 0, out);
    }
    leaf = route.Part(route.Count() - 1);
    if (leaf == "..") {
        errno = kErrThroughLink;
        return -1;
    }
    return Reach(route, route.Count() - 1, out);
}

void BelowWalk::Drop(const Route& route)
{
    const std::string& path = route.text;
    for (size_t i = m_held.size(); i-- > 0;) {
        const std::string& key = m_held[i].key;
        if (key.compare(0, path.size(), path) == 0 && (key.size() == path.size() || key[path.size()] == '/')) {
            CloseKeepingErrno(m_held[i].fd);
            m_held.erase(m_held.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// Runs call(dir, leaf) on path's walked parent: its result, errno kept. A
// call that changes the tree drops what it may have removed or moved.
template <typename Call>
int BelowWalk::AtParent(const char* root, const char* path, Call call, bool changes)
{
    Route& route = m_routes[0];
    std::string leaf;
    Dir dir;
    if (Parent(root, path, route, leaf, dir) != 0)
        return -1;
    DirUse use(dir);
    const int rc = call(dir.fd, leaf.c_str());
    if (changes) {
        const int e = errno;
        Drop(route);
        errno = e;
    }
    return rc;
}

int BelowWalk::LStat(const char* root, const char* path, FileInfo& out)
{
    struct stat st;
    if (AtParent(root, path, [&st](int dir, const char* leaf) {
            return ::fstatat(dir, leaf, &st, AT_SYMLINK_NOFOLLOW);
        }, false) != 0)
        return -1;
    FillFileInfo(st, out);
    return 0;
}

int BelowWalk::IsDir(const char* root, const char* path)
{
    Route& route = m_routes[0];
    if (Plan(root, path, route) != 0)
        return -1;
    Dir dir;
    if (Reach(route, route.Count(), dir) != 0)
        return -1;
    DirUse use(dir);
    return 0;
}

int BelowWalk::Open(const char* root, const char* path, unsigned flags, Share share, unsigned perm)
{
    return AtParent(root, path, [=](int dir, const char* leaf) {
        return OpenHostAt(dir, leaf, flags, share, perm);
    }, false);
}

int BelowWalk::MakeDir(const char* root, const char* path)
{
    if (MutatingCallFails())
        return -1;
    return AtParent(root, path, [](int dir, const char* leaf) { return ::mkdirat(dir, leaf, 0777); }, true);
}

int BelowWalk::RemoveDir(const char* root, const char* path)
{
    if (MutatingCallFails())
        return -1;
    return AtParent(root, path, [](int dir, const char* leaf) {
        return ::unlinkat(dir, leaf, AT_REMOVEDIR);
    }, true);
}

int BelowWalk::Remove(const char* root, const char* path)
{
    if (MutatingCallFails())
        return -1;
    // Never a directory, so nothing held goes with it.
    return AtParent(root, path, [](int dir, const char* leaf) { return ::unlinkat(dir, leaf, 0); }, false);
}

int BelowWalk::Rename(const char* root, const char* from, const char* to, bool replace)
{
    Route& fromRoute = m_routes[0];
    Route& toRoute = m_routes[1];
    std::string fromLeaf, toLeaf;
    Dir fromDir, toDir;
    if (Parent(root, from, fromRoute, fromLeaf, fromDir) != 0)
        return -1;
    DirUse fromUse(fromDir);
    m_pinned = fromDir.fd;
    const int reached = Parent(root, to, toRoute, toLeaf, toDir);
    m_pinned = -1;
    if (reached != 0)
        return -1;
    DirUse toUse(toDir);
    const int rc = RenameHostAt(fromDir.fd, fromLeaf.c_str(), toDir.fd, toLeaf.c_str(), replace);
    const int e = errno;
    Drop(fromRoute);
    Drop(toRoute);
    errno = e;
    return rc;
}

int BelowWalk::SetPermissions(const char* root, const char* path, uint32_t permissions)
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
    }, false);
}

int BelowWalk::SetTimes(const char* root, const char* path, const FileTime* access, const FileTime* modify)
{
    if (MutatingCallFails())
        return -1;
    struct timespec ts[2];
    ToTimespecs(access, modify, ts);
    return AtParent(root, path, [&ts](int dir, const char* leaf) {
        return ::utimensat(dir, leaf, ts, AT_SYMLINK_NOFOLLOW);
    }, false);
}

int BelowWalk::ReadLink(const char* root, const char* path, std::string& target)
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
        }, false) != 0)
        return -1;
    target = ToWindowsPath(buf);
    return 0;
}

int BelowWalk::Symlink(const char* root, const char* target, const char* linkPath)
{
    if (MutatingCallFails())
        return -1;
    std::string hostTarget;
    if (LinkTargetToHost(target, hostTarget) != 0)
        return -1;
    return AtParent(root, linkPath, [&hostTarget](int dir, const char* leaf) {
        return ::symlinkat(hostTarget.c_str(), dir, leaf);
    }, true);
}

} // namespace plat
