// Hash iterators over a locked table.
#pragma once

#include <cstdint>

#include "cchashiterator.h"

class CcLockedHashTable;

// The snapshot is taken, and each step made, with the table's mutex held;
// between steps the table is free for other threads.
class CcLockedHashIterator : public CcHashIterator {
public:
    CcLockedHashIterator(CcLockedHashTable* table, int32_t flags);

    void* Next();
    const char* NextKey(int32_t* length);

protected:
    // Sorts the snapshot under the same lock when sort is set.
    CcLockedHashIterator(CcLockedHashTable* table, int32_t flags, bool sort, CcHashKeyCompare compare);

private:
    CcLockedHashTable* m_lockedTable;
};

class CcLockedSortedHashIterator : public CcLockedHashIterator {
public:
    CcLockedSortedHashIterator(CcLockedHashTable* table, int32_t flags, CcHashKeyCompare compare)
        : CcLockedHashIterator(table, flags, true, compare)
    {
    }
};
