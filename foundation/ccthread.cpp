/*
 * Runs a routine on a std::thread and lets the holder of its handle wait for the end with a time
 * limit, which std::thread::join does not offer. CcStartThread makes a record on the heap;
 * RunThread, on the new thread, publishes first the system id and then the exit code in the shared
 * ThreadState, waking waiters each time. WaitThreadExit waits there and joins once the end is
 * reported. A successful wait or CcCloseHandle deletes the record, so a handle is dead after
 * either. CcThread keeps one handle and serialises Start and Join.
 */
#include "ccthread.h"

#include "platthread.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace {

// What the thread and the handle holder share; outlives a detached handle.
struct ThreadState {
    std::mutex mutex;
    // Signals two events, the id becoming known and the end, so waiters test a predicate.
    std::condition_variable ended;
    bool done = false;
    uint32_t code = 0;
    long nativeId = 0;  // for priorities; 0 until the thread runs
};

// Thrown by CcExitThread and caught only by RunThread: unwinds the routine's
// frames so that their destructors run, as a thread end must.
struct ThreadExit {
    uint32_t code;
};

thread_local ThreadState* t_current = nullptr;

// The state comes by value: this share keeps it alive when CcCloseHandle deletes the record of a
// running thread.
void RunThread(std::shared_ptr<ThreadState> state, CcThreadRoutine routine, void* arg)
{
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->nativeId = plat::CurrentThreadId();
    }
    state->ended.notify_all();
    t_current = state.get();
    uint32_t code;
    // An exception other than ThreadExit that leaves the routine ends the program through
    // std::terminate.
    try {
        code = routine(arg);
    } catch (const ThreadExit& exit) {
        code = exit.code;
    }
    t_current = nullptr;
    {
        // Code and done change under one lock, so a waiter that sees done also reads the final
        // code.
        std::lock_guard<std::mutex> lock(state->mutex);
        state->code = code;
        state->done = true;
    }
    state->ended.notify_all();
}

}  // namespace

struct CcThreadRecord {
    std::shared_ptr<ThreadState> state;
    std::thread thread;
};

int CcStartThread(CcThreadHandle* out, CcThreadRoutine routine, void* arg)
{
    if (out == nullptr)
        return -1;
    *out = nullptr;
    if (routine == nullptr)
        return -1;
    CcThreadRecord* record = new (std::nothrow) CcThreadRecord;
    if (record == nullptr)
        return -1;
    try {
        record->state = std::make_shared<ThreadState>();
        record->thread = std::thread(RunThread, record->state, routine, arg);
    } catch (...) {  // no memory or no thread: reported as -1
        // When the start throws, the std::thread holds no thread, so the record can be deleted
        // without a join.
        delete record;
        return -1;
    }
    *out = record;
    return 0;
}

int CcBeginThread(CcThreadHandle* out, CcThreadRoutine routine, void* arg, void* /*spare*/)
{
    return CcStartThread(out, routine, arg);
}

int WaitThreadExit(uint32_t* code, CcThreadHandle handle, uint32_t timeoutMs)
{
    if (code == nullptr || handle == nullptr)
        return -1;
    // A thread waiting for itself would never see its own end.
    if (handle->thread.get_id() == std::this_thread::get_id())
        return -1;
    ThreadState& state = *handle->state;
    std::unique_lock<std::mutex> lock(state.mutex);
    auto ended = [&state] { return state.done; };
    if (timeoutMs == INFINITE)
        state.ended.wait(lock, ended);
    else if (!state.ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended))
        return 1;
    *code = state.code;
    // Deleting the record may destroy the state, so its mutex must be released first.
    lock.unlock();
    handle->thread.join();  // only the return from RunThread is left
    delete handle;
    return 0;
}

int CcJoinThread(uint32_t* code, CcThreadHandle handle)
{
    return WaitThreadExit(code, handle, INFINITE);
}

int CcCloseHandle(CcThreadHandle handle)
{
    if (handle == nullptr)
        return -1;
    // Destroying a joinable std::thread calls std::terminate, so it is joined or detached first; a
    // thread closing its own handle cannot join itself and detaches.
    if (handle->thread.joinable()) {
        if (handle->thread.get_id() == std::this_thread::get_id())
            handle->thread.detach();
        else {
            bool done;
            {
                std::lock_guard<std::mutex> lock(handle->state->mutex);
                done = handle->state->done;
            }
            if (done)
                handle->thread.join();
            else
                handle->thread.detach();
        }
    }
    delete handle;
    return 0;
}

int CcExitThread(uint32_t code)
{
    if (t_current == nullptr)
        return -1;
    // Works from nested calls of the routine too: after CcExitThread(7) a join gives code 7.
    throw ThreadExit{code};
}

void CcYield()
{
    std::this_thread::yield();
}

int CcSleep(int32_t ms)
{
    if (ms < 0)
        return -1;
    if (ms == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return 0;
}

int CcDelay(int32_t ms)
{
    return CcSleep(ms);
}

int CcSetThreadPriority(CcThreadHandle handle, int level)
{
    static const int kNice[] = {5, 0, -5};  // below normal, normal, above normal
    if (level < 0 || level > 2 || handle == nullptr)
        return -1;
    ThreadState& state = *handle->state;
    long id;
    {
        std::unique_lock<std::mutex> lock(state.mutex);
        // Right after the start the id may still be 0; RunThread's first notify ends this wait.
        state.ended.wait(lock, [&state] { return state.nativeId != 0 || state.done; });
        if (state.done)
            return 0;  // nothing left to schedule
        id = state.nativeId;
    }
    return plat::SetThreadNice(id, kNice[level]);
}

CcThread::CcThread(CcThreadRoutine routine, void* spare)
    : m_handle(nullptr), m_routine(routine), m_spare(spare), m_startResult(-1)
{
}

CcThread::~CcThread()
{
    if (m_handle != nullptr)
        CcCloseHandle(m_handle);
}

int CcThread::Start(void* arg)
{
    CcScopedLock<CcMutex> lock(m_mutex);
    if (m_handle != nullptr)
        return -1;
    m_startResult = CcBeginThread(&m_handle, m_routine, arg, m_spare);
    return m_startResult;
}

int CcThread::Join(uint32_t timeoutMs, uint32_t* code)
{
    CcScopedLock<CcMutex> lock(m_mutex);
    if (m_startResult != 0 || m_handle == nullptr)
        return -1;
    uint32_t ignored = 0;
    uint32_t* out = code != nullptr ? code : &ignored;
    int result = timeoutMs == INFINITE ? CcJoinThread(out, m_handle)
                                       : WaitThreadExit(out, m_handle, timeoutMs);
    // A successful wait has already deleted the record, so closing is for results 1 and -1.
    if (result != 0)
        CcCloseHandle(m_handle);  // forgotten: the thread runs on detached
    m_handle = nullptr;
    return result;
}
