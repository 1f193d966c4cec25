// platrestart.h - the restart of the machine and what waits for it. A
// restart request is recorded as one line of <machine>/reboot.log and
// reported as done; the host is never restarted. Removals and renames at the
// next start are appended, as the system keeps them, to the multi-string
// "PendingFileRenameOperations" of the Session Manager key below: pairs of
// "\??\" + source and a target that is empty for a removal, "\??\" + new
// name for a rename, and "!\??\" + new name for one that replaces an
// existing file.
#pragma once

#include <string>

namespace plat {

constexpr const char* kRebootLogName = "reboot.log";
constexpr const char* kSessionManagerKey = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
constexpr const char* kPendingRenamesValue = "PendingFileRenameOperations";
// The shutdown flags of a restart request.
constexpr unsigned kExitReboot = 0x02;
constexpr unsigned kExitForce = 0x04;

// The shutdown privilege of the calling process: always held here. 0.
int EnableShutdownPrivilege();

// Records the request in reboot.log: 0, or -1 with errno.
int RequestRestart(unsigned flags, unsigned reason);

// Registers path (made absolute against the current directory) for the next
// start: removed when newPath is null or empty, else renamed to newPath.
// 0, or -1 with errno: EINVAL for an empty or UNC path or a pending list that
// is no multi-string, EACCES when machine.ini grants no administrator rights.
int MoveFileAtRestart(const char* path, const char* newPath = nullptr, bool replace = false);

// The next start, for tests: carries out the pending list in order (a file or
// link is removed, a directory only when it is empty; a rename does not
// replace an existing target unless marked so), each failure skipped as the
// system does, then deletes the list. 0, or -1 with errno when the list
// cannot be read or deleted.
int CarryOutPendingRenames();

} // namespace plat
