// A collection that owns copies of one record type: what is appended is
// copied in with the record's copy constructor, and every stored record is
// deleted on removal and with the list.
#pragma once

#include <cstdint>
#include <new>

#include "cccollection.h"

template <typename T>
class FPMOwnedList : public CcCollection {
public:
    explicit FPMOwnedList(int32_t iteratorSlots = 0) : CcCollection(iteratorSlots) {}
    ~FPMOwnedList() override { ReleaseAll(); }

    FPMOwnedList(const FPMOwnedList&) = delete;
    // A deep copy of the other list's records.
    FPMOwnedList& operator=(const FPMOwnedList& other)
    {
        CcCollection::operator=(other);
        return *this;
    }

    void* CopyElement(void* element) override
    {
        return element != nullptr ? new (std::nothrow) T(*static_cast<const T*>(element)) : nullptr;
    }
    void DeleteElement(void* element) override { delete static_cast<T*>(element); }

    // A copy goes to the end; the collection's status code.
    int32_t Append(const T* record) { return CcCollection::Append(const_cast<T*>(record)); }
    // The stored record, lent; null out of range.
    T* GetAt(int32_t index) const { return static_cast<T*>(CcCollection::GetAt(index)); }
};
