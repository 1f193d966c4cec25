/*
 * Sorts the base iterator's snapshot by key before any element is visited.
 */
#include "ccsortedhashiterator.h"

CcSortedHashIterator::CcSortedHashIterator(CcHashTable* table, int32_t flags, CcHashKeyCompare compare)
    : CcHashIterator(table, flags)
{
    SortSnapshot(compare);
}
