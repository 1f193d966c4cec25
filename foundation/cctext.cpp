/*
 * Converts between text and numbers, bytes and hexadecimal, and UTF-8 and UTF-16, writing into
 * buffers the caller provides. The hexadecimal functions take no buffer size, so the caller must
 * provide enough room. The two UTF functions count differently: the limit towards UTF-16 leaves
 * out the terminator, the size towards UTF-8 includes it. UTF-16 units are converted one at a
 * time, without combining surrogates.
 */
#include "cctext.h"

#include "cchexdigit.h"

#include <cctype>
#include <climits>
#include <cstdlib>

namespace {

// atoi without its undefined behaviour on overflow: saturates instead.
int Saturate(long value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Value of a hexadecimal digit, or -1.
int HexValue(char c)
{
    unsigned char u = static_cast<unsigned char>(c);
    return CcIsHexDigit(u) ? CcHexDigitValue(u) : -1;
}

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

}  // namespace

int CcParseInt(const char* text)
{
    if (text == nullptr)
        return 0;
    char first = text[0];
    // After a sign only decimal is read, so "-0x10" stops at the x and gives 0.
    if (first == '+' || first == '-') {
        long value = strtol(text + 1, nullptr, 10);
        return Saturate(first == '-' ? -value : value);
    }
    // Leading blanks are not skipped: " 7" gives 0.
    if (!isdigit(static_cast<unsigned char>(first)))
        return 0;
    if (first == '0' && (text[1] == 'x' || text[1] == 'X')) {
        // As "%x" reads it: an unsigned 32-bit value, wrapping.
        char* end = nullptr;
        // "0xFFFFFFFF" becomes -1 through the casts below.
        unsigned long value = strtoul(text + 2, &end, 16);
        if (end == text + 2)
            return 0;
        return static_cast<int>(static_cast<unsigned int>(value));
    }
    return Saturate(strtol(text, nullptr, 10));
}

char* CcHexEncode(char* buffer, const void* bytes, uint32_t count)
{
    if (buffer == nullptr || bytes == nullptr)
        return nullptr;
    // The buffer needs 2 * count + 1 bytes; the bytes 10 and 255 become "0AFF".
    static const char kDigits[] = "0123456789ABCDEF";
    const unsigned char* in = static_cast<const unsigned char*>(bytes);
    char* out = buffer;
    for (uint32_t i = 0; i < count; ++i) {
        *out++ = kDigits[in[i] >> 4];
        *out++ = kDigits[in[i] & 0x0F];
    }
    *out = '\0';
    return buffer;
}

void* CcHexDecode(void* bytes, const char* text, uint32_t digits)
{
    // The count is in digits, so an odd one cannot form whole bytes. The output needs digits / 2
    // bytes.
    if (bytes == nullptr || text == nullptr || digits % 2 != 0)
        return nullptr;
    unsigned char* out = static_cast<unsigned char*>(bytes);
    // Each pair is checked before the next is read, so a short text stops
    // at its terminator.
    for (uint32_t i = 0; i < digits; i += 2) {
        int high = HexValue(text[i]);
        if (high < 0)
            return nullptr;
        int low = HexValue(text[i + 1]);
        if (low < 0)
            return nullptr;
        // "4F" gives 4 << 4 | 15 = 79. Bytes written before a bad pair stay in the buffer.
        out[i / 2] = static_cast<unsigned char>(high << 4 | low);
    }
    return bytes;
}

int CcUtf8ToUtf16(char16_t* out, const char* text, uint32_t limit, int32_t count)
{
    // Null returns the same 0 as success, but nothing is written, not even a terminator.
    if (out == nullptr || text == nullptr)
        return 0;
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    uint64_t available = 0;
    if (count < 0) {
        while (in[available] != 0)
            ++available;
    } else {
        available = static_cast<uint64_t>(count);
    }
    uint64_t used = 0;
    uint32_t units = 0;
    int rc = 0;
    while (used < available && in[used] != 0) {
        unsigned char lead = in[used];
        char16_t unit;
        if (lead < 0x80) {
            unit = lead;
            used += 1;
        } else if (lead < 0xC0 || lead >= 0xF0) {
            // A continuation byte cannot lead, and leads from 0xF0 start sequences that do not fit
            // in one unit.
            rc = -1;
            break;
        } else if (lead < 0xE0) {
            if (used + 1 >= available || in[used + 1] == 0) {
                rc = -1;
                break;
            }
            // 0xC3 0xA9 gives 3 << 6 | 0x29 = 0xE9.
            unit = static_cast<char16_t>((lead & 0x1F) << 6 | (in[used + 1] & 0x3F));
            used += 2;
        } else {
            // The length test comes first so that no byte past the count is read. A NUL inside the
            // sequence fails the continuation test.
            if (used + 2 >= available || !IsContinuation(in[used + 1]) || !IsContinuation(in[used + 2])) {
                rc = -1;
                break;
            }
            unit = static_cast<char16_t>((lead & 0x0F) << 12 | (in[used + 1] & 0x3F) << 6 | (in[used + 2] & 0x3F));
            used += 3;
        }
        // Tested only when another unit is ready, so a text of exactly limit units succeeds. The
        // output needs limit + 1 units for the terminator.
        if (units >= limit) {
            rc = -1;
            break;
        }
        out[units++] = unit;
    }
    // Terminated also on failure, after the last unit that was converted.
    out[units] = 0;
    return rc;
}

int CcUtf16ToUtf8(char* out, const char16_t* text, uint32_t size, int32_t count)
{
    if (out == nullptr || text == nullptr)
        return 0;
    // There is no room even for the terminator, so nothing is written.
    if (size == 0)
        return -1;
    uint64_t pos = 0;
    // A negative count reads up to the NUL; otherwise the count or an earlier NUL ends the text.
    for (int64_t i = 0; count < 0 || i < count; ++i) {
        char16_t unit = text[i];
        if (unit == 0)
            break;
        unsigned char bytes[3];
        int n;
        if (unit < 0x80) {
            bytes[0] = static_cast<unsigned char>(unit);
            n = 1;
        } else if (unit < 0x800) {
            // 0xE9 is split into 0xC0 | 3 and 0x80 | 0x29, giving 0xC3 0xA9.
            bytes[0] = static_cast<unsigned char>(0xC0 | unit >> 6);
            bytes[1] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
            n = 2;
        } else {
            bytes[0] = static_cast<unsigned char>(0xE0 | unit >> 12);
            bytes[1] = static_cast<unsigned char>(0x80 | ((unit >> 6) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (unit & 0x3F));
            n = 3;
        }
        // The character and, after it, the terminator must lie below the size.
        if (pos + static_cast<uint64_t>(n) >= size) {
            // The character is dropped whole, so the output never ends inside a sequence. With
            // size 4, "a" followed by a three-byte character leaves "a", as 1 + 3 reaches the
            // size; size 5 holds both.
            out[pos] = '\0';
            return -1;
        }
        for (int k = 0; k < n; ++k)
            out[pos++] = static_cast<char>(bytes[k]);
    }
    out[pos] = '\0';
    return 0;
}
