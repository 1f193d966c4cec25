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

int Installation::RunUninstall(CmdLine* /*cmdLine*/)
{
    Log(kPending, "The uninstall run");
    return 118;
}

int Installation::Reboot()
{
    Log(kPending, "Restarting the system");
    return 0;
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

int Installation::ResolveConflicts(FPMResultList* /*results*/, CmdLine* /*cmdLine*/)
{
    Log(kPending, "Resolving package conflicts");
    return 126;
}

void Installation::ServiceCommand(const char* /*serviceSwitch*/, CcPath* /*dir*/)
{
    Log(kPending, "Controlling the service");
}

int Installation::ServiceExecutableExists(const char* /*dir*/)
{
    Log(kPending, "Looking for the service executable");
    return 0;
}

int Installation::CopyTree(const char* /*src*/, const char* /*dst*/, CcProgress* /*progress*/)
{
    Log(kPending, "Copying a directory tree");
    return 111;
}

int Installation::IsNotDriveRoot(CcPath* /*dir*/)
{
    // 0 counts the directory as a drive root, which nothing may remove.
    Log(kPending, "Checking for a drive root");
    return 0;
}

int Installation::RemoveInstalledFiles()
{
    Log(kPending, "Removing the installed files");
    return 118;
}

int Installation::NoPackagesLeft()
{
    Log(kPending, "Checking for packages left");
    return 0;
}
