// Control of the product's service through its own executable's switches.
#include "installation.h"

#include <QtCore/QByteArrayAlgorithms>

#include "ccprocess.h"
#include "platregistry.h"
#include "treepath.h"

namespace {

const char* const kServiceExecutable = "kvquorvexd.exe";
// Where the system keeps the service's registration.
const char* const kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\kvquorvexd";

// The switch as the executable is given it, or null for one it has none of.
const char* ServiceSwitch(const char* requested)
{
    static const char* const kSwitches[] = {"-install", "-remove", "-start", "-stop"};
    for (const char* known : kSwitches) {
        if (requested != nullptr && qstricmp(requested, known) == 0)
            return known;
    }
    return nullptr;
}

} // namespace

void Installation::ServiceCommand(const char* serviceSwitch, CcPath* dir)
{
    if (serviceSwitch != nullptr && qstricmp(serviceSwitch, "-restart") == 0) {
        ServiceCommand("-start", dir);
        return;
    }
    const char* known = ServiceSwitch(serviceSwitch);
    if (known == nullptr)
        return;
    // The child starts in dir; ours stays where it is. Without the directory
    // nothing runs: a program of that name elsewhere is not the product's.
    if (dir == nullptr || dir->Length() == 0) {
        Log("The service command %s was not run: no directory was given.\n", known);
        return;
    }
    if (!dir->IsDirectory() || !ServiceExecutableExists(dir->FullPath())) {
        Log("The service command %s was not run: %s holds no %s.\n", known, dir->FullPath(), kServiceExecutable);
        return;
    }
    CcString commandLine;
    commandLine.Format(".\\%s %s", kServiceExecutable, known);
    // The service reports through its own log; its exit code tells nothing
    // the next step depends on.
    CcRunProcessInDir(commandLine.GetBuffer(), 1, dir->FullPath());
}

int Installation::ServiceExecutableExists(const char* dir)
{
    if (dir == nullptr || *dir == '\0')
        return 0;
    return JoinEntry(dir, kServiceExecutable).IsFile() ? 1 : 0;
}

int Installation::IsServiceRegistered()
{
    plat::RegKey key;
    return plat::RegKey(plat::RegRoot::LocalMachine).Open(kServiceKey, key) == plat::RegStatus::Ok ? 1 : 0;
}

void Installation::RestoreService(CcPath* dir)
{
    // The product's steps register and start the service. A run that found
    // a package in place ran none of its steps, and the package manager runs
    // them after its commit: a run killed between the two left the service
    // unregistered, or registered and never started.
    if (dir == nullptr || !ServiceExecutableExists(dir->FullPath()))
        return;
    if (!IsServiceRegistered()) {
        Log("Registering and starting the service again.\n");
        ServiceCommand("-install", dir);
        ServiceCommand("-start", dir);
    } else if (m_rollback.packageInPlace) {
        Log("Starting the service again.\n");
        ServiceCommand("-start", dir);
    }
}
