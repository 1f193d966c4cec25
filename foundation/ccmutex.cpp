/*
 * Wraps a heap-allocated recursive mutex in C functions that accept a null handle, and those in
 * CcMutex, which remembers whether creation worked and does nothing if it did not. The
 * process-wide accessors at the end hand out elements of one static array.
 */
#include "ccmutex.h"

#include <mutex>
#include <new>

struct CcCriticalSection {
    std::recursive_mutex mutex;
};

int CcMutexCreate(CcMutexHandle* out)
{
    if (out == nullptr)
        return -1;
    *out = new (std::nothrow) CcCriticalSection;
    return *out != nullptr ? 0 : -1;
}

void CcMutexLock(CcMutexHandle handle)
{
    if (handle != nullptr)
        handle->mutex.lock();
}

void CcMutexUnlock(CcMutexHandle handle)
{
    if (handle != nullptr)
        handle->mutex.unlock();
}

void CcMutexDestroy(CcMutexHandle handle)
{
    delete handle;
}

// Members are initialised in declaration order, so m_handle is nulled before CcMutexCreate writes
// it; declared the other way round, the new handle would be overwritten with null.
CcMutex::CcMutex() : m_handle(nullptr), m_error(CcMutexCreate(&m_handle)) {}

CcMutex::~CcMutex()
{
    if (m_error == 0)
        CcMutexDestroy(m_handle);
}

void CcMutex::Lock()
{
    if (m_error == 0)
        CcMutexLock(m_handle);
}

void CcMutex::Unlock()
{
    if (m_error == 0)
        CcMutexUnlock(m_handle);
}

namespace {

// kCount sizes the mutex array, so it must stay last.
enum ProcessMutexId { kPopen, kPopenSpare, kLibInit, kLockFileList, kTrace, kMarkupCounter, kCount };

// Built together on first use, destroyed together at exit.
CcMutex& ProcessMutex(ProcessMutexId id)
{
    static CcMutex mutexes[kCount];
    return mutexes[id];
}

}  // namespace

CcMutex& CcPopenMutex() { return ProcessMutex(kPopen); }
CcMutex& CcPopenSpareMutex() { return ProcessMutex(kPopenSpare); }
CcMutex& CcLibInitMutex() { return ProcessMutex(kLibInit); }
CcMutex& CcLockFileListMutex() { return ProcessMutex(kLockFileList); }
CcMutex& CcTraceMutex() { return ProcessMutex(kTrace); }
CcMutex& CcMarkupCounterMutex() { return ProcessMutex(kMarkupCounter); }
