/*
 * Lists directories and gets or changes the current directory, translating between Windows-form
 * and host paths through platpath.h. ListDir gathers the entries, classifies them without
 * following links and sorts them last. A read error part way empties the list, so callers see a
 * whole listing or none.
 */
#include "platdir.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platpath.h"

namespace plat {

int ListDir(const char* path, std::vector<DirEntry>& out)
{
    out.clear();
    std::string host;
    if (ToHostPath(path, host) != 0)
        return -1;
    DIR* d = ::opendir(host.c_str());   // glibc opens it close-on-exec
    if (!d)
        return -1;
    // readdir returns null both at the end and on an error; errno, cleared before each call, tells
    // them apart.
    errno = 0;
    while (struct dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..")
            continue;
        DirEntry entry;
        entry.name = name;
        unsigned char type = e->d_type;
        // Some file systems report no type here. If the lookup fails too, the entry is still
        // listed with all three flags false.
        if (type == DT_UNKNOWN) {
            struct stat st;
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
    // Kept now because closedir may change errno.
    int err = errno;
    ::closedir(d);
    if (err != 0) {
        out.clear();
        errno = err;
        return -1;
    }
    std::sort(out.begin(), out.end(),
              [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return 0;
}

int GetCurrentDir(std::string& winPath)
{
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf))
        return -1;
    winPath = ToWindowsPath(buf);
    return 0;
}

int SetCurrentDir(const char* winPath)
{
    std::string host;
    if (ToHostPath(winPath, host) != 0)
        return -1;
    return ::chdir(host.c_str());
}

} // namespace plat
