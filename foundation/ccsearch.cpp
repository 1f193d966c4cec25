/*
 * Scans NUL-terminated text and byte blocks in place, without allocating. The overloads for
 * writable text run the const versions and cast the result back, which is allowed because the hit
 * lies in the caller's own writable text.
 */
#include "ccsearch.h"

#include <cctype>
#include <cstring>

namespace {

// toupper takes only unsigned char values and EOF, and a plain char may be negative.
int Upper(char c) { return toupper(static_cast<unsigned char>(c)); }

bool StartsWithNoCase(const char* text, const char* pattern)
{
    for (; *pattern != '\0'; ++text, ++pattern) {
        if (*text == '\0' || Upper(*text) != Upper(*pattern))
            return false;
    }
    return true;
}

} // namespace

const char* CcFindNoCase(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr || *text == '\0' || *pattern == '\0')
        return nullptr;
    for (const char* p = text; *p != '\0'; ++p) {
        if (StartsWithNoCase(p, pattern))
            return p;
    }
    return nullptr;
}

char* CcFindNoCase(char* text, const char* pattern)
{
    return const_cast<char*>(CcFindNoCase(static_cast<const char*>(text), pattern));
}

const char* CcFindLast(const char* text, const char* pattern)
{
    if (text == nullptr || pattern == nullptr || *text == '\0' || *pattern == '\0')
        return nullptr;
    const char* last = nullptr;
    // Going on at hit + 1 keeps overlapping hits: "abab" in "ababab" is met at 0, then at 2.
    for (const char* hit = strstr(text, pattern); hit != nullptr; hit = strstr(hit + 1, pattern))
        last = hit;
    return last;
}

char* CcFindLast(char* text, const char* pattern)
{
    return const_cast<char*>(CcFindLast(static_cast<const char*>(text), pattern));
}

int CcIsZeroBlock(const void* bytes, size_t count)
{
    if (bytes == nullptr || count == 0)
        return 0;
    const unsigned char* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < count; ++i) {
        if (p[i] != 0)
            return 0;
    }
    return 1;
}

char* CcPlaceBefore(char* position, const char* text)
{
    if (position == nullptr || text == nullptr)
        return nullptr;
    // With "abc", n is 4: the copy starts at position - 4 and its NUL sits at position - 1. The
    // caller must own n bytes before position.
    const size_t n = strlen(text) + 1;
    char* start = position - n;
    memmove(start, text, n);
    return start;
}
