#include "cccollection.h"

#include <cstdlib>

#include "cciterator.h"

namespace {

// Element pointers are stored by value in the array.
constexpr int32_t kPointerSize = static_cast<int32_t>(sizeof(void*));

} // namespace

CcCollection::CcCollection()
    : m_iterators(nullptr), m_iteratorSlots(-1), m_elements(kPointerSize, 1, 2.0f)
{
}

CcCollection::CcCollection(int32_t iteratorSlots)
    : m_iterators(nullptr), m_iteratorSlots(-1), m_elements(kPointerSize, 1, 2.0f)
{
    AllocateSlots(iteratorSlots);
}

CcCollection::~CcCollection()
{
    ReleaseAll();
    std::free(m_iterators);
}

int32_t CcCollection::AllocateSlots(int32_t slots)
{
    m_iteratorSlots = slots;
    if (slots <= 0)
        return CC_OK;
    m_iterators = static_cast<CcIterator**>(std::calloc(static_cast<size_t>(slots), sizeof(CcIterator*)));
    if (m_iterators == nullptr)
        return m_status.Set(CC_ERR_MEMORY);
    return CC_OK;
}

int32_t CcCollection::AttachIterator(CcIterator* iterator)
{
    if (m_iterators == nullptr)
        return -1;
    for (int32_t i = 0; i < m_iteratorSlots; ++i) {
        if (m_iterators[i] == nullptr) {
            m_iterators[i] = iterator;
            return i;
        }
    }
    return -1;
}

void CcCollection::DetachIterator(int32_t slot)
{
    if (m_iterators != nullptr && slot >= 0 && slot < m_iteratorSlots)
        m_iterators[slot] = nullptr;
}

CcCollection& CcCollection::operator=(const CcCollection& other)
{
    Assign(other);
    return *this;
}

void CcCollection::Assign(const CcCollection& other)
{
    if (&other == this)
        return;
    // Unless both are sound, only the other's status is taken over: a failed
    // source passes its code on, a failed target takes the source's.
    if (!other.m_status.IsOk() || !m_status.IsOk()) {
        m_status.Set(other.m_status.Get());
        return;
    }
    std::free(m_iterators);
    m_iterators = nullptr;
    if (AllocateSlots(other.m_iteratorSlots) != CC_OK)
        return;
    RemoveAll();
    for (int32_t i = 0; i < other.Count(); ++i)
        Append(other.GetAt(i));
}

void* CcCollection::CopyElement(void* element)
{
    return element;
}

void CcCollection::DeleteElement(void*)
{
}

int32_t CcCollection::InsertAt(int32_t index, void* element)
{
    if (!m_status.IsOk())
        return m_status.Get();
    if (index < 0 || element == nullptr)
        return CC_ERR_ARGUMENT;
    void* stored = CopyElement(element);
    if (stored == nullptr)
        return m_status.Set(CC_ERR_MEMORY);
    int32_t rc = m_elements.InsertAt(index, &stored);
    if (rc != CC_OK)
        DeleteElement(stored);  // the array could not grow: do not leak the copy
    return rc;
}

int32_t CcCollection::Prepend(void* element)
{
    return InsertAt(0, element);
}

int32_t CcCollection::Append(void* element)
{
    return InsertAt(Count(), element);
}

int32_t CcCollection::SetAt(int32_t index, void* element)
{
    int32_t rc = InsertAt(index, element);
    if (rc == CC_OK && index + 1 < Count())
        rc = RemoveAt(index + 1);
    return rc;
}

// Only an iterator standing on the removed element is moved back, so that
// its next step yields the element that followed.
int32_t CcCollection::RemoveAt(int32_t index)
{
    if (index < 0 || index >= Count() || !m_status.IsOk())
        return CC_ERR_NOTFOUND;
    if (m_iterators != nullptr) {
        for (int32_t i = 0; i < m_iteratorSlots; ++i) {
            CcIterator* it = m_iterators[i];
            if (it != nullptr && it->m_position == index)
                it->m_position = index - 1;
        }
    }
    DeleteElement(*static_cast<void**>(m_elements.GetAt(index)));
    return m_elements.RemoveAt(index);
}

int32_t CcCollection::RemoveFirst()
{
    return RemoveAt(0);
}

int32_t CcCollection::RemoveLast()
{
    return RemoveAt(Count() - 1);
}

// Stops at the first failed removal: a failed list keeps its elements
// instead of looping forever.
int32_t CcCollection::RemoveAll()
{
    while (Count() > 0) {
        int32_t rc = RemoveLast();
        if (rc != CC_OK)
            return rc;
    }
    return CC_OK;
}

void CcCollection::ReleaseAll()
{
    for (int32_t i = Count() - 1; i >= 0; --i)
        DeleteElement(*static_cast<void**>(m_elements.GetAt(i)));
    m_elements.Clear();
}

void* CcCollection::GetAt(int32_t index) const
{
    if (!m_status.IsOk())
        return nullptr;
    void* slot = m_elements.GetAt(index);
    return slot != nullptr ? *static_cast<void**>(slot) : nullptr;
}
