// Threads: start, join with or without a limit, sleeping, priorities, and the
// CcThread wrapper.
#pragma once

#include "ccmutex.h"

#include <cstdint>

#ifndef INFINITE
#define INFINITE 0xFFFFFFFFu  // a timeout without limit
#endif

// Opaque handle of a started thread; open from start until a successful join
// or CcCloseHandle.
typedef struct CcThreadRecord* CcThreadHandle;

// A thread's routine; its result is the thread's exit code.
typedef uint32_t (*CcThreadRoutine)(void* arg);

// Starts routine(arg) at once and stores the handle: 0, or -1 (handle null)
// when no thread was made.
int CcStartThread(CcThreadHandle* out, CcThreadRoutine routine, void* arg);
// The same; the spare word is ignored.
int CcBeginThread(CcThreadHandle* out, CcThreadRoutine routine, void* arg, void* spare);

// Waits without limit for the thread's end: 0 with the exit code and the
// handle closed, -1 when the wait fails (the handle stays open).
int CcJoinThread(uint32_t* code, CcThreadHandle handle);
// As CcJoinThread with a limit in ms (INFINITE for none): 0 ended (handle
// closed), 1 the time ran out (handle open, thread still running), -1 failure.
int WaitThreadExit(uint32_t* code, CcThreadHandle handle, uint32_t timeoutMs);

// Gives up a thread handle without joining; a running thread runs on
// detached. 0, or -1 for a null handle.
int CcCloseHandle(CcThreadHandle handle);

// Ends the calling thread with the code; the thread's objects on the stack
// are destroyed on the way out (the end unwinds the stack like an exception,
// so the routine must not swallow it in a catch-all or pass it through a
// noexcept function). Returns -1 only when the caller is not a thread started
// by CcStartThread (such a thread cannot be ended here).
int CcExitThread(uint32_t code);

void CcYield();
// -1 for a negative time, else sleeps and gives 0.
int CcSleep(int32_t ms);
// The pause of the retrying open.
int CcDelay(int32_t ms);

// Level 0 below normal, 1 normal, 2 above normal; other levels -1. 0, or -1
// when the system refuses or the handle is null.
int CcSetThreadPriority(CcThreadHandle handle, int level);

// One thread at a time: Start, then Join. Both run under the object's mutex.
class CcThread {
public:
    CcThread(CcThreadRoutine routine, void* spare);
    // A thread still held is given up unjoined.
    ~CcThread();
    CcThread(const CcThread&) = delete;
    CcThread& operator=(const CcThread&) = delete;

    // -1 when a thread is already held, else the start result (also kept).
    int Start(void* arg);
    // -1 when the last start failed or no thread is held, else CcJoinThread
    // (INFINITE) or WaitThreadExit. The handle is forgotten in every case: a
    // thread that did not end runs on detached.
    int Join(uint32_t timeoutMs, uint32_t* code = nullptr);
    static int Sleep(int32_t ms) { return CcSleep(ms); }

private:
    CcMutex m_mutex;
    CcThreadHandle m_handle;
    CcThreadRoutine m_routine;
    void* m_spare;
    int m_startResult;
};
