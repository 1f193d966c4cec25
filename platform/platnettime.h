// platnettime.h - the wall clock in seconds that the network layer's name
// cache ages its entries by, with a test seam.
#pragma once

#include <cstdint>

namespace plat {

// Seconds since the epoch (time()).
int64_t NetTimeSeconds();
// Test seam: a clock in place of the system's; null restores it.
typedef int64_t (*NetTimeFn)();
void SetNetTimeOverride(NetTimeFn clock);

} // namespace plat
