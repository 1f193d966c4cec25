// platfaultini.h - the "Faults" section of machine.ini (platfault.h gives its
// keys) read into settings, apart from the count and the process they arm.
#pragma once

#include <cerrno>
#include <string>

#include "platfault.h"

namespace plat {

class IniFile;

// Error = KILL: the process kills itself in place of the call.
constexpr int kFaultKill = -1;

struct FaultSettings {
    std::string program;          // Program=; empty: every process
    unsigned long failCall = 0;   // FailCall=; 0: not armed
    int error = ENOSPC;           // ENOSPC, EIO or kFaultKill
    bool onlyOneKind = false;     // Calls= names the kind counted
    CallKind kind = CallKind::Change;
};

FaultSettings FaultSettingsFromIni(const IniFile& f);

} // namespace plat
