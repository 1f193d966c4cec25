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
// process. When kvqfpm.db is the file its commit records name (by length and
// digest, or in a journal of an earlier program by device and inode), the
// commit is finished (the kept copies deleted, nothing else changed);
// otherwise the commit records are cut off and the steps undone, last first,
// the journal shortened after each. Either way kvqfpm.db.tmp goes. Logs
// "Recovered an interrupted transaction (%s)\n" and removes the journal.
// A database that cannot be read to judge keeps the journal for a later call
// (FPM_ERR_IO logged). kvqfpm.db is never written here.
void FPMRecoverTransaction();
