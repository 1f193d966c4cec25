// platrandom.h - unpredictable bytes from the kernel, for names that others
// must not guess.
#pragma once

#include <cstddef>

namespace plat {

// Fills n bytes: 0, or -1 with errno.
int RandomBytes(void* out, size_t n);

} // namespace plat
