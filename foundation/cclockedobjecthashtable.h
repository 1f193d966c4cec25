// Locked table that owns CcObject values under C-string keys.
#pragma once

#include <cstdint>

#include "cclockedhashtable.h"

// Keys count their NUL. Stored objects belong to the table and are deleted
// through their virtual destructor when removed or replaced. Values are not
// copied, so a second table cannot share them: assignment is refused.
class CcLockedObjectHashTable : public CcLockedHashTable {
public:
    CcLockedObjectHashTable(int32_t bucketCount, float maxLoad) : CcLockedHashTable(bucketCount, maxLoad) {}
    ~CcLockedObjectHashTable() override;

    CcLockedObjectHashTable& operator=(const CcLockedObjectHashTable&) = delete;

    void DeleteElement(void* value) override;

    // Store a new CcString made from the text (null gives an empty string).
    int32_t InsertString(const char* key, const char* text);
    int32_t SetString(const char* key, const char* text);
    int32_t Remove(const char* key);
    CcObject* Find(const char* key);

private:
    // Stores a new string made from the text, replacing or not.
    int32_t StoreString(const char* key, const char* text, bool replace);
};
