// The install worker: the package manager's install calls of the install
// wizard on a thread of its own. The bar's 100, which only the proxy's
// Finish shows, tells the GUI thread that the worker has ended.
#pragma once

#include <cstdint>

#include "threadargs.h"

// Installs the packages of the record (an InstallThreadArgs) in order; each
// call names the required files of every package so far. The exit code is
// the last call's code (0 when every package went in), or FPM_ERR_ABORTED
// when the user's cancel came between two calls or after the last.
uint32_t InstallWorker(void* record);
