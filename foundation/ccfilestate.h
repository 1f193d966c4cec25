// The state of single files: existence, writability, size, equal contents.
#pragma once

#include <cstdint>
#include <cstdio>

// 1 when the path names something (trailing separators ignored), else 0.
int CcFileExists(const char* path);
// 1 when the path can be opened for appending, which creates a missing file;
// else 0. Test only paths that may come into existence.
int CcIsWritable(const char* path);
// Adds the owner's write permission, keeping every other bit: 1, or 0 for an
// empty path, a missing file or a failure.
int CcMakeWritable(const char* path);
// Cuts or extends an existing file to size bytes: 1, or 0 when it cannot be
// opened or resized (a negative size included).
int CcTruncateFile(const char* path, int64_t size);
// 1 when both streams yield the same bytes up to the end of both; 0 for a
// difference, a read error or a null stream.
int CcCompareFiles(FILE* a, FILE* b);
// The same for two files opened "rb"; 0 also for an empty path or a file
// that cannot be opened.
int CcCompareFiles(const char* pathA, const char* pathB);
