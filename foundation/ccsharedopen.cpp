/*
 * Opens streams under a share mode and uses errno to tell sharing violations from other failures.
 * The retry forms repeat the single try only after a violation and sleep between tries. Their time
 * budget sits in leftMs, so a caller of the extended form can carry what is left over to its next
 * open.
 */
#include "ccsharedopen.h"

#include "ccthread.h"
#include "platfile.h"

#include <cerrno>

namespace {

constexpr uint32_t kRetryStepMs = 100;

// Leaves out untouched for an unknown flag, so the result must be checked before out is used.
bool ShareFromFlag(int shflag, plat::Share& out)
{
    switch (shflag) {
    case _SH_DENYRW:
    case _SH_DENYRD:  // no lock of its own: the stricter one
        out = plat::Share::DenyAll;
        return true;
    case _SH_DENYWR:
        out = plat::Share::DenyWrite;
        return true;
    case _SH_DENYNO:
        out = plat::Share::None;
        return true;
    default:
        return false;
    }
}

}  // namespace

FILE* OpenFileOnceEx(const char* path, const char* mode, int shflag, unsigned options, int* code)
{
    if (path == nullptr || *path == '\0' || mode == nullptr || *mode == '\0' || code == nullptr)
        return nullptr;
    plat::Share share;
    if (!ShareFromFlag(shflag, share)) {
        *code = CC_OPEN_FAILED;
        return nullptr;
    }
    unsigned extra = (options & CC_OPEN_NOFOLLOW) != 0 ? unsigned{plat::kOpenNoFollow} : 0u;
    FILE* stream = plat::FOpen(path, mode, share, extra);
    // errno is read here, before another call can change it.
    if (stream != nullptr)
        *code = CC_OPEN_OK;
    else
        *code = plat::IsSharingViolation(errno) ? CC_OPEN_SHARING_VIOLATION : CC_OPEN_FAILED;
    return stream;
}

FILE* OpenFileOnce(const char* path, const char* mode, int shflag, int* code)
{
    return OpenFileOnceEx(path, mode, shflag, 0, code);
}

FILE* OpenFileRetryEx(const char* path, const char* mode, int shflag, unsigned options,
                      uint32_t* leftMs)
{
    if (path == nullptr || *path == '\0' || mode == nullptr || *mode == '\0' || leftMs == nullptr)
        return nullptr;
    for (;;) {
        int code = CC_OPEN_FAILED;
        FILE* stream = OpenFileOnceEx(path, mode, shflag, options, &code);
        if (stream != nullptr)
            return stream;
        if (code != CC_OPEN_SHARING_VIOLATION)
            return nullptr;
        // With 250 ms left there are three tries, followed by pauses of 100, 100 and 50 ms.
        uint32_t pause = *leftMs < kRetryStepMs ? *leftMs : kRetryStepMs;
        if (pause == 0)
            return nullptr;
        // The delay may change errno, and the caller is promised the value from the last try.
        const int lastError = errno;
        CcDelay(static_cast<int32_t>(pause));
        *leftMs -= pause;
        if (*leftMs == 0) {
            errno = lastError;
            return nullptr;
        }
    }
}

FILE* OpenFileRetry(const char* path, const char* mode, int shflag, uint32_t timeoutMs)
{
    uint32_t left = timeoutMs;
    return OpenFileRetryEx(path, mode, shflag, 0, &left);
}
