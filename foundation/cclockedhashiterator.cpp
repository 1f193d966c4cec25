/*
 * Walks a locked hash table, taking its mutex for the snapshot and again for each step. The
 * Deferred argument leaves the snapshot to the constructor body, because the base constructor runs
 * before a guard there could exist.
 */
#include "cclockedhashiterator.h"

#include "cclockedhashtable.h"

CcLockedHashIterator::CcLockedHashIterator(CcLockedHashTable* table, int32_t flags)
    : CcLockedHashIterator(table, flags, false, nullptr)
{
}

CcLockedHashIterator::CcLockedHashIterator(CcLockedHashTable* table, int32_t flags, bool sort,
                                           CcHashKeyCompare compare)
    : CcHashIterator(table, flags, Deferred()), m_lockedTable(table)
{
    if (table == nullptr) {
        TakeSnapshot(); // records the missing table
        return;
    }
    CcLockedHashTable::Guard guard(*table);
    TakeSnapshot();
    // Still under the guard that covered the snapshot, so the table cannot change between the two.
    if (sort)
        SortSnapshot(compare);
}

void* CcLockedHashIterator::Next()
{
    if (m_lockedTable == nullptr)
        return nullptr;
    CcLockedHashTable::Guard guard(*m_lockedTable);
    return CcHashIterator::Next();
}

const char* CcLockedHashIterator::NextKey(int32_t* length)
{
    if (m_lockedTable == nullptr)
        return nullptr;
    CcLockedHashTable::Guard guard(*m_lockedTable);
    return CcHashIterator::NextKey(length);
}
