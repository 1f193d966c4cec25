// The count is per process, so a run of a program fails at the same call
// each time it is started on the same machine and input: a test can step N
// through every mutating call of a run.
#include "platfault.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <strings.h>
#include <unistd.h>

#include "platini.h"
#include "platmachine.h"

namespace plat {

namespace {

constexpr const char* kSection = "Faults";
constexpr int kKill = -1;

struct Armed {
    std::mutex mutex;
    bool read = false;
    unsigned long failCall = 0;   // 0: not armed
    int error = ENOSPC;
    bool onlyOneKind = false;     // Calls= names the kind counted
    CallKind kind = CallKind::Change;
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
    a.failCall = 0;
    a.error = ENOSPC;
    a.onlyOneKind = false;
    a.calls = 0;
    std::string root;
    IniFile f;
    if (MachineRoot(root) != 0 || f.Load(root + "/" + ini::kFileName) != 0)
        return;
    if (!ThisProgram(f.Get(kSection, "Program")))
        return;
    const std::string error = f.Get(kSection, "Error", "ENOSPC");
    if (::strcasecmp(error.c_str(), "EIO") == 0)
        a.error = EIO;
    else if (::strcasecmp(error.c_str(), "KILL") == 0)
        a.error = kKill;
    const std::string calls = f.Get(kSection, "Calls");
    if (::strcasecmp(calls.c_str(), "sync") == 0) {
        a.onlyOneKind = true;
        a.kind = CallKind::Sync;
    } else if (::strcasecmp(calls.c_str(), "registry") == 0) {
        a.onlyOneKind = true;
        a.kind = CallKind::Registry;
    }
    a.failCall = std::strtoul(f.Get(kSection, "FailCall").c_str(), nullptr, 10);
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
    if (a.failCall == 0 || (a.onlyOneKind && kind != a.kind))
        return false;
    const unsigned long call = ++a.calls;
    if (call != a.failCall)
        return false;
    if (a.error == kKill) {
        Say("fault: killed at call " + std::to_string(call) + "\n");
        ::raise(SIGKILL);
    }
    Say("fault: call " + std::to_string(call) + " failed with " + (a.error == EIO ? "EIO" : "ENOSPC") + "\n");
    errno = a.error;
    return true;
}

void RearmFaults()
{
    Armed& a = TheArmed();
    std::lock_guard<std::mutex> lock(a.mutex);
    ReadLocked(a);
}

} // namespace plat
