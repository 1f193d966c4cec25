// What a cached file last looked like on disk, to tell when it has changed.
#pragma once

#include <cstdint>

#include "platfile.h"

// Size, modification time to the nanosecond and identity (device, inode): a
// file replaced within the same second, or by one of the same size, still
// differs in one of them.
struct CcFileStamp {
    bool exists = false;
    uint64_t size = 0;
    int64_t mtimeSec = 0;
    int32_t mtimeNsec = 0;
    uint64_t device = 0;
    uint64_t inode = 0;

    static CcFileStamp FromInfo(const plat::FileInfo& info);
    // The stamp of the path now; a file that cannot be examined is missing.
    static CcFileStamp OfPath(const char* path);
    // The size capped at INT32_MAX.
    int32_t Size32() const { return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size); }
    bool operator==(const CcFileStamp& other) const;
    bool operator!=(const CcFileStamp& other) const { return !(*this == other); }
};

// The file's size in bytes (capped at INT32_MAX); 0 for a null or empty path
// or a file that cannot be examined.
int32_t CcFileSize(const char* path);
