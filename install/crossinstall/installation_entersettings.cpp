// The settings of an install taken from the command line: the machine name
// (-m), the port (-p) and the target directory (-d).
#include "installation.h"

#include <cstdlib>

#include "cmdline.h"
#include "driveroot.h"
#include "fpmapi.h"
#include "samedirectory.h"

namespace {

constexpr int kDefaultPort = 8000;
const char* const kProgramFilesKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
const char* const kProductDirName = "KV Quorvane";

// The value of option, or null when it is not given.
const char* OptionValue(CmdLine* cmdLine, const char* option)
{
    const int index = Installation::FindInCmdLine(cmdLine, option);
    return index >= 0 ? cmdLine->GetArg(index) : nullptr;
}

// The leading decimal integer of text, with its sign; 0 without digits.
// Anything beyond the port range stays beyond it.
long LeadingInteger(const char* text)
{
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return end == text ? 0 : value;
}

} // namespace

int Installation::EnterSettings(CmdLine* cmdLine)
{
    SetMachineNameFromCmdLine(cmdLine);
    int result = SetPortFromCmdLine(cmdLine);
    if (result != kInstallSuccess)
        return result;
    // Without a target nothing may be installed: every path would be
    // relative to the current directory.
    result = SetTargetDirectory(cmdLine);
    if (result != kInstallSuccess)
        return result;
    // A directory on a drive that does not exist could never be made.
    const CcString target(GetTargetDirectory());
    if (CheckTargetDrive(target.GetBuffer()) != kInstallSuccess) {
        Log("The drive of %s does not exist.\n", target.GetBuffer());
        return kInvalidTargetDrive;
    }
    if (!m_paths.targetDirectory.Exists()) {
        m_rollback.changed = 1;
        m_paths.targetDirectory.MakeDirs();
    }
    return result;
}

void Installation::SetMachineNameFromCmdLine(CmdLine* cmdLine)
{
    const char* given = OptionValue(cmdLine, "m");
    if (given == nullptr)
        given = "";
    if (SetMachineName(given))
        Log("Using the default machine name, %s.\n", GetMachineName());
    else
        Log("%s is an invalid machine name. Using default, %s.\n", given, GetMachineName());
}

int Installation::SetPortFromCmdLine(CmdLine* cmdLine)
{
    if (FindInCmdLine(cmdLine, "p") < 0) {
        if ((m_runSettings.upgrade && m_runSettings.keepSettings) || m_runSettings.mustUseFPMRoot) {
            ReadPreviousPort();
            m_runSettings.port = m_previous.port;
        } else {
            m_runSettings.port = m_previous.installedPort > 0 ? m_previous.installedPort : kDefaultPort;
        }
        Log("Using port number, %d.\n", m_runSettings.port);
        return kInstallSuccess;
    }
    const char* value = OptionValue(cmdLine, "p");
    const long requested = LeadingInteger(value != nullptr ? value : "");
    if (requested <= 0 || requested > 65535) {
        m_runSettings.port = kDefaultPort;
        Log("Invalid port number.  Using port number, %d.\n", m_runSettings.port);
        return kPortOutOfRange;
    }
    if (!CheckPort(static_cast<int>(requested))) {
        // A free well-known port is refused in a silent run: nobody is
        // there to confirm it.
        if (m_runSettings.wellKnownPort && m_runSettings.port >= 1 && m_runSettings.port <= 1024) {
            Log("Port %d is a well-known port.  Installation cannot proceed.\n", m_runSettings.port);
            return kInstallFailPortNumber;
        }
        Log("All ports are in use.  Installation cannot proceed.\n");
        return kInstallFailAllPortsInUseErr;
    }
    Log("Using port number, %d.\n", m_runSettings.port);
    return kInstallSuccess;
}

int Installation::SetTargetDirectory(CmdLine* cmdLine)
{
    if ((m_runSettings.upgrade && m_runSettings.bFPMUpgrade && m_runSettings.keepSettings)
        || m_runSettings.mustUseFPMRoot) {
        Log("Must use previous FPM directory as target install directory.\n");
        CcString root;
        const int code = FPM::GetRegistryValue("QVXROOT", &root);
        if (code != FPM_ERR_OK) {
            SetFPMErrorMessage(code);
            return kInstallFailTargetdir;
        }
        if (!TargetIsUsable(root.GetBuffer()))
            return kInstallFailTargetdir;
        m_paths.targetDirectory = WithoutTrailingSeparator(root.GetBuffer());
        return kInstallSuccess;
    }
    const char* given = OptionValue(cmdLine, "d");
    if (given == nullptr) {
        if (m_runSettings.upgrade) {
            if (!TargetIsUsable(m_previous.targetDirectory.FullPath()))
                return kInstallFailTargetdir;
            m_paths.targetDirectory = m_previous.targetDirectory;
            return kInstallSuccess;
        }
        char programFiles[2048];
        // Without the program-files folder the default would be the root
        // of the host's file system.
        if (!ReadRegistryString(plat::RegRoot::LocalMachine, kProgramFilesKey, "ProgramFilesDir", programFiles,
                                sizeof programFiles)
            || programFiles[0] == '\0') {
            Log("The program files folder is not known: no target directory.\n");
            return kInstallFailTargetdir;
        }
        m_paths.targetDirectory = programFiles;
        m_paths.targetDirectory.Append(kProductDirName);
    } else {
        // As typed: a relative path is refused, not made full against the
        // current directory.
        if (!TargetIsUsable(given))
            return kInstallFailTargetdir;
        m_paths.targetDirectory = WithoutTrailingSeparator(given);
    }
    if (!TargetIsUsable(m_paths.targetDirectory.FullPath()))
        return kInstallFailTargetdir;
    Log("Setting the Target Directory to %s.\n", m_paths.targetDirectory.FullPath());
    return kInstallSuccess;
}

bool Installation::TargetIsUsable(const char* dir)
{
    const char* reason = UnusableTargetReason(dir);
    if (reason == nullptr)
        return true;
    Log("The target directory %s cannot be used: %s.\n", dir != nullptr ? dir : "", reason);
    return false;
}
