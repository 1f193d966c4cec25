// Collection with insertion at the place a compare callback chooses.
#pragma once

#include <cstdint>

#include "cccollection.h"

// New element first, stored element second; negative, zero or positive.
using CcCompareFunc = int (*)(const char* element, const char* stored);

// strcmp, or 0 when either string is null.
int CcStrCompare(const char* a, const char* b);

class CcSortedCollection : public CcCollection {
public:
    CcSortedCollection(CcCompareFunc compare, int32_t iteratorSlots);
    ~CcSortedCollection() override;

    CcSortedCollection(const CcSortedCollection&) = delete;
    CcSortedCollection& operator=(const CcSortedCollection& other);

    int32_t InsertSorted(void* element);
    // Goes before the equal element the search meets and after every
    // element that compares smaller.
    int32_t InsertBinary(void* element);

    CcCompareFunc CompareFunc() const { return m_compare; }

private:
    CcCompareFunc m_compare;
};
