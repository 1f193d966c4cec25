/*
 * Keeps a collection ordered by a compare callback: InsertSorted checks state and argument, then
 * InsertBinary searches for the place and inserts there. The search relies on the stored elements
 * already being in the callback's order.
 */
#include "ccsortedcollection.h"

#include <cstring>

int CcStrCompare(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    return std::strcmp(a, b);
}

CcSortedCollection::CcSortedCollection(CcCompareFunc compare, int32_t iteratorSlots)
    : CcCollection(iteratorSlots), m_compare(compare)
{
}

CcSortedCollection::~CcSortedCollection()
{
    ReleaseAll();
}

CcSortedCollection& CcSortedCollection::operator=(const CcSortedCollection& other)
{
    Assign(other);
    // The copied elements are in the other collection's order, so its callback must come along.
    m_compare = other.m_compare;
    return *this;
}

int32_t CcSortedCollection::InsertSorted(void* element)
{
    if (!IsValid())
        return CC_ERR_MEMORY;
    if (!m_status.IsOk())
        return m_status.Get();
    if (element == nullptr)
        return CC_ERR_ARGUMENT;
    return InsertBinary(element);
}

int32_t CcSortedCollection::InsertBinary(void* element)
{
    int32_t low = 0;
    int32_t high = Count() - 1;
    while (high >= low) {
        int32_t middle = low + (high - low) / 2;
        int c = m_compare(static_cast<const char*>(element), static_cast<const char*>(GetAt(middle)));
        if (c < 0) {
            high = middle - 1;
        } else if (c > 0) {
            low = middle + 1;
        } else {
            // In 1, 3, 3, 5 a new 3 meets index 1 first and goes in there.
            low = middle;
            break;
        }
    }
    return InsertAt(low, element);
}
