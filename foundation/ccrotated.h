// Opening a log that is moved aside once it grows past a size.
#pragma once

#include <cstdint>
#include <cstdio>

// Suffix of the one older generation kept.
constexpr const char* CC_ROTATED_SUFFIX = ".old";

// When the file is larger than limit bytes it becomes path + ".old" (an older
// one is replaced) and a new file starts; then the path is opened with mode.
// Null for an empty path or mode, when the move fails, or when the open does.
FILE* CcOpenRotated(const char* path, const char* mode, uint64_t limit);
