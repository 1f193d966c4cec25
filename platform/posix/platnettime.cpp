/*
 * Gives the time in whole seconds, from the override clock if one is set, else from std::time.
 */
#include "platnettime.h"

#include <atomic>
#include <ctime>

namespace plat {

namespace {

std::atomic<NetTimeFn> g_clock{nullptr};

} // namespace

int64_t NetTimeSeconds()
{
    NetTimeFn clock = g_clock.load();
    return clock ? clock() : static_cast<int64_t>(std::time(nullptr));
}

void SetNetTimeOverride(NetTimeFn clock)
{
    g_clock = clock;
}

} // namespace plat
