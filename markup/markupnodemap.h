// An index of markup nodes by C-string keys.
#pragma once

#include <cstdint>

#include "cchashtable.h"

class MarkupNode;

// Keys count their terminating zero (strlen + 1). The nodes are borrowed:
// the map stores the pointers themselves and releases nothing.
class MarkupNodeMap : public CcHashTable {
public:
    MarkupNodeMap(int32_t bucketCount, float maxLoad) : CcHashTable(bucketCount, maxLoad) {}
    ~MarkupNodeMap() override;

    void* CopyElement(void* value) override;
    void DeleteElement(void* value) override;

    // 0 stored, 1 no memory, 2 bad arguments, 4 key already present (the
    // first entry stays).
    int32_t Insert(const char* key, MarkupNode* node);
    // Inserts or replaces.
    int32_t Set(const char* key, MarkupNode* node);
    // 0 removed, 3 not found.
    int32_t Remove(const char* key);
    MarkupNode* Find(const char* key) const;
};
