// The end of every changing operation: the file transaction and the
// database committed together, or both rolled back.
#pragma once

class CcProgress;
class FPMStoredDatabase;
class Transfs;

// Logs "Committing files and database\n", commits the transaction, steps,
// commits the database: result, or FPM_ERR_COMMITFAIL when either fails.
int FPMCommitBoth(Transfs& transfs, FPMStoredDatabase& database, CcProgress* progress, int result);
// Logs "Rolling back files and database\n", rolls back the transaction
// (a failure is logged and gives FPM_ERR_ROLLBACKFAIL), steps, and reloads
// the database (the same): result, or FPM_ERR_ROLLBACKFAIL.
int FPMRollBackBoth(Transfs& transfs, FPMStoredDatabase& database, CcProgress* progress, int result);
