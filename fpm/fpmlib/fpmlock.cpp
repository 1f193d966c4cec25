/*
 * Each call works the path out anew and keeps no handle here, so the lock file's path alone ties
 * FPMUnlock to the lock that FPMLock took.
 */
#include "fpmlock.h"

#include <cstring>

#include "cclockfile.h"
#include "ccstring.h"
#include "fpmcodes.h"
#include "fpmconfig.h"

int FPMLock()
{
    CcString path;
    if (FPMHomePath(FPM_LOCK_FILE, &path) != FPM_ERR_OK)
        return FPM_ERR_INTERNAL;  // logged by FPMHomePath
    // Stays 0 when the wait merely ran out; the return code is the same either way, only the log
    // differs.
    int error = 0;
    if (LockFileAcquire(path.GetBuffer(), FPM_LOCK_TIMEOUT_MS, &error) != 1) {
        // Still FPM_ERR_BUSY for the caller, but not a wait that could end.
        if (error != 0)
            FPM_LOG("Lock file %s cannot be created: %s\n", path.GetBuffer(), std::strerror(error));
        FPM_LOG("FPM_ERR_BUSY");
        return FPM_ERR_BUSY;
    }
    return FPM_ERR_OK;
}

int FPMUnlock()
{
    CcString path;
    if (FPMHomePath(FPM_LOCK_FILE, &path) != FPM_ERR_OK)
        return FPM_ERR_INTERNAL;
    if (LockFileRelease(path.GetBuffer()) != 1) {
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
    return FPM_ERR_OK;
}
