/*
 * Builds a counting semaphore from a mutex, a condition variable and a count that, once the record
 * is handed out, is read and changed only under the mutex. A post raises the count and wakes one
 * waiter; a wait sleeps until the count is above 0 and takes one. CcSemaphore owns one handle and
 * passes calls on unless creation failed.
 */
#include "ccsemaphore.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

struct CcSemaphoreRecord {
    std::mutex mutex;
    std::condition_variable posted;
    int32_t count = 0;
};

int CcSemCreate(CcSemHandle* out, int32_t initialCount)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (initialCount < 0)  // the maximum is the type's own
        return -1;
    CcSemaphoreRecord* sem = new (std::nothrow) CcSemaphoreRecord;
    if (sem == nullptr)
        return -1;
    sem->count = initialCount;
    *out = sem;
    return 0;
}

int CcSemWait(CcSemHandle handle)
{
    if (handle == nullptr)
        return -1;
    std::unique_lock<std::mutex> lock(handle->mutex);
    // The predicate is checked under the lock, so a wakeup without a count goes back to sleep and
    // a post made before the wait is not lost.
    handle->posted.wait(lock, [handle] { return handle->count > 0; });
    --handle->count;
    return 0;
}

int CcSemTimedWait(CcSemHandle handle, int32_t ms)
{
    if (handle == nullptr || ms < 0)
        return -1;
    std::unique_lock<std::mutex> lock(handle->mutex);
    if (!handle->posted.wait_for(lock, std::chrono::milliseconds(ms),
                                 [handle] { return handle->count > 0; }))
        return 1;
    --handle->count;
    return 0;
}

int CcSemPost(CcSemHandle handle)
{
    if (handle == nullptr)
        return -1;
    {
        std::lock_guard<std::mutex> lock(handle->mutex);
        // One more would overflow the int32_t.
        if (handle->count == CC_SEM_MAX_COUNT)
            return -1;
        ++handle->count;
    }
    // Runs after the unlock, so the woken thread need not wait for this one to release the mutex;
    // the record must still exist here.
    handle->posted.notify_one();
    return 0;
}

int CcCloseHandle(CcSemHandle handle)
{
    if (handle == nullptr)
        return -1;
    delete handle;
    return 0;
}

// m_handle is declared first and so set first; the other way round its null would overwrite the
// created handle.
CcSemaphore::CcSemaphore(int32_t initialCount)
    : m_handle(nullptr), m_error(CcSemCreate(&m_handle, initialCount))
{
}

CcSemaphore::~CcSemaphore()
{
    if (m_error == 0)
        CcCloseHandle(m_handle);
}

int CcSemaphore::Post()
{
    return m_error != 0 ? m_error : CcSemPost(m_handle);
}

int CcSemaphore::Wait(uint32_t timeoutMs)
{
    if (m_error != 0)
        return m_error;
    if (timeoutMs == INFINITE)
        return CcSemWait(m_handle);
    // Longer finite waits are capped at the signed range of the C-level call.
    int32_t ms = timeoutMs > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX
                                                              : static_cast<int32_t>(timeoutMs);
    return CcSemTimedWait(m_handle, ms);
}
