// The fault seam's settings as machine.ini spells them.
#include "platfaultini.h"

#include <cstdlib>

#include "platascii.h"
#include "platini.h"

namespace plat {

namespace {

constexpr const char* kSection = "Faults";

} // namespace

FaultSettings FaultSettingsFromIni(const IniFile& f)
{
    FaultSettings s;
    s.program = f.Get(kSection, "Program");
    // Only EIO and KILL are tested for: other text, ENOSPC included, leaves the struct's default
    // error in place.
    const std::string error = f.Get(kSection, "Error", "ENOSPC");
    if (AsciiEqualNoCase(error, "EIO"))
        s.error = EIO;
    else if (AsciiEqualNoCase(error, "KILL"))
        s.error = kFaultKill;
    const std::string calls = f.Get(kSection, "Calls");
    // Other text leaves onlyOneKind false.
    if (AsciiEqualNoCase(calls, "sync")) {
        s.onlyOneKind = true;
        s.kind = CallKind::Sync;
    } else if (AsciiEqualNoCase(calls, "registry")) {
        s.onlyOneKind = true;
        s.kind = CallKind::Registry;
    }
    // Missing or non-numeric text converts to 0, which means not armed; conversion stops at the
    // first non-digit, so "12x" gives 12.
    s.failCall = std::strtoul(f.Get(kSection, "FailCall").c_str(), nullptr, 10);
    return s;
}

} // namespace plat
