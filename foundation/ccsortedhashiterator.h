// Hash iterators that visit the snapshot in sorted key order.
#pragma once

#include <cstdint>

#include "cchashiterator.h"

// The snapshot is sorted once, at construction; null compares with CompareKeys.
class CcSortedHashIterator : public CcHashIterator {
public:
    CcSortedHashIterator(CcHashTable* table, int32_t flags, CcHashKeyCompare compare);
};

// For tables with C-string keys: keys in strcmp order.
class CcSortedStringHashIterator : public CcSortedHashIterator {
public:
    CcSortedStringHashIterator(CcHashTable* table, int32_t flags)
        : CcSortedHashIterator(table, flags, CompareKeys)
    {
    }
};
