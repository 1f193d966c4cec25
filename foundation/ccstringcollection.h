// Collection that owns C-heap copies of C strings.
#pragma once

#include <cstdint>

#include "ccsortedcollection.h"

// Sorted by CcStrCompare when InsertSorted is used; has no iterator table,
// so walk it with Count and GetAt.
class CcStringCollection : public CcSortedCollection {
public:
    CcStringCollection();
    ~CcStringCollection() override;

    CcStringCollection(const CcStringCollection&) = delete;
    CcStringCollection& operator=(const CcStringCollection& other);

    void* CopyElement(void* element) override;
    void DeleteElement(void* element) override;

    int32_t Add(const char* text);
    int32_t AddElement(const char* text);

    // Each stores a copy of the text.
    int32_t InsertAt(int32_t index, const char* text);
    int32_t SetAt(int32_t index, const char* text);
    int32_t Prepend(const char* text);
    int32_t Append(const char* text);
    int32_t InsertSorted(const char* text);
    int32_t InsertBinary(const char* text);

    // The stored string, lent, or null.
    const char* GetAt(int32_t index) const;

    // Index of the first equal string; -1 when none, and for null or "".
    int32_t Find(const char* text) const;
    int32_t FindNoCase(const char* text) const;
    // Keeps the first of equal strings; returns the count that remains.
    int32_t RemoveDuplicates();

private:
    int32_t FindWith(const char* text, int (*compare)(const char*, const char*)) const;
};
