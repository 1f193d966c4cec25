// The start of the wizards' worker threads. Tests replace the start to reach
// the wizards' handling of a thread that could not be made.
#pragma once

#include "ccthread.h"

using WorkerStartFn = int (*)(CcThreadHandle* out, CcThreadRoutine routine, void* arg);

// CcStartThread, or the replacement: 0, or -1 with no thread made.
int StartWorkerThread(CcThreadHandle* out, CcThreadRoutine routine, void* arg);
// Null restores CcStartThread; the previous start is returned.
WorkerStartFn SetWorkerThreadStart(WorkerStartFn start);

// Starts routine on the record; a record that no thread took is deleted and
// cleared: false.
template <class Record>
bool StartWorker(CcThreadHandle& thread, CcThreadRoutine routine, Record*& record)
{
    if (StartWorkerThread(&thread, routine, record) == 0)
        return true;
    thread = nullptr;
    delete record;
    record = nullptr;
    return false;
}
