// The removal worker: the package removals of an uninstall, or of the
// previous version before an install, on a thread of its own.
#pragma once

#include <cstdint>

#include "threadargs.h"

// Removes each name of the record (a RemoveThreadArgs) that the package
// manager finds, in order, until one fails; then sets the done flag. The
// exit code is the last removal's code, 0 when nothing was removed.
uint32_t RemoveWorker(void* record);
