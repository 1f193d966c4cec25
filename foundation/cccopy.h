// Copying between streams and files, in chunks of 4096 bytes, optionally
// limited to a number of bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include "ccobject.h"

// Copy modes.
enum : int {
    CC_COPY_BINARY = 601,   // "rb" / "wb"
    CC_COPY_TEXT = 602,     // "r" / "w"
};

// Result codes, in the numbering of the foundation status codes.
enum : int32_t {
    CC_ERR_BAD_ARGUMENT = 6,
    CC_ERR_SHORT_WRITE = 11,   // a short write, or a failed flush or close of the destination
    CC_ERR_OPEN_DEST = 12,     // the destination cannot be opened
    CC_ERR_SOURCE = 13,        // the source cannot be opened or read
    CC_ERR_STOPPED = 14,       // the caller stopped the copy between two pieces
};

// Asked between two 64 KiB pieces of a copy whether it goes on.
using CcCopyGoOn = std::function<bool()>;

constexpr uint64_t CC_COPY_NO_LIMIT = UINT64_MAX;

// Copies until the source ends or limit bytes are copied, then flushes the
// destination. The mode is not used. 0, 6 (a null stream), 11 or 13.
int32_t CcCopyStream(FILE* src, FILE* dst, int mode, uint64_t limit = CC_COPY_NO_LIMIT);
// Opens the destination with all sharing denied (waiting up to 5000 ms and
// making missing parent directories), copies and closes it. 0, 6 (an empty
// path, a null stream or a bad mode), 11, 12 or 13.
int32_t CcCopyStreamToFile(FILE* src, const char* dstPath, int mode,
                           uint64_t limit = CC_COPY_NO_LIMIT);
// Opens the source with writing denied to others (waiting up to 5000 ms),
// copies and closes it. 0, 6, 11 or 13.
int32_t CcCopyFileToStream(const char* srcPath, FILE* dst, int mode,
                           uint64_t limit = CC_COPY_NO_LIMIT);
// Both of the above. 0, 6, 11, 12 or 13.
int32_t CcCopyFile(const char* srcPath, const char* dstPath, int mode,
                   uint64_t limit = CC_COPY_NO_LIMIT);
// CcCopyFileToStream that asks goOn between every two pieces, so that a
// caller can answer its window while a large file is copied. A false answer
// ends the copy with 14, what was copied left in the stream.
int32_t CcCopyFileToStream(const char* srcPath, FILE* dst, int mode, const CcCopyGoOn& goOn);
