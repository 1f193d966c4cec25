/*
 * Holds UTF-16 text in the storage inherited from CcTextBuffer, converting from UTF-8 when the
 * source is char text or a CcString. Constructors call Init and then share Assign or AssignUtf8
 * with the assignment operators. Searches and trims are bounded by m_length, so it must agree with
 * the terminator's position. Zero capacity marks the empty state, in which the buffer can be read
 * but must not be written.
 */
#include "ccwstring.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <new>

#include "ccstring.h"
#include "cctext.h"

namespace {

uint64_t UnitLength(const char16_t* text)
{
    uint64_t len = 0;
    while (text[len] != 0)
        ++len;
    return len;
}

bool IsSpace(char16_t unit)
{
    return iswspace(static_cast<wint_t>(unit)) != 0;
}

}  // namespace

CcWString::CcWString()
{
    Init();
}

CcWString::CcWString(const char16_t* text)
{
    Init();
    Assign(text);
}

CcWString::CcWString(const CcWString& other) : CcObject(other)
{
    Init();
    Assign(other.m_buffer);
}

CcWString::CcWString(const char* utf8)
{
    Init();
    AssignUtf8(utf8);
}

CcWString::CcWString(const CcString& other)
{
    Init();
    AssignUtf8(other.GetPointer());
}

CcWString::~CcWString()
{
    Free();
}

CcWString& CcWString::operator=(const CcWString& other)
{
    Assign(other.m_buffer);
    return *this;
}

CcWString& CcWString::operator=(const char16_t* text)
{
    Assign(text);
    return *this;
}

CcWString& CcWString::operator=(const char* utf8)
{
    AssignUtf8(utf8);
    return *this;
}

CcWString& CcWString::operator=(const CcString& other)
{
    AssignUtf8(other.GetPointer());
    return *this;
}

int32_t CcWString::Assign(const char16_t* text)
{
    return AssignText(text);
}

int32_t CcWString::AssignUtf8(const char* text)
{
    if (text == nullptr) {
        Free();
        return 0;
    }
    size_t bytes = strlen(text);
    // Keeps the cast to 32 bits below from cutting the length short.
    if (bytes >= UINT32_MAX - 1)
        return -1;
    // One unit per byte is always enough.
    if (Reserve(static_cast<uint32_t>(bytes)) != 0)
        return -1;
    int rc = CcUtf8ToUtf16(m_buffer, text, m_capacity - 1, -1);
    // Counted from the buffer even when the conversion fails, so the length fits whatever text is
    // left there while the caller gets -1.
    m_length = static_cast<uint32_t>(UnitLength(m_buffer));
    return rc == 0 ? 0 : -1;
}

int32_t CcWString::Find(char16_t c) const
{
    if (c == 0)
        return -1;
    for (uint32_t i = 0; i < m_length; ++i) {
        if (m_buffer[i] == c)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t CcWString::FindOneOf(const char16_t* set) const
{
    if (set == nullptr)
        return -1;
    for (uint32_t i = 0; i < m_length; ++i) {
        for (const char16_t* s = set; *s != 0; ++s) {
            if (m_buffer[i] == *s)
                return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// Orders by unit value, not by code point: U+1F600 starts with the surrogate 0xD83D and so sorts
// before U+FF01. Null compares as the empty text.
int CcWString::Compare(const char16_t* text) const
{
    const char16_t* a = m_buffer;
    const char16_t* b = text != nullptr ? text : kEmpty;
    while (*a != 0 && *a == *b) {
        ++a;
        ++b;
    }
    return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

// The numeric conversions read only ASCII, so the UTF-8 form converts alike.
long CcWString::ToLong(int base) const
{
    return CcString(*this).ToLong(base);
}

unsigned long CcWString::ToULong(int base) const
{
    return CcString(*this).ToULong(base);
}

double CcWString::ToDouble() const
{
    return CcString(*this).ToDouble();
}

int32_t CcWString::TrimRight()
{
    // Without this return the terminator below would be written into the shared empty text.
    if (m_capacity == 0)
        return 0;
    while (m_length > 0 && IsSpace(m_buffer[m_length - 1]))
        --m_length;
    m_buffer[m_length] = 0;
    return 0;
}

int32_t CcWString::TrimLeft()
{
    if (m_capacity == 0)
        return -1;
    uint32_t skip = 0;
    while (skip < m_length && IsSpace(m_buffer[skip]))
        ++skip;
    // The source lies inside this object's own buffer, so AssignText has to cope with that
    // overlap. When all units are blank, skip equals the length and the empty text at the
    // terminator is assigned.
    return Assign(m_buffer + skip);
}

CcPlainWString::~CcPlainWString() = default;
