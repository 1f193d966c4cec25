// Wall time of a test step, for checks of waits and time-outs.
#pragma once

#include <chrono>

using TestClock = std::chrono::steady_clock;

inline long MsSince(TestClock::time_point start)
{
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(TestClock::now() - start).count());
}
