// Opening files for writing with their missing parent directories made.
#pragma once

#include <cstdint>
#include <cstdio>

// Makes the text before each separator ('\' or '/') as a directory, failures
// ignored (the open that follows decides); the last component is never made.
// 6 for a null or empty path, else 0.
int CcMakeParentDirs(const char* path);

// Opens an existing regular file; when that gives nothing and the mode starts
// with 'w' or 'a', makes the parent directories and opens once more. Null for
// an empty path or mode.
FILE* CcFOpenMakeDirs(const char* path, const char* mode);

// OpenFileRetry with the share flag and timeout; when that gives nothing and
// the mode starts with 'w' or 'a', makes the parent directories and tries
// once more. Null for an empty path or mode.
FILE* OpenFileCreatingDirs(const char* path, const char* mode, int shflag, uint32_t timeoutMs);
