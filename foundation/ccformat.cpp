#include "ccformat.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "ccstring.h"
#include "cctext.h"

namespace {

const char kConversions[] = "dioxXucsfeEgGpn%";
const char kSizeLetters[] = "hlLzjt";
const size_t kMaxSpec = 128;
const size_t kStackScratch = 4096;

// Output area for one conversion: on the stack, replaced by a heap block of
// exactly the estimate when a conversion is estimated to need more.
class Scratch {
public:
    ~Scratch() { delete[] m_heap; }
    char* Data() { return m_heap != nullptr ? m_heap : m_stack; }
    size_t Size() const { return m_size; }
    bool Ensure(size_t size)
    {
        if (size <= m_size)
            return true;
        char* heap = new (std::nothrow) char[size];
        if (heap == nullptr)
            return false;
        delete[] m_heap;
        m_heap = heap;
        m_size = size;
        return true;
    }

private:
    char m_stack[kStackScratch];
    char* m_heap = nullptr;
    size_t m_size = kStackScratch;
};

// The number in text (blanks before it skipped), or 0 when there is none.
int32_t LeadingNumber(const char* text)
{
    while (*text == ' ')
        ++text;
    return isdigit(static_cast<unsigned char>(*text)) ? CcParseInt(text) : 0;
}

// One conversion, from '%' through its letter, as written and as
// rebuilt for the C library.
struct Conversion {
    char text[kMaxSpec];
    char forLibrary[kMaxSpec + 2];
    char letter;
    bool wide;  // a 64-bit integer argument
};

void BuildConversion(Conversion& conv, const char* start, size_t len)
{
    memcpy(conv.text, start, len);
    conv.text[len] = '\0';
    conv.letter = conv.text[len - 1];
    conv.wide = strchr(conv.text, 'L') != nullptr || strstr(conv.text, "ll") != nullptr;
    bool integer = strchr("dioxXu", conv.letter) != nullptr;
    size_t out = 0;
    for (size_t i = 0; i + 1 < len; ++i) {
        if (strchr(kSizeLetters, conv.text[i]) == nullptr)
            conv.forLibrary[out++] = conv.text[i];
    }
    // %llc would mean a wide character to the C library: a 64-bit %c value
    // is fetched whole and printed as a plain character.
    if (conv.wide && integer) {
        conv.forLibrary[out++] = 'l';
        conv.forLibrary[out++] = 'l';
    }
    conv.forLibrary[out++] = conv.letter;
    conv.forLibrary[out] = '\0';
}

// Formats one producing conversion into the scratch area, fetching its
// argument. The number of bytes produced, or -1.
int FormatOne(const Conversion& conv, Scratch& scratch, va_list* args)
{
    const char* text = nullptr;
    int32_t base = 128;
    if (conv.letter == 's') {
        text = va_arg(*args, const char*);
        if (text == nullptr)
            text = "(null)";
        base = 0;
    }
    int32_t estimate = CcFormatSpecSize(conv.text, base, text);
    if (estimate < 0 || !scratch.Ensure(static_cast<size_t>(estimate)))
        return -1;
    char* out = scratch.Data();
    size_t size = scratch.Size();
    const char* fmt = conv.forLibrary;
    int n;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    switch (conv.letter) {
    case 's':
        n = snprintf(out, size, fmt, text);
        break;
    case 'p':
        n = snprintf(out, size, fmt, va_arg(*args, void*));
        break;
    case 'e': case 'E': case 'f': case 'g': case 'G':
        n = snprintf(out, size, fmt, va_arg(*args, double));
        break;
    case 'c':
        n = snprintf(out, size, fmt,
                     conv.wide ? static_cast<int>(va_arg(*args, int64_t)) : va_arg(*args, int32_t));
        break;
    default:
        if (conv.wide)
            n = snprintf(out, size, fmt, static_cast<long long>(va_arg(*args, int64_t)));
        else
            n = snprintf(out, size, fmt, va_arg(*args, int32_t));
        break;
    }
#pragma GCC diagnostic pop
    if (n < 0 || static_cast<size_t>(n) >= size)
        return -1;
    // A %c of 0 produces a NUL, which a C string cannot carry: the text and
    // the count both stop before it.
    return static_cast<int>(strnlen(out, static_cast<size_t>(n)));
}

// Walks the format into out; false when a conversion fails.
bool FormatInto(CcString& out, int64_t limit, const char* format, va_list* args)
{
    Scratch scratch;
    const char* p = format;
    while (*p != '\0' && out.Length() < limit) {
        int64_t room = limit - out.Length();
        const char* percent = strchr(p, '%');
        const char* letter = percent != nullptr ? strpbrk(percent + 1, kConversions) : nullptr;
        // A '%' without a conversion letter after it, and everything up to
        // the next conversion, is literal text.
        size_t literal = letter != nullptr ? static_cast<size_t>(percent - p) : strlen(p);
        if (literal > 0) {
            size_t take = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(literal), room));
            if (out.AppendN(p, static_cast<uint32_t>(take)) != 0)
                return false;
            p += take;
            continue;
        }
        size_t len = static_cast<size_t>(letter - percent) + 1;
        p = letter + 1;
        if (*letter == '%') {
            if (out.AppendN(percent + 1, static_cast<uint32_t>(len - 1)) != 0)
                return false;
            continue;
        }
        if (*letter == 'n') {
            int32_t* where = va_arg(*args, int32_t*);
            if (where != nullptr)
                *where = static_cast<int32_t>(out.Length());
            continue;
        }
        if (len >= kMaxSpec)
            return false;
        Conversion conv;
        BuildConversion(conv, percent, len);
        int n = FormatOne(conv, scratch, args);
        if (n < 0 || out.AppendN(scratch.Data(), static_cast<uint32_t>(n)) != 0)
            return false;
    }
    return true;
}

}  // namespace

int32_t CcFormatV(CcString* target, int32_t limit, const char* format, va_list args)
{
    if (target == nullptr || format == nullptr)
        return -1;
    // A fresh string, swapped in at the end, so that the format and the
    // arguments may point into the target.
    CcString out;
    if (out.Reserve(120) != 0)
        return -1;
    va_list ap;
    va_copy(ap, args);
    bool ok = FormatInto(out, limit, format, &ap);
    va_end(ap);
    int32_t result = static_cast<int32_t>(out.Length());
    if (limit < 0 || out.Length() >= static_cast<uint32_t>(limit)) {
        if (limit >= 0)
            out.SetAt('\0', static_cast<uint32_t>(limit));
        ok = false;
    }
    target->Swap(out);
    return ok ? result : -1;
}

int32_t CcFormatSpecSize(const char* conv, int32_t base, const char* text)
{
    if (conv == nullptr)
        return -1;
    size_t len = strlen(conv);
    if (len >= kMaxSpec || strchr(conv, '*') != nullptr)
        return -1;
    char digits[kMaxSpec];
    for (size_t i = 0; i <= len; ++i) {
        char c = conv[i];
        bool keep = c == '\0' || c == '.' || isdigit(static_cast<unsigned char>(c));
        digits[i] = keep ? c : ' ';
    }
    char* dot = strchr(digits, '.');
    int64_t precision = -1;
    if (dot != nullptr) {
        *dot = '\0';
        const char* after = dot + 1;
        while (*after == ' ')
            ++after;
        if (isdigit(static_cast<unsigned char>(*after)))
            precision = CcParseInt(after);
    }
    int64_t size = static_cast<int64_t>(base) + 2 + LeadingNumber(digits);
    if (precision > 0)
        size += precision;
    if (strchr(conv, '#') != nullptr)
        size += 128;
    if (text != nullptr)
        size += CcStrNLen(text, precision >= 0 ? static_cast<uint32_t>(precision) : UINT32_MAX);
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

uint32_t CcStrNLen(const char* text, uint32_t maximum)
{
    return text == nullptr ? 0 : static_cast<uint32_t>(strnlen(text, maximum));
}

int32_t CcFormatCountConversions(const char* format)
{
    if (format == nullptr)
        return -1;
    int32_t count = 0;
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            ++p;
            continue;
        }
        size_t run = 0;
        while (*p == '%') {
            ++run;
            ++p;
        }
        if (*p == '\0')
            return run % 2 != 0 ? -1 : count;
        count += static_cast<int32_t>(run % 2);
    }
    return count;
}
