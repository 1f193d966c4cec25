// Directory listing in the manner of FindFirstFile: a pattern names a
// directory and a wildcard for the names in it ("C:\dir\*").
#pragma once

#include <cstdint>

#include "ccpathtext.h"

enum : uint32_t {
    CC_FILE_ATTRIBUTE_DIRECTORY = 0x10,
    CC_FILE_ATTRIBUTE_NORMAL = 0x80,
};

struct CcFindData {
    uint32_t attributes;
    char fileName[CC_MAX_PATH];
};

typedef struct CcFindState* CcFindHandle;

// The first entry whose name matches the pattern's last component (without
// regard to case; "*" and "*.*" match every name). "." and ".." come first,
// as on the original system, except in a drive's root. The search handle, or
// null when the directory cannot be read or nothing matches.
CcFindHandle CcFindFirstFile(const char* pattern, CcFindData* data);
// Non-zero while there is a further entry (then in data), else 0.
int CcFindNextFile(CcFindHandle handle, CcFindData* data);
// Ends the search: non-zero, or 0 for a null handle.
int CcFindClose(CcFindHandle handle);
// The entry's file name; "" for null.
const char* CcFindDataName(const CcFindData* data);
