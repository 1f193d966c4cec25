// The end of every changing operation: the file transaction and the
// database committed together, or both rolled back.
#pragma once

class CcProgress;
class FPMStoredDatabase;
class Transfs;

// Logs "Committing files and database\n". The database goes first: written
// and synced as kvqfpm.db.tmp, named in the transaction's commit record,
// renamed into place; only then are the files committed, so the files and
// the database always agree. When the database cannot be written, synced or
// renamed, the files are rolled back and the database read again (nothing
// is left to write), and the result is FPM_ERR_COMMITFAIL with rolledBack
// set. After the rename nothing is rolled back: a failure to sync the home
// directory or to finish the files is logged and gives FPM_ERR_COMMITFAIL.
int FPMCommitBoth(Transfs& transfs, FPMStoredDatabase& database, CcProgress* progress, int result,
                  bool* rolledBack = nullptr);
// Logs "Rolling back files and database\n", rolls back the transaction
// (a failure is logged and gives FPM_ERR_ROLLBACKFAIL), steps, and reloads
// the database (the same): result, or FPM_ERR_ROLLBACKFAIL.
int FPMRollBackBoth(Transfs& transfs, FPMStoredDatabase& database, CcProgress* progress, int result);
