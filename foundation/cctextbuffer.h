// The buffer that CcString (bytes) and CcWString (UTF-16 units) share: an
// owned, NUL-terminated array of units with its capacity and length. While
// nothing is owned it points at one shared, read-only empty text of its unit
// type and the capacity is 0. An owned buffer's capacity is
// CcStringCapacityFor the length (a power of two of at least 16) and exceeds
// the length.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <utility>

// Capacity that Reserve(n) allocates when it must grow: the smallest power of
// two strictly above n + 1, at least 16; 0 when that overflows 32 bits.
uint32_t CcStringCapacityFor(uint32_t n);

template <typename Unit>
class CcTextBuffer {
public:
    uint32_t Length() const { return m_length; }
    uint32_t Capacity() const { return m_capacity; }

    void Init()
    {
        m_capacity = 0;
        m_length = 0;
        m_buffer = const_cast<Unit*>(kEmpty);
    }

    void Free()
    {
        if (m_capacity != 0)
            delete[] m_buffer;
        Init();
    }

    // Room for n units and the terminator: 0, or -1 (the text unchanged).
    int32_t Reserve(uint32_t n)
    {
        if (n == UINT32_MAX)
            return -1;
        if (m_capacity >= static_cast<uint64_t>(n) + 1)
            return 0;
        const uint32_t capacity = CcStringCapacityFor(n);
        if (capacity == 0)
            return -1;
        // Zero-filled, so that units past the text that GetAt may read are
        // defined.
        Unit* buffer = new (std::nothrow) Unit[capacity]();
        if (buffer == nullptr)
            return -1;
        std::memcpy(buffer, m_buffer, (static_cast<size_t>(m_length) + 1) * sizeof(Unit));
        if (m_capacity != 0)
            delete[] m_buffer;
        m_buffer = buffer;
        m_capacity = capacity;
        return 0;
    }

    int32_t SetAt(Unit c, uint32_t position)
    {
        if (position == UINT32_MAX)
            return -1;
        if (Reserve(position + 1) != 0)
            return -1;
        m_buffer[position] = c;
        if (c != Unit() && position == m_length) {
            ++m_length;
            m_buffer[m_length] = Unit();
        } else if (c == Unit() && position < m_length) {
            m_length = position;
        }
        return 0;
    }

    int32_t CopyTo(Unit* buffer, uint32_t size) const
    {
        if (buffer == nullptr || m_length >= size)
            return -1;
        std::memcpy(buffer, m_buffer, (static_cast<size_t>(m_length) + 1) * sizeof(Unit));
        return 0;
    }

protected:
    // The empty text of this unit type.
    static constexpr Unit kEmpty[1] = {};

    CcTextBuffer() { Init(); }
    ~CcTextBuffer() { Free(); }
    CcTextBuffer(const CcTextBuffer&) = delete;
    CcTextBuffer& operator=(const CcTextBuffer&) = delete;

    // Offset in units of a pointer into the owned buffer, or -1 when it
    // points elsewhere.
    int64_t OwnOffset(const Unit* text) const
    {
        if (m_capacity == 0)
            return -1;
        const uintptr_t p = reinterpret_cast<uintptr_t>(text);
        const uintptr_t start = reinterpret_cast<uintptr_t>(m_buffer);
        if (p < start || p >= start + static_cast<uintptr_t>(m_capacity) * sizeof(Unit))
            return -1;
        return static_cast<int64_t>((p - start) / sizeof(Unit));
    }

    // The whole text, null to free: 0, or -1 when it does not fit the 32-bit
    // length with its terminator or memory runs out.
    int32_t AssignText(const Unit* text)
    {
        if (text == nullptr) {
            Free();
            return 0;
        }
        if (m_capacity != 0 && text == m_buffer)
            return 0;
        const size_t len = std::char_traits<Unit>::length(text);
        if (len >= UINT32_MAX - 1)
            return -1;
        // A source inside the own buffer survives the Reserve: the buffer
        // already holds it with its terminator, so no reallocation takes place.
        const int64_t offset = OwnOffset(text);
        if (Reserve(static_cast<uint32_t>(len)) != 0)
            return -1;
        const Unit* source = offset >= 0 ? m_buffer + offset : text;
        std::memmove(m_buffer, source, (len + 1) * sizeof(Unit));
        m_length = static_cast<uint32_t>(len);
        return 0;
    }

    void SwapBuffers(CcTextBuffer& other)
    {
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_length, other.m_length);
        std::swap(m_buffer, other.m_buffer);
    }

    uint32_t m_capacity;
    uint32_t m_length;
    Unit* m_buffer;
};
