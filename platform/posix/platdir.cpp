/*
 * Lists directories and keeps a current directory for the process as a Windows path in memory,
 * apart from the host's own working directory. SetCurrentDir stores a path only after its host
 * form proved to be a directory. GetCurrentDir answers that path, or a start value while none is
 * stored, which is also the state after ResetCurrentDir. One mutex guards the stored string.
 */
#include "platdir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "platpath.h"
#include "platsysdirs.h"

namespace plat {

namespace {

// "C:\a\" as "C:\a"; a drive's root keeps its separator.
std::string WithoutTrailing(std::string full)
{
    while (full.size() > 3 && IsSeparator(full.back()))
        full.pop_back();
    return full;
}

} // namespace

int ListDir(const char* path, std::vector<DirEntry>& out)
{
    out.clear();
    std::string host;
    if (ToHostPath(path, host) != 0)
        return -1;
    DIR* d = ::opendir(host.c_str());   // glibc opens it close-on-exec
    if (!d)
        return -1;
    // readdir answers null both at the end and on failure, and only errno tells them apart, so it
    // is cleared before every call.
    errno = 0;
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        DirEntry entry;
        entry.name = name;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            // Some file systems do not report the type. Links are not followed, and an entry that
            // is gone by now stays listed with all three flags false.
            if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG
                     : S_ISLNK(st.st_mode) ? DT_LNK : DT_UNKNOWN;
        }
        entry.isDir = type == DT_DIR;
        entry.isRegular = type == DT_REG;
        entry.isLink = type == DT_LNK;
        out.push_back(entry);
        errno = 0;
    }
    // Taken before closedir, which may change errno.
    int err = errno;
    ::closedir(d);
    if (err != 0) {
        out.clear();
        errno = err;
        return -1;
    }
    // readdir promises no order. Names compare by bytes, so "B" comes before "a".
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return 0;
}

namespace {

std::mutex& CurrentMutex()
{
    static std::mutex m;
    return m;
}

// Empty until set: the start value is then answered.
std::string& Current()
{
    static std::string dir;
    return dir;
}

// The program's directory when it lies on a drive of the machine, else C:\.
std::string StartDir()
{
    std::string dir;
    if (ModuleDir(dir) != 0 || dir.size() < 3 || dir[1] != ':' || !IsSeparator(dir[2])
        || (dir[0] == kProgramDrive && ProgramOutsideMachine(nullptr)))
        return "C:\\";
    std::string full;
    return FullWindowsPath(dir.c_str(), full) == 0 ? WithoutTrailing(full) : std::string("C:\\");
}

} // namespace

int GetCurrentDir(std::string& winPath)
{
    {
        std::lock_guard<std::mutex> lock(CurrentMutex());
        winPath = Current();
    }
    // Worked out outside the lock and not stored, so every call asks again until a directory is
    // set.
    if (winPath.empty())
        winPath = StartDir();
    return 0;
}

int SetCurrentDir(const char* winPath)
{
    std::string full;
    std::string host;
    if (FullWindowsPath(winPath, full) != 0 || ToHostPath(full.c_str(), host) != 0)
        return -1;
    struct stat st;
    if (::stat(host.c_str(), &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    std::lock_guard<std::mutex> lock(CurrentMutex());
    // Reached only after all checks, so a failed call leaves the former directory in place.
    Current() = WithoutTrailing(full);
    return 0;
}

int HostCurrentDir(std::string& hostPath)
{
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf))
        return -1;
    hostPath = buf;
    return 0;
}

void ResetCurrentDir()
{
    std::lock_guard<std::mutex> lock(CurrentMutex());
    Current().clear();
}

} // namespace plat
