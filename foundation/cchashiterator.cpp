/*
 * Steps through a hash table over an array of key records filled at construction, so the table may
 * change between steps. One position serves both modes: keys mode hands out the records
 * themselves, values mode looks each key up again in the table. A copied value belongs to the
 * iterator until the next values step or the destructor, which both give it to the table's
 * DeleteElement.
 */
#include "cchashiterator.h"

#include <cstdlib>
#include <new>

#include "cchashtable.h"

namespace {

// qsort takes no context; the comparator of the sort in progress on this
// thread is kept here (saved and restored, so a comparator may sort too).
thread_local CcHashKeyCompare t_compare = nullptr;

int CompareTrampoline(const void* a, const void* b)
{
    return t_compare(static_cast<const CcHashKey*>(a), static_cast<const CcHashKey*>(b));
}

} // namespace

CcHashIterator::CcHashIterator(CcHashTable* table, int32_t flags, Deferred)
    : m_table(table),
      m_keys(nullptr),
      m_size(-1),
      m_flags(flags),
      m_position(-1),
      m_current(nullptr),
      m_currentIsCopy(false)
{
}

CcHashIterator::CcHashIterator(CcHashTable* table, int32_t flags)
    : CcHashIterator(table, flags, Deferred())
{
    TakeSnapshot();
}

CcHashIterator::~CcHashIterator()
{
    ReleaseCurrent();
    // Borrowed long keys point at the table's own bytes, so freeing them here would break the
    // table.
    if (m_keys != nullptr && !Borrowing()) {
        for (int32_t i = 0; i < m_size; ++i)
            m_keys[i].Free();
    }
    delete[] m_keys;
}

void CcHashIterator::TakeSnapshot()
{
    if (m_table == nullptr) {
        m_status.Set(CC_ERR_ARGUMENT);
        return;
    }
    if (m_table->GetStatus() != CC_OK) {
        m_status.Set(m_table->GetStatus());
        return;
    }
    int32_t count = m_table->Count();
    // An empty table is no error: the size stays -1 and the first step returns null.
    if (count == 0)
        return;
    CcHashKey* keys = new (std::nothrow) CcHashKey[count];
    if (keys == nullptr) {
        m_status.Set(CC_ERR_MEMORY);
        return;
    }
    if (m_table->KeysOut(keys, count, Borrowing()) != CC_OK) {
        // KeysOut frees the copies it made before it fails, so only the array is left to delete.
        delete[] keys;
        m_status.Set(CC_ERR_MEMORY);
        return;
    }
    m_keys = keys;
    m_size = count;
    m_position = 0;
}

void CcHashIterator::SortSnapshot(CcHashKeyCompare compare)
{
    if (m_keys == nullptr)
        return;
    CcHashKeyCompare saved = t_compare;
    t_compare = compare != nullptr ? compare : CompareKeys;
    // qsort moves records as raw bytes, which works because an inline key holds no pointer into
    // itself. The position is not touched, so sorting belongs before the first step.
    std::qsort(m_keys, static_cast<size_t>(m_size), sizeof(CcHashKey), CompareTrampoline);
    t_compare = saved;
}

const CcHashKey* CcHashIterator::NextRecord()
{
    if (!m_status.IsOk() || m_keys == nullptr || m_position >= m_size)
        return nullptr;
    return &m_keys[m_position++];
}

void CcHashIterator::ReleaseCurrent()
{
    if (m_currentIsCopy && m_table != nullptr)
        m_table->DeleteElement(m_current);
    m_current = nullptr;
    m_currentIsCopy = false;
}

void* CcHashIterator::NextValue()
{
    // The value returned by the previous step ends here, even when this step finds nothing more.
    ReleaseCurrent();
    while (const CcHashKey* key = NextRecord()) {
        void* stored = m_table->Find(key->Bytes(), key->Length());
        if (stored == nullptr)
            continue; // removed since the snapshot
        if (Borrowing()) {
            m_current = stored;
            return m_current;
        }
        m_current = m_table->CopyElement(stored);
        if (m_current == nullptr) {
            m_status.Set(CC_ERR_MEMORY);
            return nullptr;
        }
        // A table that stores what it is given (objects it owns, say) hands
        // back the stored value itself; releasing that would destroy it.
        m_currentIsCopy = m_current != stored;
        return m_current;
    }
    return nullptr;
}

void* CcHashIterator::Next()
{
    // Keys mode wins when both mode flags are set.
    if ((m_flags & CC_HASH_KEYS) != 0)
        return const_cast<CcHashKey*>(NextRecord());
    if ((m_flags & CC_HASH_VALUES) != 0)
        return NextValue();
    return nullptr;
}

const char* CcHashIterator::NextKey(int32_t* length)
{
    if ((m_flags & CC_HASH_KEYS) == 0)
        return nullptr;
    const CcHashKey* key = NextRecord();
    if (key == nullptr)
        return nullptr;
    if (length != nullptr)
        *length = key->Length();
    return key->Bytes();
}

void CcHashIterator::Reset()
{
    // Rewinds over the same snapshot; an error status stays, and so does the current value until
    // the next values step.
    if (m_keys != nullptr)
        m_position = 0;
}
