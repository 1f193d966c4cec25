// The size limit is checked per write instead of tracking usage, so files
// changed by any means (other processes, tests) are always counted. Only
// drives with a size pay for the walk, and only tests give drives a size.
#include "platdrive.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platmachine.h"

namespace plat {

namespace {

// nftw hands its callback no caller data, so the sum travels through this variable; one per thread
// keeps concurrent walks apart.
thread_local uint64_t tUsed = 0;

int AddRegular(const char*, const struct stat* st, int type, struct FTW*)
{
    if (type == FTW_F && S_ISREG(st->st_mode))
        tUsed += static_cast<uint64_t>(st->st_size);
    // Any other value would stop the walk.
    return 0;
}

} // namespace

std::string DriveHostDir(const std::string& root, char letter)
{
    return root + (root == "/" ? "" : "/") + "drive_" +
           static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

int DriveUsedBytes(const std::string& dir, uint64_t& used)
{
    tUsed = 0;
    int rc = nftw(dir.c_str(), AddRegular, 16, FTW_PHYS);
    used = tUsed;
    return rc == 0 ? 0 : -1;
}

int CheckDriveRoom(int fd, size_t n)
{
    if (n == 0)
        return 0;
    MachineSettings s;
    if (CurrentSettings(s) != 0 || s.driveSizes.empty())
        return 0;
    char link[64];
    // The caller has only a descriptor, so its path is read back from /proc to find the drive.
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    ssize_t len = ::readlink(link, target, sizeof target - 1);
    if (len <= 0)
        return 0;
    std::string path(target, static_cast<size_t>(len));
    std::string root;
    if (MachineRoot(root) != 0)
        return 0;
    for (const auto& entry : s.driveSizes) {
        std::string dir = DriveHostDir(root, entry.first);
        // The slash test keeps drive_c from matching a sibling such as drive_c2.
        if (path.compare(0, dir.size(), dir) != 0 || path.size() <= dir.size() ||
            path[dir.size()] != '/')
            continue;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return 0;
        int fl = ::fcntl(fd, F_GETFL);
        // In append mode a write lands at the end of the file, whatever the current position.
        off_t pos = (fl >= 0 && (fl & O_APPEND)) ? st.st_size : ::lseek(fd, 0, SEEK_CUR);
        if (pos < 0)
            return 0;
        uint64_t end = static_cast<uint64_t>(pos) + n;
        uint64_t size = static_cast<uint64_t>(st.st_size);
        // Overwriting bytes the file already has takes no new room, so the walk is skipped.
        if (end <= size)
            return 0;
        uint64_t used = 0;
        DriveUsedBytes(dir, used);
        // The walk already counted the file's present size, so only the growth is added. With size
        // 100, position 90 and n 30, end is 120 and the growth 20: with a limit of 1000, 980 used
        // bytes still fit, 981 do not.
        if (used + (end - size) > entry.second) {
            errno = ENOSPC;
            return -1;
        }
        return 0;
    }
    return 0;
}

} // namespace plat
