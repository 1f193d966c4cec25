// The package manager's cross-process lock: "kvqfpm.lck" in its home
// directory, held open with all sharing denied, so that other processes and
// other threads of this one wait alike.
#pragma once

#include <cstdint>

constexpr uint32_t FPM_LOCK_TIMEOUT_MS = 30000;

// 0, FPM_ERR_BUSY when the lock was not obtained within the timeout (logged
// as "FPM_ERR_BUSY" without a line end), or FPM_ERR_INTERNAL. A lock file
// that cannot be created at all gives FPM_ERR_BUSY at once, its reason
// logged on a line of its own before "FPM_ERR_BUSY".
int FPMLock();
// 0, or FPM_ERR_INTERNAL (logged) when this process holds no such lock.
int FPMUnlock();
