// The count is per process, so a run of a program fails at the same call
// each time it is started on the same machine and input: a test can step N
// through every mutating call of a run.
#include "platfault.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "platfaultini.h"
#include "platini.h"
#include "platmachine.h"

namespace plat {

namespace {

struct Armed {
    std::mutex mutex;
    bool read = false;
    FaultSettings settings;       // of this process: unarmed when Program= names another
    std::atomic<unsigned long> calls{0};
};

Armed& TheArmed()
{
    static Armed armed;
    return armed;
}

bool ThisProgram(const std::string& name)
{
    if (name.empty())
        return true;
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return false;
    exe[n] = '\0';
    const char* slash = std::strrchr(exe, '/');
    return ::strcasecmp(slash ? slash + 1 : exe, name.c_str()) == 0;
}

void ReadLocked(Armed& a)
{
    a.read = true;
    a.settings = FaultSettings();
    a.calls = 0;
    IniFile f;
    if (CurrentMachineIni(f) != 0)
        return;
    const FaultSettings settings = FaultSettingsFromIni(f);
    if (!ThisProgram(settings.program))
        return;
    a.settings = settings;
}

void Say(const std::string& line)
{
    const ssize_t n = ::write(2, line.data(), line.size());
    (void)n;
}

} // namespace

bool MutatingCallFails(CallKind kind)
{
    Armed& a = TheArmed();
    {
        std::lock_guard<std::mutex> lock(a.mutex);
        if (!a.read)
            ReadLocked(a);
    }
    const FaultSettings& s = a.settings;
    if (s.failCall == 0 || (s.onlyOneKind && kind != s.kind))
        return false;
    const unsigned long call = ++a.calls;
    if (call != s.failCall)
        return false;
    if (s.error == kFaultKill) {
        Say("fault: killed at call " + std::to_string(call) + "\n");
        ::raise(SIGKILL);
    }
    Say("fault: call " + std::to_string(call) + " failed with " + (s.error == EIO ? "EIO" : "ENOSPC") + "\n");
    errno = s.error;
    return true;
}

void RearmFaults()
{
    Armed& a = TheArmed();
    std::lock_guard<std::mutex> lock(a.mutex);
    ReadLocked(a);
}

} // namespace plat
