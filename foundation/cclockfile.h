// Lock files: the one lock between processes. A resource is claimed by
// holding its ".lck" file open with all sharing denied; every other open of
// it, from another process or from another thread or call of this one,
// waits. The file is always empty; a file left by a holder that died is held
// by nobody and never blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// Claimed paths and lock paths hold at most this many characters; longer ones
// are refused by acquire and release alike.
constexpr size_t CC_LOCK_PATH_MAX = 259;

// The path with its extension replaced by ".lck" ("C:\WINNT\data.db" gives
// "C:\WINNT\data.lck"). 1, or 0 for an empty path, a null buffer, size 0 or a
// result that does not fit.
int LockFilePath(const char* path, char* buffer, size_t size);

// 1 when this process now holds the lock of path, 0 when it is busy until the
// timeout or cannot be taken. A second acquire of a path this process holds
// waits like any other.
int LockFileAcquire(const char* path, uint32_t timeoutMs);
// The same, and why: *error is 0 when the lock was taken or stayed busy
// until the timeout, else the errno of the failure (the lock file could not
// be opened or created, a path too long: ENAMETOOLONG, an empty one: EINVAL).
int LockFileAcquire(const char* path, uint32_t timeoutMs, int* error);

// Releases the newest lock this process holds on path (letter case ignored):
// 1, or 0 when none is held or the path is empty.
int LockFileRelease(const char* path);
