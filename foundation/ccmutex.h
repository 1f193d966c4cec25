// Process-local recursive mutexes, the lockable base of locked containers,
// and the mutexes that must exist before main runs.
#pragma once

// Opaque handle of a heap-allocated critical section.
typedef struct CcCriticalSection* CcMutexHandle;

// C-level forms. Create gives 0, or -1 (and a null handle) when the section
// cannot be allocated. Lock, Unlock and Destroy ignore a null handle.
int CcMutexCreate(CcMutexHandle* out);
void CcMutexLock(CcMutexHandle handle);
void CcMutexUnlock(CcMutexHandle handle);
void CcMutexDestroy(CcMutexHandle handle);

// Excludes threads of this process only. The owning thread may lock again and
// must unlock as often. A mutex whose creation failed is inert: Lock and
// Unlock do nothing, so it never blocks.
class CcMutex {
public:
    CcMutex();
    ~CcMutex();
    CcMutex(const CcMutex&) = delete;
    CcMutex& operator=(const CcMutex&) = delete;

    void Lock();
    void Unlock();
    // 0, or -1 when the critical section could not be created.
    int CreationError() const { return m_error; }

private:
    CcMutexHandle m_handle;
    int m_error;
};

// Embedded by the locked containers and caches. Copies and assignments leave
// each object with its own mutex.
class CcLockable {
public:
    CcLockable() {}
    CcLockable(const CcLockable&) {}
    CcLockable& operator=(const CcLockable&) { return *this; }
    ~CcLockable() {}

    void Lock() { m_mutex.Lock(); }
    void Unlock() { m_mutex.Unlock(); }

private:
    CcMutex m_mutex;
};

// Locks a CcMutex or CcLockable for the life of a scope.
template <class M>
class CcScopedLock {
public:
    explicit CcScopedLock(M& m) : m_m(m) { m_m.Lock(); }
    ~CcScopedLock() { m_m.Unlock(); }
    CcScopedLock(const CcScopedLock&) = delete;
    CcScopedLock& operator=(const CcScopedLock&) = delete;

private:
    M& m_m;
};

// Process-wide mutexes. Each is built on first use (so static constructors of
// any translation unit may already take it) and destroyed at exit.
CcMutex& CcPopenMutex();          // serialises CcPOpen and CcPClose
CcMutex& CcPopenSpareMutex();     // kept beside the popen mutex, unused
CcMutex& CcLibInitMutex();        // library start-up and stop
CcMutex& CcLockFileListMutex();   // the list of lock files this process holds
CcMutex& CcTraceMutex();          // whole trace output lines
CcMutex& CcMarkupCounterMutex();  // the markup library's use counter
