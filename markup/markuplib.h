// Library-wide calls of the markup library.
#pragma once

#include <cstdint>

// The library's version record: size must be 20 (five 32-bit words).
struct MarkupVersion {
    int32_t size;
    int32_t major;
    int32_t minor;
    int32_t build;
    int32_t revision;
};

// The use counter, guarded by its process-wide mutex; Release stops at 0.
void MarkupAcquire();
void MarkupRelease();
// Fills the record with 2, 0, 1696 and 2 when its size is 20: 0, or -1
// (nothing written) for a null record or another size.
int MarkupGetVersion(MarkupVersion* record);
