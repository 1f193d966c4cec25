// Opening files with a share mode, and waiting out sharing violations.
// A share mode holds between every two opens of a file, in other processes
// and in this one alike.
#pragma once

#include <cstdint>
#include <cstdio>

#ifndef _SH_DENYRW
#define _SH_DENYRW 0x10  // deny others reading and writing
#define _SH_DENYWR 0x20  // deny others writing
#define _SH_DENYRD 0x30  // deny others reading (held as deny-all)
#define _SH_DENYNO 0x40  // deny nothing
#endif

// Codes of OpenFileOnce.
enum : int {
    CC_OPEN_OK = 0,
    CC_OPEN_FAILED = 1,
    CC_OPEN_SHARING_VIOLATION = 4,
};

// Options of the extended forms.
enum : unsigned {
    CC_OPEN_NOFOLLOW = 1u << 0,  // a symbolic link as the last component fails
};

// One try: a stream with *code 0, or null with *code 4 for a sharing
// violation and 1 for any other failure (an unknown share flag included).
// Null without a code for an empty path or mode or a null code pointer.
FILE* OpenFileOnce(const char* path, const char* mode, int shflag, int* code);

// Tries again after each sharing violation, pausing min(time left, 100 ms)
// and counting only the pauses: timeout 0 makes one try; the last pause is
// not followed by a try. Null on timeout, on any other failure, for an empty
// path or a null mode.
FILE* OpenFileRetry(const char* path, const char* mode, int shflag, uint32_t timeoutMs);

FILE* OpenFileOnceEx(const char* path, const char* mode, int shflag, unsigned options, int* code);
// As OpenFileRetry, with *leftMs the time left, reduced by each pause. A
// null result leaves errno as the last try set it: a sharing violation
// (plat::IsSharingViolation) when the time ran out.
FILE* OpenFileRetryEx(const char* path, const char* mode, int shflag, unsigned options,
                      uint32_t* leftMs);
