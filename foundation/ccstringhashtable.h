// Hash table of C-string values under C-string keys.
#pragma once

#include <cstdint>

#include "cchashtable.h"

// Keys count their terminating NUL (length = strlen + 1). The table owns its
// values: each is copied in with operator new and freed on removal. A null
// value stays null, so inserting one fails the table as out of memory.
class CcStringHashTable : public CcHashTable {
public:
    CcStringHashTable(int32_t bucketCount, float maxLoad) : CcHashTable(bucketCount, maxLoad) {}
    ~CcStringHashTable() override;

    void* CopyElement(void* value) override;
    void DeleteElement(void* value) override;

    int32_t Insert(const char* key, const char* value);
    int32_t Set(const char* key, const char* value);
    int32_t Remove(const char* key);
    const char* Find(const char* key) const;
};
