// The operating-system requirement and the administrator-rights probe.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include <cerrno>
#include <cstring>

#include "platregistry.h"
#include "platsysinfo.h"

namespace {

// Creating a key under HKEY_LOCAL_MACHINE needs the rights an install needs.
constexpr const char* kRightsProbeKey = "SYSTEM\\CurrentControlSet\\Control\\Print\\Monitors\\KVTestKey";

} // namespace

// Returns 1 when the system passes and 0 otherwise. The answer starts at 0, so a version that
// cannot be read counts as a failure.
int Installation::CheckWindowsVersion()
{
    Log("Checking system requirements;");
    m_osName = "Windows";
    int passes = 0;
    plat::WindowsVersion version;
    if (plat::GetWindowsVersion(version) == 0) {
        // Only major version 4 is judged by its service pack: 4 with "service pack 2" fails in any
        // letter case, while 10 passes whatever its pack and 3 fails.
        if (version.major == 4) {
            const char* servicePack = version.servicePack.c_str();
            if (qstricmp(servicePack, "Service Pack 1") == 0 || qstricmp(servicePack, "Service Pack 2") == 0) {
                Log("The system must be upgraded to at least SP3;");
            } else {
                Log("The system has at least Windows NT with SP3;");
                passes = 1;
            }
        } else if (version.major > 4) {
            Log("The system has at least Windows 2000;");
            passes = 1;
        } else {
            Log("The OS must be at least Windows NT 4.0 with SP3;");
        }
    }
    // The messages above carry no newline; this one ends the entry, and is the only result logged
    // when the version query fails.
    Log(passes ? "Success\n" : "Failure\n");
    return passes;
}

// Tries the write itself rather than asking about the account. A 0 has two causes, which
// m_rightsProbeFailed tells apart.
int Installation::HasAdminRights()
{
    plat::RegKey machine(plat::RegRoot::LocalMachine);
    plat::RegKey probe;
    const plat::RegStatus status = machine.Create(kRightsProbeKey, probe);
    // Must come before the general test below, which would report this status as missing rights.
    if (status == plat::RegStatus::IoError) {
        // A registry that cannot be written says nothing about the rights.
        Log("Unable to write HKEY_LOCAL_MACHINE\\%s: %s\n", kRightsProbeKey, std::strerror(errno));
        m_rightsProbeFailed = 1;
        return 0;
    }
    if (status != plat::RegStatus::Ok) {
        Log("User has insufficient rights to continue install.\n"
            "You must have administrator or root privileges to install.\n");
        return 0;
    }
    Log("User has sufficient permissions for the install;");
    // The creation has already settled the answer, so the outcome of this cleanup does not alter
    // it.
    machine.DeleteKey(kRightsProbeKey);
    return 1;
}
