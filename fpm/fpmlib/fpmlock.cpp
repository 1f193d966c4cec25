#include "fpmlock.h"

#include "cclockfile.h"
#include "ccstring.h"
#include "fpmcodes.h"
#include "fpmconfig.h"

int FPMLock()
{
    CcString path;
    if (FPMHomePath(FPM_LOCK_FILE, &path) != FPM_ERR_OK)
        return FPM_ERR_INTERNAL;  // logged by FPMHomePath
    if (LockFileAcquire(path.GetBuffer(), FPM_LOCK_TIMEOUT_MS) != 1) {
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
