/*
 * Implements a byte string that keeps its text in m_buffer, with m_length the bytes before the
 * terminator and m_capacity the room. Methods that may grow the text call Reserve first, then
 * write, then set m_length to match; a source that may lie in the string's own buffer is
 * remembered as an offset, because Reserve can move it. Searches go by m_length as well as the
 * terminator, while comparisons and number parsing read m_buffer as plain C text. Substring
 * methods build and return a new string.
 */
#include "ccstring.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "ccformat.h"
#include "ccstrtok.h"
#include "cctext.h"
#include "ccwstring.h"

namespace {

// The ctype functions take only unsigned char values and EOF; a plain char from 0x80 up may be
// negative.
int ToByte(char c)
{
    return static_cast<unsigned char>(c);
}

// strtoul's result as the 32-bit unsigned long these texts were written for
// would give it: out-of-range magnitudes saturate, a negated one wraps.
unsigned long ClampULong32(const char* text, unsigned long value)
{
    // strtoul skips the same white space, so the first character after it is the sign, if there is
    // one.
    while (isspace(ToByte(*text)))
        ++text;
    if (*text == '-') {
        // value is 2^64 - magnitude; the magnitude fits 32 bits when the
        // high half is all ones (or the value is 0).
        if (value != 0 && value <= 0xFFFFFFFF00000000UL)
            return UINT32_MAX;
        // For "-1" value is 2^64 - 1, and its low half, 4294967295, is returned. "-4294967296"
        // gives exactly 0xFFFFFFFF00000000 and has saturated above.
        return value & UINT32_MAX;
    }
    return std::min<unsigned long>(value, UINT32_MAX);
}

}  // namespace

// The smallest power of two from 16 up that is greater than n + 1, or 0 when it does not fit 32
// bits. For n = 14 that is 16; for n = 15 the need is 16 and the result 32. From n = 2147483647 on
// the result is 0, so callers must take 0 as a failure.
uint32_t CcStringCapacityFor(uint32_t n)
{
    if (n == UINT32_MAX)
        return 0;
    uint64_t need = static_cast<uint64_t>(n) + 1;
    uint64_t capacity = 16;
    while (capacity <= need)
        capacity <<= 1;
    return capacity > UINT32_MAX ? 0 : static_cast<uint32_t>(capacity);
}

CcString::CcString()
{
    Init();
}

CcString::CcString(const char* text)
{
    Init();
    Assign(text);
}

CcString::CcString(const CcString& other) : CcObject(other)
{
    Init();
    Assign(other.GetBuffer());
}

CcString::CcString(const char16_t* text)
{
    Init();
    AssignWide(text);
}

CcString::CcString(const CcWString& other)
{
    Init();
    AssignWide(other.GetPointer());
}

CcString::~CcString()
{
    Free();
}

CcString& CcString::operator=(const CcString& other)
{
    Assign(other.GetBuffer());
    return *this;
}

CcString& CcString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

CcString& CcString::operator=(const char16_t* text)
{
    AssignWide(text);
    return *this;
}

CcString& CcString::operator=(const CcWString& other)
{
    AssignWide(other.GetPointer());
    return *this;
}

// The bound is the capacity, not the length, so m_length itself is a valid position and gives the
// terminator.
char CcString::GetAt(uint32_t position) const
{
    return position < m_capacity ? m_buffer[position] : '\0';
}

void CcString::Swap(CcString& other)
{
    SwapBuffers(other);
}

int32_t CcString::Assign(const char* text)
{
    return AssignText(text);
}

int32_t CcString::AssignN(const char* text, uint32_t n)
{
    if (text == nullptr) {
        Free();
        return 0;
    }
    // Keeps n + 1 below from reaching UINT32_MAX or wrapping to 0.
    if (n >= UINT32_MAX - 1)
        return -1;
    // Length and offset are both taken before Reserve: if text points into this string, it may no
    // longer be valid afterwards.
    size_t len = strnlen(text, n);
    int64_t offset = OwnOffset(text);
    if (Reserve(n + 1) != 0)
        return -1;
    const char* source = offset >= 0 ? m_buffer + offset : text;
    memmove(m_buffer, source, len);
    m_buffer[len] = '\0';
    // len is at most n, so this never cuts the text: "abc" with n = 5 gets a NUL at 3 and at 5,
    // and the length is 3.
    m_buffer[n] = '\0';
    m_length = static_cast<uint32_t>(len);
    return 0;
}

int32_t CcString::AssignWide(const char16_t* text)
{
    if (text == nullptr) {
        Free();
        return 0;
    }
    uint64_t units = 0;
    while (text[units] != 0)
        ++units;
    // One UTF-16 unit becomes at most three UTF-8 bytes; a surrogate pair takes four for its two
    // units. The 64-bit product cannot wrap before it is compared.
    if (units * 3 >= UINT32_MAX)
        return -1;
    if (Reserve(static_cast<uint32_t>(units * 3)) != 0)
        return -1;
    int rc = CcUtf16ToUtf8(m_buffer, text, m_capacity, -1);
    // Measured even when the conversion failed, so that the length matches whatever text the
    // buffer holds.
    m_length = static_cast<uint32_t>(strlen(m_buffer));
    return rc == 0 ? 0 : -1;
}

int32_t CcString::SetHex(const void* bytes, uint32_t n)
{
    if (bytes == nullptr)
        return -1;
    // Two digits for each byte, counted in 64 bits so that doubling a large n cannot wrap: n = 3
    // gives a length of 6 and reserves 8.
    uint64_t digits = static_cast<uint64_t>(n) * 2;
    if (digits + 2 >= UINT32_MAX)
        return -1;
    if (Reserve(static_cast<uint32_t>(digits + 2)) != 0)
        return -1;
    CcHexEncode(m_buffer, bytes, n);
    m_length = static_cast<uint32_t>(digits);
    return 0;
}

int32_t CcString::SetNumber(int32_t value, int32_t base)
{
    if (base < 2 || base > 36)
        return -1;
    // Digits from the least significant end, then the sign, then reversed;
    // the magnitude is 64-bit so that INT32_MIN needs no special case.
    char text[40];
    int pos = 0;
    int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
    // Runs at least once, so 0 gives "0". For -255 in base 16 it stores "FF", the sign makes it
    // "FF-", and the reversal "-FF". The longest result, INT32_MIN in base 2, needs 32 digits, a
    // sign and the NUL, which fits the 40 bytes.
    do {
        int digit = static_cast<int>(magnitude % base);
        text[pos++] = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        magnitude /= base;
    } while (magnitude != 0);
    if (value < 0)
        text[pos++] = '-';
    text[pos] = '\0';
    std::reverse(text, text + pos);
    return Assign(text);
}

int32_t CcString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t rc = FormatV(format, args);
    va_end(args);
    return rc;
}

int32_t CcString::FormatV(const char* format, va_list args)
{
    return CcFormatV(this, INT32_MAX, format, args) < 0 ? -1 : 0;
}

int32_t CcString::SafeFormat(int32_t expectedCount, const char* format, ...)
{
    int32_t count = CcFormatCountConversions(format);
    // Checked before the arguments are touched, since a conversion without its argument would read
    // one that was not passed. A negative count is refused on its own, so that an equally negative
    // expectedCount cannot match it.
    if (count < 0 || count != expectedCount)
        return -1;
    va_list args;
    va_start(args, format);
    int32_t rc = FormatV(format, args);
    va_end(args);
    return rc;
}

int32_t CcString::Append(const char* text)
{
    if (text == nullptr)
        return -1;
    size_t len = strlen(text);
    // The sum is made in 64 bits so that AppendBytes can see that it is too large instead of
    // getting a wrapped one.
    return AppendBytes(text, len, static_cast<uint64_t>(m_length) + len + 1);
}

int32_t CcString::AppendN(const char* text, uint32_t n)
{
    if (text == nullptr)
        return -1;
    // Room is reserved for all n bytes even when text is shorter: with a length of 5, "ab" and n =
    // 100 reserve 106 but add 2.
    return AppendBytes(text, strnlen(text, n), static_cast<uint64_t>(m_length) + n + 1);
}

int32_t CcString::AppendBytes(const char* text, size_t len, uint64_t reserve)
{
    if (reserve >= UINT32_MAX)
        return -1;
    // The source may be (part of) this string's own text; locate it again
    // after a reallocation.
    int64_t offset = OwnOffset(text);
    if (Reserve(static_cast<uint32_t>(reserve)) != 0)
        return -1;
    const char* source = offset >= 0 ? m_buffer + offset : text;
    memmove(m_buffer + m_length, source, len);
    m_length += static_cast<uint32_t>(len);
    // When a string is appended to itself, the move has overwritten the old terminator, so the new
    // one is written from the length, not copied with the text.
    m_buffer[m_length] = '\0';
    return 0;
}

int32_t CcString::DeleteFirst()
{
    if (m_length == 0)
        return -1;
    // m_length bytes from the second one on are the remaining text and its terminator: for "abc"
    // the three bytes 'b', 'c' and NUL.
    memmove(m_buffer, m_buffer + 1, m_length);
    --m_length;
    return 0;
}

int32_t CcString::Reverse()
{
    if (m_capacity == 0)
        return -1;
    std::reverse(m_buffer, m_buffer + m_length);
    return 0;
}

int32_t CcString::TrimRight()
{
    // Without a buffer there is nowhere to write the terminator. This counts as success here,
    // while TrimLeft returns -1.
    if (m_capacity == 0)
        return 0;
    while (m_length > 0 && isspace(ToByte(m_buffer[m_length - 1])))
        --m_length;
    m_buffer[m_length] = '\0';
    return 0;
}

int32_t CcString::TrimLeft()
{
    if (m_capacity == 0)
        return -1;
    uint32_t skip = 0;
    while (skip < m_length && isspace(ToByte(m_buffer[skip])))
        ++skip;
    // The source lies inside the own buffer, so Assign has to cope with overlap. For text that is
    // all white space it points at the terminator and the result is empty.
    return Assign(m_buffer + skip);
}

int32_t CcString::MakeUpper()
{
    if (m_capacity == 0)
        return -1;
    for (uint32_t i = 0; i < m_length; ++i)
        m_buffer[i] = static_cast<char>(toupper(ToByte(m_buffer[i])));
    return 0;
}

int32_t CcString::MakeLower()
{
    if (m_capacity == 0)
        return -1;
    for (uint32_t i = 0; i < m_length; ++i)
        m_buffer[i] = static_cast<char>(tolower(ToByte(m_buffer[i])));
    return 0;
}

int32_t CcString::ReplaceChars(const char* set, char c)
{
    // A NUL replacement would cut the text behind the length's back.
    if (c == '\0')
        return -1;
    if (set == nullptr)
        return 0;
    for (uint32_t i = 0; i < m_length; ++i) {
        if (strchr(set, m_buffer[i]) != nullptr)
            m_buffer[i] = c;
    }
    return 0;
}

int32_t CcString::Find(char c) const
{
    if (c == '\0')
        return -1;
    // The search ends at m_length, so the terminator is never a hit.
    const void* hit = memchr(m_buffer, c, m_length);
    return hit == nullptr ? -1 : static_cast<int32_t>(static_cast<const char*>(hit) - m_buffer);
}

int32_t CcString::Find(const char* pattern) const
{
    if (pattern == nullptr)
        return -1;
    const char* hit = strstr(m_buffer, pattern);
    // An empty pattern matches at 0, which is a result for "abc" but not for an empty text, where
    // 0 is already the length.
    if (hit == nullptr || static_cast<uint32_t>(hit - m_buffer) >= m_length)
        return -1;
    return static_cast<int32_t>(hit - m_buffer);
}

int32_t CcString::FindOneOf(const char* set) const
{
    if (set == nullptr)
        return -1;
    size_t index = strcspn(m_buffer, set);
    // strcspn gives the whole length when nothing matches, and the comparison turns that into -1.
    return index < m_length ? static_cast<int32_t>(index) : -1;
}

int32_t CcString::FindFirstNotOf(const char* set) const
{
    // With a null set no character is excluded, so the first one is the answer, or -1 for an empty
    // text.
    size_t index = set == nullptr ? 0 : strspn(m_buffer, set);
    return index < m_length ? static_cast<int32_t>(index) : -1;
}

int32_t CcString::ReverseFind(char c) const
{
    // The terminator's position, unlike Find, which returns -1 for a NUL.
    if (c == '\0')
        return static_cast<int32_t>(m_length);
    // i stays one above the index looked at, because an unsigned index could not go below 0 to end
    // the loop.
    for (uint32_t i = m_length; i > 0; --i) {
        if (m_buffer[i - 1] == c)
            return static_cast<int32_t>(i - 1);
    }
    return -1;
}

CcString CcString::FromFirstOf(const char* set) const
{
    CcString result;
    int32_t index = FindOneOf(set);
    // The character found is kept: "key=value" with "=" has index 3 and gives "=value".
    result.Assign(index >= 0 ? m_buffer + index : "");
    return result;
}

namespace {
// Makes a null argument compare like an empty text instead of reaching strcmp.
const char* OrEmpty(const char* text)
{
    return text != nullptr ? text : "";
}
}  // namespace

int CcString::Compare(const char* text) const
{
    return strcmp(m_buffer, OrEmpty(text));
}

int CcString::CompareNoCase(const char* text) const
{
    return strcasecmp(m_buffer, OrEmpty(text));
}

int CcString::CompareN(const char* text, uint32_t n) const
{
    return strncmp(m_buffer, OrEmpty(text), n);
}

int CcString::CompareNoCaseN(const char* text, uint32_t n) const
{
    return strncasecmp(m_buffer, OrEmpty(text), n);
}

long CcString::ToLong(int base) const
{
    // long was 32 bits where these texts come from: keep its range.
    long value = strtol(m_buffer, nullptr, base);
    // "3000000000" gives 2147483647.
    return std::clamp<long>(value, INT32_MIN, INT32_MAX);
}

unsigned long CcString::ToULong(int base) const
{
    return ClampULong32(m_buffer, strtoul(m_buffer, nullptr, base));
}

double CcString::ToDouble() const
{
    return strtod(m_buffer, nullptr);
}

int32_t CcString::GetHex(void* bytes, uint32_t n) const
{
    // n counts bytes, not digits: n = 4 asks for 8 digits, and bytes must have room for 4.
    uint64_t digits = static_cast<uint64_t>(n) * 2;
    if (digits > UINT32_MAX)
        return -1;
    return CcHexDecode(bytes, m_buffer, static_cast<uint32_t>(digits)) != nullptr ? 0 : -1;
}

CcString CcString::Left(uint32_t n) const
{
    CcString result;
    result.AssignN(m_buffer, std::min(n, m_length));
    return result;
}

CcString CcString::Right(uint32_t n) const
{
    CcString result;
    // More than the length gives an empty text, where Left gives the whole one. For "abc" and n =
    // 2 the copy starts at 1 and gives "bc".
    result.Assign(n > m_length ? "" : m_buffer + (m_length - n));
    return result;
}

CcString CcString::Mid(uint32_t start, uint32_t count) const
{
    CcString result;
    if (start >= m_length) {
        result.Assign("");
        return result;
    }
    // Added in 64 bits, so a huge count means "to the end" and does not wrap. For "abcdef", start
    // 4 and count 10, end is 6 and the result "ef".
    uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(start) + count, m_length);
    result.AssignN(m_buffer + start, static_cast<uint32_t>(end - start));
    return result;
}

CcString CcString::Tokenize(const char* delimiters, char** context)
{
    CcString result;
    const char* token = nullptr;
    if (delimiters != nullptr && context != nullptr) {
        token = CcStrTok(GetPointer(), delimiters, context);
        // The tokenizer cut the own buffer: keep the length its C length.
        if (m_capacity != 0)
            m_length = static_cast<uint32_t>(strlen(m_buffer));
    }
    result.Assign(token != nullptr ? token : "");
    return result;
}

CcPlainString::~CcPlainString() = default;
