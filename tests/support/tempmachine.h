// tempmachine.h - TempMachine, a fresh machine root for one test: made in a
// temporary directory, seeded, named by KVQ_MACHINE while the object lives
// (the previous value comes back afterwards) and removed with everything in
// it. The setters write this machine's machine.ini, so two TempMachines can
// live side by side; Activate() points KVQ_MACHINE at one of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platmachine.h"
#include "platnetdb.h"
#include "platnetif.h"

class TempMachine {
public:
    TempMachine();
    ~TempMachine();
    TempMachine(const TempMachine&) = delete;
    TempMachine& operator=(const TempMachine&) = delete;

    // False when the directory could not be made or seeded.
    bool Ok() const { return ok_; }
    void Activate() const;

    // The host directory of the machine root (realpath).
    const std::string& Root() const { return root_; }
    // The host path of a Windows-form path on this machine ("C:\x" gives
    // <root>/drive_c/x); other paths map as the layer maps them.
    std::string Host(const std::string& winPath) const;

    void SetVersion(int major, int minor, int build = 0);
    void SetFamily(plat::WindowsFamily family);
    void SetServicePack(const std::string& text);
    void SetVersionQueryFails(bool fails);
    void SetAdministrator(bool admin);
    void SetComputerName(const std::string& name);
    void SetUserLocale(const std::string& locale);
    void SetDriveType(char letter, plat::DriveType type);
    // 0 removes the size.
    void SetDriveSize(char letter, uint64_t bytes);
    // Windows form; an empty text clears the override.
    void SetModuleDir(const std::string& winDir);

    // The network seams, all restored when the machine goes: the interface
    // list in place of the host's, and a resolver and tick clock in place
    // of the system's (null restores them).
    void SetInterfaces(const std::vector<plat::NetInterfaceAddress>& list);
    void SetResolver(plat::NetResolver* resolver);
    void SetNetClock(plat::NetClockFn clock);

    // Creates <root>/drive_<letter> so the drive exists.
    void AddDrive(char letter);

private:
    void Set(const char* section, const char* key, const std::string* value);

    std::string root_;
    std::string savedEnv_;
    bool hadEnv_ = false;
    bool ok_ = false;
};
