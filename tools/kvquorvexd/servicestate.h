// servicestate.h - what the stand-in service keeps between its runs: whether
// it is registered and whether it runs. The registration is the service's
// key in the machine's registry (as the system's service control keeps it),
// with the executable's path and its running flag.
#pragma once

#include <string>

namespace kvquorvexd {

// Every call appends "<switch> <current directory>" to this file at the
// machine root, which no install or uninstall touches.
constexpr const char* kLogName = "kvquorvexd.log";
// machine.ini [kvquorvexd] Fail: the switches (";"-separated, any case) that
// are refused with exit code 1.
constexpr const char* kSettingsSection = "kvquorvexd";
constexpr const char* kFailKey = "Fail";
// While this file at the machine root exists and holds a switch, a call with
// that switch waits once it is recorded: a test holds the package step that
// runs it until the test has done what it does meanwhile.
constexpr const char* kHoldName = "kvquorvexd.hold";

constexpr const char* kServiceKey = "SYSTEM\\CurrentControlSet\\Services\\kvquorvexd";
constexpr const char* kImagePath = "ImagePath";   // the executable, Windows form
constexpr const char* kRunning = "Running";       // dword, 1 while started

struct ServiceState {
    bool registered = false;
    bool running = false;
};

// "unregistered", "stopped" or "running".
inline const char* StateName(const ServiceState& state)
{
    return !state.registered ? "unregistered" : state.running ? "running" : "stopped";
}

// The state as the registry holds it; nothing registered when the key is absent.
ServiceState ReadState();
// Registers the service with the executable's path, not running. True when written.
bool Register(const std::string& imagePath);
// Removes the registration (a running service stops with it).
bool Unregister();
bool SetRunning(bool running);

} // namespace kvquorvexd
