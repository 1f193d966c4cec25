/*
 * Converts between encodings. CcUtf8ToLocal goes through UTF-16 and then code points, while
 * CcLocalToUtf8 decodes its input strictly into code points; both write the result with WriteUtf8.
 * The helpers do no bounds checks, so their callers size the arrays and check the space first. The
 * Latin-1 pair works unit by unit against its own limit.
 */
#include "cccodepage.h"

#include "cctext.h"

#include <cstring>
#include <new>

namespace {

// Widens UTF-16 to code points, joining surrogate pairs as a 16-bit wcstombs
// does; a lone surrogate cannot be written in any code page. The number of
// code points, or -1.
int64_t Utf16ToCodePoints(const char16_t* in, char32_t* out)
{
    int64_t n = 0;
    for (size_t i = 0; in[i] != 0; ++i) {
        const char32_t u = in[i];
        // Reading in[i + 1] is in bounds: at worst it is the terminator, which fails the range
        // test and leaves a lone surrogate.
        if (u >= 0xD800 && u <= 0xDBFF && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            out[n++] = 0x10000 + ((u - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return -1;
        } else {
            out[n++] = u;
        }
    }
    return n;
}

bool InRange(unsigned char c, unsigned char low, unsigned char high)
{
    return c >= low && c <= high;
}

// Strict UTF-8, as a UTF-8 mbstowcs reads it: no overlong forms, no
// surrogates, nothing above U+10FFFF, no cut sequences. The number of code
// points, or -1.
int64_t Utf8ToCodePoints(const char* text, char32_t* out)
{
    const unsigned char* in = reinterpret_cast<const unsigned char*>(text);
    int64_t n = 0;
    while (*in != 0) {
        const unsigned char lead = *in;
        int extra;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t cp;
        if (lead < 0x80) {
            extra = 0;
            // 0xC0 and 0xC1 are left out because they could only begin overlong forms of code
            // points below 0x80.
            cp = lead;
        } else if (InRange(lead, 0xC2, 0xDF)) {
            extra = 1;
            cp = lead & 0x1F;
        } else if (InRange(lead, 0xE0, 0xEF)) {
            extra = 2;
            cp = lead & 0x0F;
            // E0 9F BF would be an overlong 0x7FF, and ED A0 80 would be the surrogate U+D800; the
            // narrowed range refuses both.
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (InRange(lead, 0xF0, 0xF4)) {
            extra = 3;
            cp = lead & 0x07;
            // F0 8F BF BF would be an overlong 0xFFFF, and F4 90 80 80 would be 0x110000, just
            // past the last code point.
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return -1;
        }
        ++in;
        for (int k = 0; k < extra; ++k, ++in) {
            // The first continuation byte carries the range limits; a
            // terminator fails every test, so a cut sequence stops here.
            const bool ok = k == 0 ? InRange(*in, low, high) : InRange(*in, 0x80, 0xBF);
            if (!ok)
                return -1;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = cp << 6 | (*in & 0x3F);
        }
        out[n++] = cp;
    }
    return n;
}

// Returns the bytes written, up to four, without a terminator. It does not check for surrogates or
// values above U+10FFFF; the decoders must have refused them.
int EncodeUtf8(char32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | cp >> 6);
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | cp >> 12);
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | cp >> 18);
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Bytes that n code points take in UTF-8.
uint64_t Utf8Length(const char32_t* cps, int64_t n)
{
    // Measuring with the real encoder keeps the length in step with what WriteUtf8 will write.
    char scratch[4];
    uint64_t len = 0;
    for (int64_t i = 0; i < n; ++i)
        len += static_cast<uint64_t>(EncodeUtf8(cps[i], scratch));
    return len;
}

void WriteUtf8(const char32_t* cps, int64_t n, char* out)
{
    for (int64_t i = 0; i < n; ++i)
        out += EncodeUtf8(cps[i], out);
    *out = '\0';
}

} // namespace

int CcUtf16ToLatin1(char* out, const char16_t* text, uint32_t limit, int32_t count)
{
    if (out == nullptr || text == nullptr)
        return 0;
    uint32_t i = 0;
    for (; (count < 0 || static_cast<int64_t>(i) < count) && text[i] != 0; ++i) {
        // Tested only when another unit is waiting, so exactly limit units still succeed. With
        // limit 3, "abc" gives 0, while "abcd" leaves "abc" and gives -1; the terminator uses the
        // extra element.
        if (i >= limit) {
            out[i] = '\0';
            return -1;
        }
        // Units above 0xFF lose their high byte without an error: U+0141 becomes 0x41, "A".
        out[i] = static_cast<char>(text[i] & 0xFF);
    }
    out[i] = '\0';
    return 0;
}

int CcLatin1ToUtf16(char16_t* out, const char* bytes, uint32_t limit, int32_t count)
{
    if (out == nullptr || bytes == nullptr)
        return 0;
    uint32_t i = 0;
    for (; (count < 0 || static_cast<int64_t>(i) < count) && bytes[i] != '\0'; ++i) {
        if (i >= limit) {
            out[i] = 0;
            return -1;
        }
        // Without the unsigned step a signed char would be sign-extended, and 0xE9 would become
        // 0xFFE9 instead of 0x00E9.
        out[i] = static_cast<unsigned char>(bytes[i]);
    }
    out[i] = 0;
    return 0;
}

int CcUtf8ToLocal(char* buf, const char* text, uint32_t size)
{
    if (buf == nullptr || text == nullptr)
        return 0;
    const size_t len = strlen(text);
    if (len >= UINT32_MAX)
        return -1;
    // One element per input byte is enough, since UTF-8 spends at least one byte on each UTF-16
    // unit; the extra one holds the terminator.
    char16_t* wide = new (std::nothrow) char16_t[len + 1];
    char32_t* cps = new (std::nothrow) char32_t[len + 1];
    int rc = -1;
    if (wide != nullptr && cps != nullptr
        && CcUtf8ToUtf16(wide, text, static_cast<uint32_t>(len), -1) == 0) {
        // Reached only after decoding succeeded, so text refused by CcUtf8ToUtf16 leaves the
        // buffer untouched. A later failure leaves it zeroed.
        memset(buf, 0, size);
        const int64_t n = Utf16ToCodePoints(wide, cps);
        // The sign is tested first, as -1 is no usable length. The added one is the terminator:
        // three bytes of text need size 4.
        if (n >= 0 && Utf8Length(cps, n) + 1 <= size) {
            WriteUtf8(cps, n, buf);
            rc = 0;
        }
    }
    delete[] cps;
    delete[] wide;
    return rc;
}

int CcLocalToUtf8(char* buf, const char* text, uint32_t size)
{
    if (buf == nullptr || text == nullptr)
        return 0;
    const size_t len = strlen(text);
    // Computed in 64 bits so the product cannot wrap in 32; a 4-byte text needs size 15. This
    // check is also what bounds WriteUtf8, whose output is as long as the accepted input.
    if (static_cast<uint64_t>(size) < 3 * static_cast<uint64_t>(len) + 3)
        return -1;
    char32_t* cps = new (std::nothrow) char32_t[len + 1];
    if (cps == nullptr)
        return -1;
    const int64_t n = Utf8ToCodePoints(text, cps);
    if (n >= 0) {
        // The buffer is first touched once the whole text has decoded, so invalid input leaves its
        // old content.
        memset(buf, 0, size);
        WriteUtf8(cps, n, buf);
    }
    delete[] cps;
    return n >= 0 ? 0 : -1;
}
