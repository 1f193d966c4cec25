// A collection whose every operation runs under its own recursive mutex, and
// its iterator.
#pragma once

#include <cstdint>

#include "cccollection.h"
#include "cciterator.h"
#include "ccmutex.h"

// Each operation is atomic on its own; a sequence of them is not. Like the
// base, it stores the element pointer as given and releases nothing; derived
// lists decide that through CopyElement and DeleteElement.
class CcLockedCollection : public CcCollection, public CcLockable {
public:
    typedef CcScopedLock<CcLockable> Guard;

    explicit CcLockedCollection(int32_t iteratorSlots) : CcCollection(iteratorSlots) {}
    // Empties the collection under the mutex. A derived class whose
    // DeleteElement releases elements must empty it in its own destructor.
    ~CcLockedCollection() override;

    CcLockedCollection(const CcLockedCollection&) = delete;
    CcLockedCollection& operator=(const CcLockedCollection& other);

    int32_t InsertAt(int32_t index, void* element);
    int32_t Prepend(void* element);
    int32_t Append(void* element);
    int32_t RemoveFirst();
    int32_t RemoveLast();
    int32_t RemoveAt(int32_t index);
    int32_t RemoveAll();
    void* GetAt(int32_t index);
    int32_t Count();
};

// Attaches, steps and resets under the collection's mutex.
class CcLockedCollectionIterator : public CcIterator {
public:
    CcLockedCollectionIterator() {}
    explicit CcLockedCollectionIterator(CcLockedCollection* collection);
    ~CcLockedCollectionIterator() override;

    int32_t Attach(CcLockedCollection* collection);
    void Reset();
    // Null when not attached.
    void* Next() override;

private:
    CcLockedCollection* Locked() const;
};
