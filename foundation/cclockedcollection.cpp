/*
 * Guards each collection operation with the collection's own mutex and forwards to the base method
 * of the same name. The base calls are qualified; without that they would call the locked method
 * again without end. The iterator takes the same mutex, so its steps cannot interleave with
 * another thread's inserts and removals.
 */
#include "cclockedcollection.h"

CcLockedCollection::~CcLockedCollection()
{
    // The guard ends with this body, before the base part that holds the mutex is destroyed.
    Guard guard(*this);
    CcCollection::RemoveAll();
}

CcLockedCollection& CcLockedCollection::operator=(const CcLockedCollection& other)
{
    if (&other == this)
        return *this;
    // Both mutexes, the other's first; assignments that cross (a = b while
    // b = a) are the caller's to avoid.
    CcLockedCollection& source = const_cast<CcLockedCollection&>(other);
    Guard sourceGuard(source);
    // Both guards last until the return, so neither collection can change through its locked
    // methods during the copy.
    Guard guard(*this);
    CcCollection::operator=(other);
    return *this;
}

int32_t CcLockedCollection::InsertAt(int32_t index, void* element)
{
    Guard guard(*this);
    return CcCollection::InsertAt(index, element);
}

int32_t CcLockedCollection::Prepend(void* element)
{
    Guard guard(*this);
    return CcCollection::Prepend(element);
}

int32_t CcLockedCollection::Append(void* element)
{
    Guard guard(*this);
    return CcCollection::Append(element);
}

int32_t CcLockedCollection::RemoveFirst()
{
    Guard guard(*this);
    return CcCollection::RemoveFirst();
}

int32_t CcLockedCollection::RemoveLast()
{
    Guard guard(*this);
    return CcCollection::RemoveLast();
}

int32_t CcLockedCollection::RemoveAt(int32_t index)
{
    Guard guard(*this);
    return CcCollection::RemoveAt(index);
}

int32_t CcLockedCollection::RemoveAll()
{
    Guard guard(*this);
    return CcCollection::RemoveAll();
}

// The lock ends on return, so another thread may remove the element before the caller uses the
// pointer. Hold a Guard across the call and the use to prevent that.
void* CcLockedCollection::GetAt(int32_t index)
{
    Guard guard(*this);
    return CcCollection::GetAt(index);
}

// The count can be out of date once returned; a loop over indexes needs a Guard around the whole
// loop.
int32_t CcLockedCollection::Count()
{
    Guard guard(*this);
    return CcCollection::Count();
}

CcLockedCollectionIterator::CcLockedCollectionIterator(CcLockedCollection* collection)
{
    Attach(collection);
}

CcLockedCollectionIterator::~CcLockedCollectionIterator()
{
    // Leaving the collection's iterator table must not race its users.
    if (CcLockedCollection* c = Locked()) {
        CcLockedCollection::Guard guard(*c);
        // Attaching to null detaches while the guard is held; the base destructor then finds no
        // collection and has nothing left to release.
        CcIterator::Attach(nullptr);
    }
}

CcLockedCollection* CcLockedCollectionIterator::Locked() const
{
    // The downcast relies on the attached collection being a CcLockedCollection, as the parameter
    // of Attach demands.
    return static_cast<CcLockedCollection*>(Collection());
}

int32_t CcLockedCollectionIterator::Attach(CcLockedCollection* collection)
{
    if (collection == nullptr)
        return CcIterator::Attach(nullptr);
    CcLockedCollection::Guard guard(*collection);
    return CcIterator::Attach(collection);
}

void CcLockedCollectionIterator::Reset()
{
    CcLockedCollection* c = Locked();
    if (c == nullptr)
        return;
    CcLockedCollection::Guard guard(*c);
    CcIterator::Reset();
}

void* CcLockedCollectionIterator::Next()
{
    CcLockedCollection* c = Locked();
    if (c == nullptr)
        return nullptr;
    CcLockedCollection::Guard guard(*c);
    // Finding the element and copying it happen under one guard, so it cannot be removed in
    // between.
    return CcIterator::Next();
}
