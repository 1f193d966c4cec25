// Test seam: named moments of a changing call, at which the kill tests stop
// the process. No hook is set outside those tests; each moment then costs
// one test of a null pointer.
#pragma once

enum class FPMTestPoint {
    JournalRecord,     // a step's record is in the journal, its change not yet made
    DatabaseSynced,    // kvqfpm.db.tmp is written and synced
    CommitRecorded,    // the commit record is in the journal, the rename not yet made
    DatabaseRenamed,   // kvqfpm.db.tmp has become kvqfpm.db
    KeptCopyDeleted,   // one finishing entry of the commit replayed
    RecoveryEntry,     // one entry of a found journal replayed, the journal not yet shortened
    RollbackEntry,     // one entry of a rollback in the process replayed, the journal shortened
};

using FPMTestHook = void (*)(FPMTestPoint point);

// Null removes the hook.
void FPMSetTestHook(FPMTestHook hook);
void FPMTestPointReached(FPMTestPoint point);
