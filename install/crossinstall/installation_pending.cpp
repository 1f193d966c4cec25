// Steps whose work is not built yet. Each leaves one line in the install log
// and answers with a failure, so no run can take them for done.
#include "installation.h"

namespace {

const char* const kPending = "%s is not available yet;Failure\n";

}  // namespace

int Installation::Reboot()
{
    Log(kPending, "Restarting the system");
    return 0;
}

void Installation::ScheduleRemovalAtReboot()
{
    Log(kPending, "Scheduling the setup files for removal at the next start");
}

int Installation::RemoveOldProgramGroup()
{
    Log(kPending, "Removing the program group");
    return 0;
}

void Installation::RemoveRegistryEntries()
{
    Log(kPending, "Removing the registry entries");
}

void Installation::CreateShortcuts()
{
    Log(kPending, "Creating the program group and its shortcuts");
}

void Installation::WriteUninstallEntry(const char* /*displayName*/, const char* /*command*/, const char* /*icon*/)
{
    Log(kPending, "Writing the uninstall entry");
}
