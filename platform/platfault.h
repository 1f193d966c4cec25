// platfault.h - the fault seam of the layer's mutating file calls, for tests.
// machine.ini's section "Faults" arms it for one program:
//   FailCall = N        the Nth mutating call of the process fails (1 first)
//   Error    = ENOSPC | EIO | KILL   how (default ENOSPC); KILL makes the
//                       process kill itself with SIGKILL in place of the call
//   Program  = NAME     only a process whose executable has this file name
//                       (without case); absent: every process
//   Calls    = sync     only the syncs are counted: FailCall=N is the Nth sync
//   Calls    = registry only the registry writes (a hive's rewrite) are
//                       counted: FailCall=N is the Nth of them
// Mutating calls are the creating, writing or truncating opens, writes and
// size changes, directory creation and removal, removals, renames, mode and
// time changes, link creation, syncs and registry writes. The settings are
// read at the process's first mutating call; a fired fault writes one line
// "fault: call N failed with ENOSPC" (or "killed at call N") to stderr.
#pragma once

namespace plat {

enum class CallKind { Change, Sync, Registry };

// Called first by every mutating call: true when this call is to fail
// (errno is then set and the call must return its failure).
bool MutatingCallFails(CallKind kind = CallKind::Change);

// Reads the settings again and restarts the count (tests of the seam).
void RearmFaults();

} // namespace plat
