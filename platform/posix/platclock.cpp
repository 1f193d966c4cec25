/*
 * Gives a monotonic millisecond count cut to 32 bits, so it wraps after about 49.7 days.
 */
#include "platclock.h"

#include <ctime>

namespace plat {

uint32_t TickCount()
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u +
                  static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

} // namespace plat
