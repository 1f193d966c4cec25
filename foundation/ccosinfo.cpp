/*
 * Builds the system description piece by piece: it chooses a platform name, formats it with the
 * version in a local line, and adds each piece to the caller's buffer by a bounded append. The
 * tick count comes straight from the platform layer.
 */
#include "ccosinfo.h"

#include <cstdio>

#include "ccbounded.h"
#include "platclock.h"
#include "platsysinfo.h"

int CcOsDescription(char* buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return CC_OSINFO_ARGUMENT;
    // The appends below need a terminated text to start from, and a failed version read then
    // leaves an empty one.
    buffer[0] = '\0';
    plat::WindowsVersion v;
    if (plat::GetWindowsVersion(v) != 0)
        return CC_OSINFO_UNKNOWN;
    const char* name = nullptr;
    std::string servicePack;
    switch (v.family) {
    case plat::WindowsFamily::Win32s:
        name = "Windows3.1 (Win32s)";
        break;
    case plat::WindowsFamily::Win9x:
        // Minor version 0 is Win95 and any other is Win98, so 4.10 reads "Win98 4.10".
        name = v.minor == 0 ? "Win95" : "Win98";
        servicePack = v.servicePack;
        break;
    case plat::WindowsFamily::NT:
        name = "WinNT";
        servicePack = v.servicePack;
        break;
    }
    if (name == nullptr)
        return CC_OSINFO_UNKNOWN;
    char line[256];
    // Two formats, so that a missing service pack leaves no stray space before the build number.
    if (servicePack.empty())
        std::snprintf(line, sizeof line, "%s %ld.%02ld", name, static_cast<long>(v.major),
                      static_cast<long>(v.minor));
    else
        std::snprintf(line, sizeof line, "%s %ld.%02ld %s", name, static_cast<long>(v.major),
                      static_cast<long>(v.minor), servicePack.c_str());
    AppendBounded(buffer, line, size);
    if (v.build != 0) {
        std::snprintf(line, sizeof line, " (%ld)", static_cast<long>(v.build));
        AppendBounded(buffer, line, size);
    }
    AppendBounded(buffer, ", Intel", size);
    return 0;
}

uint32_t CcTickCount()
{
    return plat::TickCount();
}
