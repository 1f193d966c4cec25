/*
 * Sends worker starts through one atomic pointer, which may be swapped while other threads read
 * it; null stands for CcStartThread.
 */
#include "workerthread.h"

#include <atomic>

namespace {

std::atomic<WorkerStartFn> g_start{nullptr};

} // namespace

int StartWorkerThread(CcThreadHandle* out, CcThreadRoutine routine, void* arg)
{
    WorkerStartFn start = g_start.load();
    return start != nullptr ? start(out, routine, arg) : CcStartThread(out, routine, arg);
}

WorkerStartFn SetWorkerThreadStart(WorkerStartFn start)
{
    return g_start.exchange(start);
}
