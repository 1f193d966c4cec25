// kvquorvexd - a stand-in for the product's service executable. The setup
// program only starts it with one switch and waits for it; this one records
// every call and keeps the service's state, so that a test sees what setup
// asked of the service, in which directory and in which order.
//
//   kvquorvexd.exe -install | -remove | -start | -stop
//
// Exit codes: 0 done; 1 refused (the state does not allow it, the registry
// cannot be written, or machine.ini names the switch under [kvquorvexd]
// Fail); 2 anything but one known switch (recorded all the same).
#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platdir.h"
#include "platfile.h"
#include "platini.h"
#include "platmachine.h"
#include "platpath.h"
#include "platsysdirs.h"
#include "servicestate.h"

using namespace kvquorvexd;

namespace {

bool SameText(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

void Record(const std::string& root, const std::string& call)
{
    std::string cwd;
    if (plat::HostCurrentDir(cwd) == 0)
        cwd = plat::ToWindowsPath(cwd);
    else
        cwd = "?";
    FILE* log = plat::FOpenHost(root + "/" + kLogName, "a");
    if (log == nullptr)
        return;
    std::fprintf(log, "%s %s\n", call.c_str(), cwd.c_str());
    std::fclose(log);
}

bool ConfiguredToFail(const std::string& root, const std::string& serviceSwitch)
{
    plat::IniFile settings;
    if (settings.Load(root + "/" + plat::ini::kFileName) != 0)
        return false;
    const std::string list = settings.Get(kSettingsSection, kFailKey);
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        if (SameText(list.substr(start, end - start), serviceSwitch))
            return true;
        start = end + 1;
    }
    return false;
}

// Waits while the hold file names the switch.
void WaitWhileHeld(const std::string& root, const std::string& serviceSwitch)
{
    for (;;) {
        FILE* hold = plat::FOpenHost(root + "/" + kHoldName, "r");
        if (hold == nullptr)
            return;
        char text[32] = {};
        const size_t n = std::fread(text, 1, sizeof text - 1, hold);
        std::fclose(hold);
        std::string held(text, n);
        while (!held.empty() && std::isspace(static_cast<unsigned char>(held.back())))
            held.pop_back();
        if (!SameText(held, serviceSwitch))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The switch's change of state: 0 done, 1 refused.
int Apply(const std::string& serviceSwitch)
{
    const ServiceState state = ReadState();
    if (serviceSwitch == "-install") {
        std::string image;
        if (state.registered || plat::ModuleFileName(image) != 0)
            return 1;
        return Register(image) ? 0 : 1;
    }
    if (serviceSwitch == "-remove")
        return state.registered && Unregister() ? 0 : 1;
    if (serviceSwitch == "-start")
        return state.registered && !state.running && SetRunning(true) ? 0 : 1;
    return state.running && SetRunning(false) ? 0 : 1;  // -stop
}

} // namespace

int main(int argc, char** argv)
{
    std::string root;
    if (plat::MachineRoot(root) != 0) {
        std::fprintf(stderr, "kvquorvexd: no machine root\n");
        return 1;
    }
    std::string call;
    for (int i = 1; i < argc; ++i)
        call += (i > 1 ? " " : "") + std::string(argv[i]);
    Record(root, call);

    std::string serviceSwitch = argc == 2 ? argv[1] : "";
    for (char& c : serviceSwitch)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (serviceSwitch != "-install" && serviceSwitch != "-remove" && serviceSwitch != "-start"
        && serviceSwitch != "-stop")
        return 2;
    WaitWhileHeld(root, serviceSwitch);
    if (ConfiguredToFail(root, serviceSwitch))
        return 1;
    return Apply(serviceSwitch);
}
