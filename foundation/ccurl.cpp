#include "ccurl.h"

#include "ccblanks.h"
#include "ccbounded.h"
#include "cchexdigit.h"
#include "ccstring.h"

#include <cstring>
#include <new>

namespace {

bool InUrlEncodingSet(unsigned char c)
{
    return c < 0x20 || c >= 0x80 || strchr(" &^<>{}!@#$%+*()[]/\\\t\"'|~", c) != nullptr;
}

bool IsControlOrPercent(unsigned char c)
{
    return c < 0x20 || c >= 0x7F || c == '%';
}

// Writes "%XX"; the caller has checked the room.
char* PutEscape(char* out, unsigned char c)
{
    out[0] = '%';
    out[1] = static_cast<char>(CcHexDigitChar(c >> 4));
    out[2] = static_cast<char>(CcHexDigitChar(c & 0x0F));
    return out + 3;
}

// Copies the bytes, escaping those the test selects. An escape needs more than
// 3 bytes of room, any other byte one. Returns the number of bytes taken.
size_t EscapeInto(char* buf, size_t size, const unsigned char* in, size_t count,
                  bool (*escape)(unsigned char))
{
    size_t room = size - 1;
    char* out = buf;
    size_t taken = 0;
    for (; taken < count; ++taken) {
        const unsigned char c = in[taken];
        if (escape(c)) {
            if (room <= 3)
                break;
            out = PutEscape(out, c);
            room -= 3;
        } else {
            if (room == 0)
                break;
            *out++ = static_cast<char>(c);
            --room;
        }
    }
    *out = '\0';
    return taken;
}

enum class Escapes {
    Strict,  // "%XX" only with two digits; any other '%' is kept
    Lenient, // the two bytes after '%' are always taken, as far as they are digits
};

// Decodes one escape at in (a '%'); false when it is kept as it is. Reads a
// byte only after the one before it proved not to be the terminator.
bool DecodeEscape(const char* in, Escapes mode, unsigned char* byte)
{
    if (mode == Escapes::Strict)
        return CcDecodeHexPair(in[1], in[1] != '\0' ? in[2] : '\0', byte) == 1;
    if (in[1] == '\0' || in[2] == '\0')
        return false;
    int value = 0;
    if (CcIsHexDigit(static_cast<unsigned char>(in[1]))) {
        value = CcHexDigitValue(in[1]);
        if (CcIsHexDigit(static_cast<unsigned char>(in[2])))
            value = value * 16 + CcHexDigitValue(in[2]);
    }
    *byte = static_cast<unsigned char>(value);
    return true;
}

// Decodes in place; the result is never longer than the text.
char* DecodeInPlace(char* text, bool plusIsBlank, Escapes mode)
{
    if (text == nullptr)
        return nullptr;
    char* out = text;
    for (const char* in = text; *in != '\0'; ++in) {
        unsigned char byte = 0;
        if (*in == '%' && DecodeEscape(in, mode, &byte)) {
            *out++ = static_cast<char>(byte);
            in += 2;
        } else if (*in == '+' && plusIsBlank) {
            *out++ = ' ';
        } else {
            *out++ = *in;
        }
    }
    *out = '\0';
    return text;
}

int32_t DecodeString(CcString& text, bool plusIsBlank, Escapes mode)
{
    char* buf = text.GetPointer();
    if (buf == nullptr)
        return 0;
    DecodeInPlace(buf, plusIsBlank, mode);
    // Shortening in place: cut the length to what the decoder left.
    return text.SetAt('\0', static_cast<uint32_t>(strlen(buf)));
}

} // namespace

char* CcUrlEncode(char* buf, const char* text, size_t size)
{
    if (buf == nullptr || text == nullptr || size == 0)
        return nullptr;
    const size_t len = strlen(text);
    if (size < len)
        return nullptr;
    const size_t taken = EscapeInto(buf, size, reinterpret_cast<const unsigned char*>(text), len,
                                    InUrlEncodingSet);
    return taken == len ? buf : nullptr;
}

char* CcUrlDecode(char* text)
{
    return DecodeInPlace(text, true, Escapes::Strict);
}

int32_t CcUrlDecode(CcString& text)
{
    return DecodeString(text, true, Escapes::Lenient);
}

char* CcPercentDecode(char* text)
{
    return DecodeInPlace(text, false, Escapes::Strict);
}

int32_t CcPercentDecode(CcString& text)
{
    return DecodeString(text, false, Escapes::Strict);
}

char* CcEscapeControlBytes(char* buf, size_t size, const void* bytes, size_t count)
{
    if (buf == nullptr || bytes == nullptr || size == 0)
        return nullptr;
    const size_t taken = EscapeInto(buf, size, static_cast<const unsigned char*>(bytes), count,
                                    IsControlOrPercent);
    return taken == count ? buf : nullptr;
}

char* CcMakeUrl(char* buf, const char* text, size_t size)
{
    if (buf == nullptr || text == nullptr || size == 0)
        return nullptr;
    // The text may lie inside the buffer; work from a copy.
    const size_t len = strlen(text);
    char* copy = new (std::nothrow) char[len + 1];
    if (copy == nullptr)
        return nullptr;
    memcpy(copy, text, len + 1);

    const char* rest = CcSkipBlanks(copy);
    const char* scheme = "";
    if (rest[0] == '\\' && rest[1] == '\\')
        scheme = "file://";
    else if (strchr(rest, ':') != nullptr)
        scheme = "";
    else if (strchr(rest, '@') != nullptr)
        scheme = "mailto:";
    else if (*rest != '\0')
        scheme = "http://";
    CopyBounded(buf, scheme, strlen(scheme), size);
    AppendBounded(buf, rest, size);

    CcTrimLineEnd(buf);
    CcReplaceChar(buf, '\\', '/');
    delete[] copy;
    return buf;
}
