// C-string table whose keys compare without regard to case.
#pragma once

#include <cstdint>

#include "ccstring.h"
#include "ccstringhashtable.h"

// Every key is lower-cased in a scratch string first and stored without its
// NUL. The scratch string makes the table unsafe for concurrent use even for
// finds; its users lock around it.
class CcNoCaseStringHashTable : public CcStringHashTable {
public:
    CcNoCaseStringHashTable(int32_t bucketCount, float maxLoad) : CcStringHashTable(bucketCount, maxLoad) {}

    int32_t Insert(const char* key, const char* value);
    int32_t Set(const char* key, const char* value);
    int32_t Remove(const char* key);
    const char* Find(const char* key);

private:
    // Lower-cases the key into the scratch string: 0, the status when it is
    // not 0, 2 for a null key, or 1.
    int32_t LowerKey(const char* key);
    int32_t ScratchLength() const { return static_cast<int32_t>(m_scratch.Length()); }

    CcString m_scratch;
};
