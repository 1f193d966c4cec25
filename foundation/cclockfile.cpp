#include "cclockfile.h"

#include "ccmutex.h"
#include "ccsharedopen.h"
#include "platfile.h"
#include "platpath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <strings.h>

namespace {

// The locks this process holds, newest first, under CcLockFileListMutex().
struct HeldLock {
    char path[CC_LOCK_PATH_MAX + 1];  // as the caller claimed it
    FILE* stream;
    HeldLock* next;
};

HeldLock* g_held = nullptr;

enum class Identity { Same, Differs, Error };

// Whether the open lock file is still the file its path names. A waiter can
// open a file that the holder then deletes, and get its lock: that lock
// guards nothing, since the next claimant creates a new file at the path.
Identity CompareWithPath(FILE* stream, const char* lockPath)
{
    plat::FileInfo open;
    plat::FileInfo named;
    if (plat::FStat(plat::FileNo(stream), open) != 0)
        return Identity::Error;
    if (plat::LStat(lockPath, named) != 0)
        return errno == ENOENT ? Identity::Differs : Identity::Error;
    return open.device == named.device && open.inode == named.inode ? Identity::Same
                                                                     : Identity::Differs;
}

}  // namespace

int LockFilePath(const char* path, char* buffer, size_t size)
{
    if (path == nullptr || *path == '\0' || buffer == nullptr || size == 0)
        return 0;
    plat::PathParts parts = plat::SplitPath(path);
    parts.ext = ".lck";
    std::string lockPath = plat::MakePath(parts);
    if (lockPath.size() >= size)
        return 0;
    std::memcpy(buffer, lockPath.c_str(), lockPath.size() + 1);
    return 1;
}

int LockFileAcquire(const char* path, uint32_t timeoutMs)
{
    int error = 0;
    return LockFileAcquire(path, timeoutMs, &error);
}

int LockFileAcquire(const char* path, uint32_t timeoutMs, int* error)
{
    int ignored = 0;
    int& why = error != nullptr ? *error : ignored;
    why = 0;
    if (path == nullptr || *path == '\0') {
        why = EINVAL;
        return 0;
    }
    char lockPath[CC_LOCK_PATH_MAX + 1];
    if (std::strlen(path) > CC_LOCK_PATH_MAX || !LockFilePath(path, lockPath, sizeof lockPath)) {
        why = ENAMETOOLONG;
        return 0;
    }

    uint32_t left = timeoutMs;
    FILE* stream;
    for (;;) {
        stream = OpenFileRetryEx(lockPath, "w", _SH_DENYRW, CC_OPEN_NOFOLLOW, &left);
        if (stream == nullptr) {
            // Busy to the end is no error; anything else would never clear
            // by waiting.
            if (!plat::IsSharingViolation(errno))
                why = errno;
            return 0;
        }
        Identity identity = CompareWithPath(stream, lockPath);
        if (identity == Identity::Same)
            break;
        const int e = errno;
        std::fclose(stream);
        if (identity == Identity::Error) {
            why = e;
            return 0;
        }
        // Replaced or removed while we waited: claim the file there now.
    }

    HeldLock* held = new (std::nothrow) HeldLock;
    if (held == nullptr) {
        std::fclose(stream);
        why = ENOMEM;
        return 0;
    }
    std::memcpy(held->path, path, std::strlen(path) + 1);
    held->stream = stream;
    CcScopedLock<CcMutex> lock(CcLockFileListMutex());
    held->next = g_held;
    g_held = held;
    return 1;
}

int LockFileRelease(const char* path)
{
    if (path == nullptr || *path == '\0')
        return 0;
    HeldLock* held = nullptr;
    {
        CcScopedLock<CcMutex> lock(CcLockFileListMutex());
        for (HeldLock** link = &g_held; *link != nullptr; link = &(*link)->next) {
            if (strcasecmp((*link)->path, path) == 0) {
                held = *link;
                *link = held->next;
                break;
            }
        }
    }
    if (held == nullptr)
        return 0;

    // The lock path comes from the claimed text: a release spelt in another
    // case names another file on a case-sensitive file system. The file is
    // deleted while still locked, and only when it is still ours, so that no
    // waiter is left holding a nameless file and no one else's file goes.
    char lockPath[CC_LOCK_PATH_MAX + 1];
    if (LockFilePath(held->path, lockPath, sizeof lockPath) &&
        CompareWithPath(held->stream, lockPath) == Identity::Same)
        plat::Remove(lockPath);
    std::fclose(held->stream);
    delete held;
    return 1;
}
