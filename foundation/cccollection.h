// Ordered list of element pointers; derived lists decide what is stored.
#pragma once

#include <cstdint>

#include "ccarray.h"
#include "ccobject.h"

class CcIterator;

// CopyElement turns what a caller passes into what is stored, DeleteElement
// releases what is stored; the base stores the caller's pointer as given and
// never frees it. Iterators register in a fixed table of slots so that a
// removal can adjust them.
class CcCollection : public CcObject {
public:
    CcCollection();
    explicit CcCollection(int32_t iteratorSlots);
    ~CcCollection() override;

    CcCollection(const CcCollection&) = delete;
    CcCollection& operator=(const CcCollection& other);
    // Only while no iterator is attached to this collection.
    void Assign(const CcCollection& other);

    virtual void* CopyElement(void* element);
    virtual void DeleteElement(void* element);

    int32_t InsertAt(int32_t index, void* element);
    int32_t Prepend(void* element);
    int32_t Append(void* element);
    // Replaces the element at the index; at or beyond the count it appends.
    int32_t SetAt(int32_t index, void* element);
    int32_t RemoveAt(int32_t index);
    int32_t RemoveFirst();
    int32_t RemoveLast();
    int32_t RemoveAll();

    int32_t Count() const { return m_elements.Count(); }
    int32_t Length() const { return m_elements.Count(); }
    // The stored pointer, lent.
    void* GetAt(int32_t index) const;

    int32_t GetStatus() const { return m_status.Get(); }
    bool IsOk() const { return m_status.IsOk(); }
    int32_t IteratorSlots() const { return m_iteratorSlots; }

protected:
    // For destructors: hands every element to DeleteElement whatever the
    // status, so a list that failed an insertion still frees what it holds.
    // Each owning class calls it in its own destructor, where its own
    // DeleteElement is still the one that runs.
    void ReleaseAll();

    CcStatus m_status;

private:
    friend class CcIterator;

    int32_t AllocateSlots(int32_t slots);
    int32_t AttachIterator(CcIterator* iterator);
    void DetachIterator(int32_t slot);

    CcIterator** m_iterators;
    int32_t m_iteratorSlots;
    CcArray m_elements;
};
