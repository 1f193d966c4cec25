// The size limit is checked per write instead of tracking usage, so files
// changed by any means (other processes, tests) are counted. Only drives
// with a size pay for the walk, and only tests give drives a size. Inside
// a package-manager operation a sized drive is walked once and this
// process's growth added, which is what the operation itself can change.
#include "platdrive.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platmachine.h"

namespace plat {

namespace {

thread_local uint64_t tUsed = 0;

// The used bytes of each sized drive, walked in one operation.
struct Walked {
    unsigned operation = 0;
    uint64_t used = 0;
};

struct SizedDrives {
    std::mutex mutex;
    unsigned unsizedIn = 0;    // the operation that found no drive with a size
    uint64_t generation = 0;   // of the sizes below; 0 before the first read
    std::map<char, uint64_t> sizes;
    std::map<char, Walked> walked;
};

SizedDrives& TheSizedDrives()
{
    static SizedDrives drives;
    return drives;
}

int AddRegular(const char*, const struct stat* st, int type, struct FTW*)
{
    if (type == FTW_F && S_ISREG(st->st_mode))
        tUsed += static_cast<uint64_t>(st->st_size);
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
    SizedDrives& d = TheSizedDrives();
    std::lock_guard<std::mutex> lock(d.mutex);
    // An operation that began without sized drives keeps to that: only a
    // sized drive is watched for changes of machine.ini.
    const unsigned operation = MachineOperation::Current();
    if (operation != 0 && d.unsizedIn == operation)
        return 0;
    uint64_t generation = 0;
    if (CurrentDriveSizes(d.generation, generation, d.sizes) != 0)
        return 0;
    if (generation != d.generation) {
        d.generation = generation;
        d.walked.clear();   // machine.ini changed: walk again
    }
    if (d.sizes.empty()) {
        d.unsizedIn = operation;
        return 0;
    }
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[PATH_MAX];
    ssize_t len = ::readlink(link, target, sizeof target - 1);
    if (len <= 0)
        return 0;
    std::string path(target, static_cast<size_t>(len));
    std::string root;
    if (MachineRoot(root) != 0)
        return 0;
    for (const auto& entry : d.sizes) {
        std::string dir = DriveHostDir(root, entry.first);
        if (path.compare(0, dir.size(), dir) != 0 || path.size() <= dir.size() ||
            path[dir.size()] != '/')
            continue;
        struct stat st;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return 0;
        int fl = ::fcntl(fd, F_GETFL);
        off_t pos = (fl >= 0 && (fl & O_APPEND)) ? st.st_size : ::lseek(fd, 0, SEEK_CUR);
        if (pos < 0)
            return 0;
        uint64_t end = static_cast<uint64_t>(pos) + n;
        uint64_t size = static_cast<uint64_t>(st.st_size);
        if (end <= size)
            return 0;
        const uint64_t growth = end - size;
        uint64_t used = 0;
        Walked* walked = nullptr;
        if (operation != 0) {
            walked = &d.walked[entry.first];
            if (walked->operation != operation) {
                DriveUsedBytes(dir, walked->used);
                walked->operation = operation;
            }
            used = walked->used;
        } else {
            DriveUsedBytes(dir, used);
        }
        if (used + growth > entry.second) {
            errno = ENOSPC;
            return -1;
        }
        if (walked != nullptr)
            walked->used += growth;
        return 0;
    }
    return 0;
}

} // namespace plat
