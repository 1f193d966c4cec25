/*
 * Keeps elements as raw bytes in one malloc block. InsertAt and Swap first call Reserve, which
 * creates the block or has Grow replace it, so that a slot at position count exists before bytes
 * move. A replaced block invalidates addresses taken from GetAt. Removing and clearing only lower
 * the count; the block is released by the destructor, Grow or Assign.
 */
#include "ccarray.h"

#include <cstdlib>
#include <cstring>

#include "ccobject.h"

namespace {

// Bytes for n elements, or 0 when that does not fit the address space.
size_t BlockBytes(int32_t count, int32_t elementSize)
{
    if (count < 0 || elementSize < 0)
        return 0;
    return static_cast<size_t>(count) * static_cast<size_t>(elementSize);
}

} // namespace

CcArray::CcArray(int32_t elementSize, int32_t initialCapacity, float growth)
    : m_data(nullptr), m_elementSize(elementSize), m_growth(growth),
      m_capacity(initialCapacity), m_count(0)
{
}

CcArray::~CcArray()
{
    std::free(m_data);
}

char* CcArray::Slot(int32_t index) const
{
    return m_data + static_cast<size_t>(index) * static_cast<size_t>(m_elementSize);
}

void* CcArray::GetAt(int32_t index) const
{
    if (m_data == nullptr || index < 0 || index >= m_count)
        return nullptr;
    return Slot(index);
}

// The growth is computed in single precision, as the capacities of existing
// tables depend on it: a factor that would not enlarge the block adds one.
int32_t CcArray::Grow()
{
    float x = static_cast<float>(m_capacity) * m_growth;
    // The negated test also refuses NaN. As a float the literal is 2147483648, so a value below it
    // can be cast without passing the int32_t maximum.
    if (!(x < 2147483647.0f))
        return CC_ERR_MEMORY;
    int32_t capacity = static_cast<int32_t>(x);
    // Capacity 1 with growth 1.5 gives 1.5, cut back to 1; adding one gives 2.5 and so capacity 2.
    if (capacity == m_capacity) {
        float y = x + 1.0f;
        if (!(y < 2147483647.0f))
            return CC_ERR_MEMORY;
        capacity = static_cast<int32_t>(y);
    }
    // Stops a factor below one, and capacities so large that adding 1.0f is lost: 16777216 + 1
    // rounds back to 16777216.
    if (capacity <= m_capacity)
        return CC_ERR_MEMORY;
    size_t bytes = BlockBytes(capacity, m_elementSize);
    // malloc(0) may return null, which would look like exhausted memory, so at least one byte is
    // requested.
    char* block = static_cast<char*>(std::malloc(bytes != 0 ? bytes : 1));
    if (block == nullptr)
        return CC_ERR_MEMORY;
    size_t oldBytes = BlockBytes(m_capacity, m_elementSize);
    if (oldBytes != 0)
        std::memcpy(block, m_data, oldBytes);
    std::free(m_data);
    // Every failure returns before this point, leaving the old block and its elements in place.
    m_data = block;
    m_capacity = capacity;
    return CC_OK;
}

// Makes sure the slot at position count exists.
int32_t CcArray::Reserve()
{
    if (m_data == nullptr) {
        size_t bytes = BlockBytes(m_capacity, m_elementSize);
        m_data = static_cast<char*>(std::malloc(bytes != 0 ? bytes : 1));
        if (m_data == nullptr)
            return CC_ERR_MEMORY;
    }
    if (m_count >= m_capacity)
        return Grow();
    return CC_OK;
}

int32_t CcArray::InsertAt(int32_t index, const void* element)
{
    // The element must not lie in this array's own block, because Reserve may free that block
    // before the copy.
    if (index < 0 || element == nullptr)
        return CC_ERR_ARGUMENT;
    int32_t rc = Reserve();
    if (rc != CC_OK)
        return rc;
    if (index > m_count)
        index = m_count;
    size_t size = static_cast<size_t>(m_elementSize);
    // With count 3 and index 1, two elements move from slots 1-2 to 2-3; the ranges overlap, hence
    // memmove.
    std::memmove(Slot(index + 1), Slot(index), static_cast<size_t>(m_count - index) * size);
    std::memcpy(Slot(index), element, size);
    ++m_count;
    return CC_OK;
}

int32_t CcArray::RemoveAt(int32_t index)
{
    if (m_data == nullptr || index < 0 || index >= m_count)
        return CC_ERR_NOTFOUND;
    size_t size = static_cast<size_t>(m_elementSize);
    std::memmove(Slot(index), Slot(index + 1), static_cast<size_t>(m_count - index - 1) * size);
    --m_count;
    return CC_OK;
}

// Exchanges through the spare slot at position count, which is made first.
int32_t CcArray::Swap(int32_t a, int32_t b)
{
    if (a < 0 || a >= m_count || b < 0 || b >= m_count)
        return CC_ERR_ARGUMENT;
    int32_t rc = Reserve();
    if (rc != CC_OK)
        return rc;
    size_t size = static_cast<size_t>(m_elementSize);
    char* spare = Slot(m_count);
    std::memcpy(spare, Slot(a), size);
    std::memmove(Slot(a), Slot(b), size);
    std::memcpy(Slot(b), spare, size);
    return CC_OK;
}

int32_t CcArray::Clear()
{
    m_count = 0;
    return CC_OK;
}

void CcArray::Assign(const CcArray& other)
{
    if (&other == this)
        return;
    // The element size may change, so the old block cannot be reused; the first InsertAt allocates
    // one at the other's capacity.
    std::free(m_data);
    m_data = nullptr;
    m_count = 0;
    m_capacity = other.m_capacity;
    m_growth = other.m_growth;
    m_elementSize = other.m_elementSize;
    for (int32_t i = 0; i < other.m_count; ++i)
        InsertAt(m_count, other.Slot(i));
}
