// Unnamed counting semaphores, process-local.
#pragma once

#include "ccthread.h"

#include <cstdint>

typedef struct CcSemaphoreRecord* CcSemHandle;

// The largest count a semaphore holds.
constexpr int32_t CC_SEM_MAX_COUNT = 2147483647;

// 0, or -1 (handle null) for an initial count outside 0..CC_SEM_MAX_COUNT or
// when no memory is left.
int CcSemCreate(CcSemHandle* out, int32_t initialCount);
// Waits without limit: 0 when signalled, -1 for a null handle.
int CcSemWait(CcSemHandle handle);
// -1 for a negative time or a null handle; 0 signalled, 1 the time ran out.
int CcSemTimedWait(CcSemHandle handle, int32_t ms);
// Releases one count: 0, or -1 when the count is at its maximum.
int CcSemPost(CcSemHandle handle);
// 0, or -1 for a null handle. No thread may still wait on it.
int CcCloseHandle(CcSemHandle handle);

class CcSemaphore {
public:
    explicit CcSemaphore(int32_t initialCount);
    ~CcSemaphore();
    CcSemaphore(const CcSemaphore&) = delete;
    CcSemaphore& operator=(const CcSemaphore&) = delete;

    // The creation error when set, else the C-level result.
    int Post();
    // timeoutMs: INFINITE waits without limit.
    int Wait(uint32_t timeoutMs);
    int CreationError() const { return m_error; }

private:
    CcSemHandle m_handle;
    int m_error;
};
