/*
 * Steps through a collection by position and hands out a copy of each element, kept in m_current
 * until the next step or a detach releases it. Attach takes a slot and puts the position at -1,
 * before the first element; -2 marks the detached state. Next, Advance and assignment do nothing
 * once m_status holds a failure.
 */
#include "cciterator.h"

#include "cccollection.h"

CcIterator::CcIterator()
    : m_collection(nullptr), m_position(-2), m_slot(-1), m_current(nullptr)
{
}

CcIterator::CcIterator(CcCollection* collection)
    : m_collection(nullptr), m_position(-2), m_slot(-1), m_current(nullptr)
{
    Attach(collection);
}

// A detached iterator has no collection to release through; an attached
// one frees its slot whatever its status, so the table never keeps a
// pointer to a dead iterator.
CcIterator::~CcIterator()
{
    Detach();
}

void CcIterator::ReleaseCurrent()
{
    if (m_current != nullptr && m_collection != nullptr)
        m_collection->DeleteElement(m_current);
    m_current = nullptr;
}

void CcIterator::Detach()
{
    // Comes first because deleting the copy needs m_collection, which is cleared below.
    ReleaseCurrent();
    if (m_collection != nullptr)
        m_collection->DetachIterator(m_slot);
    m_collection = nullptr;
    m_position = -2;
    m_slot = -1;
}

int32_t CcIterator::Attach(CcCollection* collection)
{
    Detach();
    if (collection == nullptr)
        return m_status.Set(CC_ERR_ARGUMENT);
    if (!collection->IsOk())
        return m_status.Set(collection->GetStatus());
    int32_t slot = collection->AttachIterator(this);
    if (slot < 0)
        return m_status.Set(CC_ERR_NOSLOT);
    // Filled in only after a slot is granted, so a refused attach keeps the detached values left
    // by Detach.
    m_collection = collection;
    m_slot = slot;
    m_position = -1;
    return m_status.Get();
}

CcIterator& CcIterator::operator=(const CcIterator& other)
{
    if (&other == this || !m_status.IsOk())
        return *this;
    if (!other.m_status.IsOk()) {
        m_status.Set(other.m_status.Get());
        return *this;
    }
    if (other.m_collection == nullptr) {
        m_status.Set(CC_ERR_ARGUMENT);
        return *this;
    }
    // Attach sets the position to -1, so the other's is copied afterwards: with the other at 2,
    // the next step here goes to 3.
    if (Attach(other.m_collection) == CC_OK)
        m_position = other.m_position;
    return *this;
}

void* CcIterator::Advance()
{
    if (!m_status.IsOk() || m_collection == nullptr)
        return nullptr;
    // With 3 elements the steps reach 0, 1 and 2; the step to 3 gives null.
    ++m_position;
    if (m_position >= m_collection->Count())
        return nullptr;
    return m_collection->GetAt(m_position);
}

void* CcIterator::Next()
{
    if (!m_status.IsOk())
        return nullptr;
    ReleaseCurrent();
    void* stored = Advance();
    if (stored == nullptr)
        return nullptr;
    m_current = m_collection->CopyElement(stored);
    return m_current;
}
