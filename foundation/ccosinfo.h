// One line about the operating system, and the millisecond tick count.
#pragma once

#include <cstddef>
#include <cstdint>

// Result codes of CcOsDescription.
enum : int {
    CC_OSINFO_UNKNOWN = 5,    // the version cannot be read or the platform is unknown
    CC_OSINFO_ARGUMENT = 6,   // a null buffer or size 0
};

// For example "WinNT 4.00 Service Pack 6 (1381), Intel": the platform name,
// major.minor (two digits), the service-pack text when there is one, the
// build in parentheses when it is not 0, and ", Intel"; cut to fit. 0, 5 or
// 6; the buffer is emptied first.
int CcOsDescription(char* buffer, size_t size);

// Milliseconds from an unspecified start, wrapping at 32 bits.
uint32_t CcTickCount();
