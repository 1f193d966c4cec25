/*
 * Holds one process-wide hook and calls it at each reported moment.
 */
#include "fpmtestpoint.h"

namespace {

FPMTestHook g_hook = nullptr;

} // namespace

void FPMSetTestHook(FPMTestHook hook)
{
    g_hook = hook;
}

void FPMTestPointReached(FPMTestPoint point)
{
    if (g_hook != nullptr)
        g_hook(point);
}
