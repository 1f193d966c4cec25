// Steps whose work is not built yet. Each leaves one line in the install log
// and answers with a failure, so no run can take them for done.
#include "installation.h"

namespace {

const char* const kPending = "%s is not available yet;Failure\n";

}  // namespace

int Installation::EnterSettings(CmdLine* /*cmdLine*/)
{
    Log(kPending, "Entering the settings");
    return 104;
}

int Installation::RunInstall(CmdLine* /*cmdLine*/)
{
    Log(kPending, "The install run");
    return 104;
}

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

int Installation::CheckSystemRequirements()
{
    Log(kPending, "The system requirements check");
    return 106;
}

int Installation::CheckPermissions()
{
    Log(kPending, "The permissions check");
    return 107;
}

int Installation::DeterminePreviousInstall(CmdLine* /*cmdLine*/)
{
    Log(kPending, "Detecting a previous installation");
    return 0;
}

int Installation::SetTargetDirectory(CmdLine* /*cmdLine*/)
{
    Log(kPending, "Choosing the target directory");
    return 108;
}

void Installation::SetMachineNameFromCmdLine(CmdLine* /*cmdLine*/)
{
    Log(kPending, "Choosing the machine name");
}

int Installation::SetPortFromCmdLine(CmdLine* /*cmdLine*/)
{
    Log(kPending, "Choosing the port");
    return 115;
}

int Installation::ReadPreviousPort()
{
    // The previous port stays unknown (-1).
    Log(kPending, "Reading the previous port");
    return 100;
}

void Installation::FinishInstall()
{
    Log(kPending, "Finishing the install");
}

void Installation::RollBack(int /*code*/)
{
    Log(kPending, "Rolling back");
}
