// platclock.h - the system's millisecond tick count.
#pragma once

#include <cstdint>

namespace plat {

// Milliseconds since an unspecified start (the monotonic clock), wrapping at
// 32 bits as the Windows tick count does.
uint32_t TickCount();

} // namespace plat
