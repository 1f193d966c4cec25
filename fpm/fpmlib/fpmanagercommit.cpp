/*
 * Ends an operation by making its file changes and its database change stand or fall together. The
 * database is prepared first, its mark is recorded in the file transaction, and only then is the
 * new database put in place. A failure up to there undoes both sides; a later one is only
 * reported.
 */
#include "fpmanagercommit.h"

#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmprogress.h"
#include "fpmstoreddatabase.h"
#include "fpmtestpoint.h"
#include "transfs.h"

int FPMCommitBoth(Transfs& transfs, FPMStoredDatabase& database, CcProgress* progress, int result,
                  bool* rolledBack)
{
    FPM_LOG("Committing files and database\n");
    TransfsCommitMark mark;
    int rc = database.PrepareCommit(mark);
    if (rc == 0) {
        FPMTestPointReached(FPMTestPoint::DatabaseSynced);
        rc = transfs.RecordCommit(mark);
    }
    if (rc == 0) {
        FPMTestPointReached(FPMTestPoint::CommitRecorded);
        rc = database.PlaceCommit();
    }
    // Catches a failure of any of the three steps, since each runs only while rc is 0.
    if (rc != 0) {
        database.DiscardCommit();
        FPMRollBackBoth(transfs, database, progress, result);
        // Written only here, so the caller must set it to false beforehand.
        if (rolledBack != nullptr)
            *rolledBack = true;
        return FPM_ERR_COMMITFAIL;
    }
    // The point of no return: from here on the new state stands, and what
    // fails is left to the journal and the next call.
    FPMTestPointReached(FPMTestPoint::DatabaseRenamed);
    rc = database.SyncCommit();
    if (rc != 0) {
        FPM_LOG("Database sync failed: %d\n", rc);
        result = FPM_ERR_COMMITFAIL;
    }
    if (transfs.Commit() != 0)
        result = FPM_ERR_COMMITFAIL;
    FPMStep(progress);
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
    // Runs even when the file rollback failed, so one side's failure does not keep the other's
    // changes.
    rc = database.Rollback();
    if (rc != 0) {
        FPM_LOG("Database rollback failed: %d\n", rc);
        result = FPM_ERR_ROLLBACKFAIL;
    }
    return result;
}
