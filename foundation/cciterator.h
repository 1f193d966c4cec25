// Forward iterator over a CcCollection.
#pragma once

#include <cstdint>

#include "ccobject.h"

class CcCollection;

// An attached iterator occupies one slot of its collection's iterator table
// until it is destroyed or attached elsewhere; the collection moves it back
// when the element it stands on is removed.
class CcIterator : public CcObject {
public:
    CcIterator();
    explicit CcIterator(CcCollection* collection);
    ~CcIterator() override;

    CcIterator(const CcIterator&) = delete;
    CcIterator& operator=(const CcIterator& other);

    // Leaves any earlier collection first. Status 5 when the collection has
    // no free slot, the collection's code when it has failed; the iterator
    // then stays detached. Returns the iterator's status.
    int32_t Attach(CcCollection* collection);
    // The next element made by the collection's CopyElement; the previous
    // one is released. Null at the end, when detached or after a failure.
    virtual void* Next();
    void Reset() { m_position = -1; }

    int32_t GetStatus() const { return m_status.Get(); }
    bool IsAttached() const { return m_collection != nullptr; }
    int32_t Position() const { return m_position; }
    CcCollection* Collection() const { return m_collection; }

protected:
    // Steps on and lends the stored pointer at the new position, or null.
    // For iterators that return stored elements instead of copies.
    void* Advance();
    void ReleaseCurrent();

    CcStatus m_status;

private:
    friend class CcCollection;

    void Detach();

    CcCollection* m_collection;
    int32_t m_position;
    int32_t m_slot;
    void* m_current;
};
