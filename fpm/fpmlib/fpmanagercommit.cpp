#include "fpmanagercommit.h"

#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmprogress.h"
#include "fpmstoreddatabase.h"
#include "transfs.h"

int FPMCommitBoth(Transfs& transfs, FPMStoredDatabase& database, CcProgress* progress, int result)
{
    FPM_LOG("Committing files and database\n");
    if (transfs.Commit() != 0)
        result = FPM_ERR_COMMITFAIL;
    FPMStep(progress);
    if (database.Commit() != 0)
        result = FPM_ERR_COMMITFAIL;
    return result;
}

int FPMRollBackBoth(Transfs& transfs, FPMStoredDatabase& database, CcProgress* progress, int result)
{
    FPM_LOG("Rolling back files and database\n");
    int rc = transfs.Rollback();
    if (rc != 0) {
        FPM_LOG("Transfs rollback failed: %d\n", rc);
        result = FPM_ERR_ROLLBACKFAIL;
    }
    FPMStep(progress);
    rc = database.Rollback();
    if (rc != 0) {
        FPM_LOG("Database rollback failed: %d\n", rc);
        result = FPM_ERR_ROLLBACKFAIL;
    }
    return result;
}
