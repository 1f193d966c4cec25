/*
 * Key records hold short keys in place and long ones through a pointer, with the length alone
 * telling which form is in use. A record does not know whether it owns its heap bytes, so whoever
 * filled it must remember whether Copy or Lend was used.
 */
#include "cchashkey.h"

#include <cstring>
#include <new>

int32_t CcHashKey::Copy(const char* bytes, int32_t length)
{
    if (length < kInlineSize) {
        Lend(bytes, length);
        return 0;
    }
    char* copy = static_cast<char*>(::operator new(static_cast<size_t>(length) + 1, std::nothrow));
    if (copy == nullptr) {
        // Length 0 makes the record inline, so a later Free does nothing.
        m_length = 0;
        m_bytes.heap = nullptr;
        return 1;
    }
    std::memcpy(copy, bytes, static_cast<size_t>(length));
    copy[length] = '\0';
    m_bytes.heap = copy;
    m_length = length;
    return 0;
}

void CcHashKey::Lend(const char* bytes, int32_t length)
{
    m_length = length;
    if (length < kInlineSize) {
        std::memcpy(m_bytes.inline_, bytes, static_cast<size_t>(length));
        m_bytes.inline_[length] = '\0';
    } else {
        m_bytes.heap = bytes;
    }
}

void CcHashKey::Free()
{
    if (!IsInline())
        ::operator delete(const_cast<char*>(m_bytes.heap));
    m_bytes.heap = nullptr;
    m_length = 0;
}

int32_t CStringKeyLength(const char* key)
{
    return key == nullptr ? 0 : static_cast<int32_t>(std::strlen(key));
}

int32_t CStringKeyLengthWithNul(const char* key)
{
    return key == nullptr ? 0 : CStringKeyLength(key) + 1;
}

uint32_t HashBytes(const char* bytes, int32_t length)
{
    if (bytes == nullptr)
        return 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    uint32_t h = 0;
    for (int32_t i = 0; i < length; ++i) {
        // For "ab", h becomes 97, then 97 * 16 + 98 = 1650. Bits that reach the top four are
        // folded into bits 4 to 7 and cleared, so the shift loses nothing.
        h = (h << 4) + p[i];
        uint32_t g = h & 0xF0000000u;
        if (g != 0)
            h ^= g >> 24;
        h &= ~g;
    }
    return h;
}

bool KeysEqual(const char* a, int32_t lengthA, const char* b, int32_t lengthB)
{
    if (lengthA != lengthB || lengthA < 0)
        return false;
    return lengthA == 0 || std::memcmp(a, b, static_cast<size_t>(lengthA)) == 0;
}

int CompareKeys(const CcHashKey* a, const CcHashKey* b)
{
    if (a == nullptr || b == nullptr)
        return 0;
    // The order ends at the first NUL, so keys differing only after one compare equal here but not
    // in KeysEqual.
    return std::strcmp(a->Bytes(), b->Bytes());
}
