// Recovery of a file transaction whose process died: the package manager's
// transactions journal every step to "kvqfpm.jnl" in its home before making
// it (transfs.h), and every call that takes the lock looks for that journal
// before it loads the database.
#pragma once

#include "ccstring.h"

// The journal path for a manager operation's Transfs; empty when the home
// cannot be had (logged), which makes every step fail.
CcString FPMJournalPath();

// Under the lock: a journal whose sharing lock can be taken belongs to a dead
// process. When kvqfpm.db is the file its commit record names, the commit is
// finished (the kept copies deleted, nothing else changed); otherwise
// kvqfpm.db.tmp goes and the steps are undone, last first, the journal
// shortened after each. Logs "Recovered an interrupted transaction (%s)\n"
// and removes the journal. kvqfpm.db is never written here.
void FPMRecoverTransaction();
