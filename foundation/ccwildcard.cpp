/*
 * Matches a whole text against a pattern by comparing fixed stretches and backtracking over stars.
 * CcWildcardMatch unquotes the pattern into a stack buffer, upper-cases that copy when case is
 * ignored, and hands it to CcWildcardMatchCore. The core checks the part before the first star
 * through CcMatchFixed, then calls itself on the remainder at one start in the text after another.
 */
#include "ccwildcard.h"

#include <cctype>
#include <cstring>

namespace {

char Upper(char c)
{
    return static_cast<char>(toupper(static_cast<unsigned char>(c)));
}

} // namespace

int CcUnquotePattern(char* out, const char* pattern)
{
    if (out == nullptr || pattern == nullptr)
        return 0;
    size_t n = 0;
    char quote = '\0';
    for (const char* p = pattern; *p != '\0'; ++p) {
        if (quote == '\0' && (*p == '\'' || *p == '"')) {
            quote = *p;
            continue;
        }
        // Only the kind of quote that opened a run closes it, so an apostrophe between double
        // quotes is copied as text.
        if (*p == quote) {
            quote = '\0';
            continue;
        }
        // Tested before the write, so an 80-character pattern still leaves room for the
        // terminator. On this return out is left unterminated.
        if (n == kCcWildcardMaxPattern)
            return 0;
        out[n++] = *p;
    }
    out[n] = '\0';
    return quote == '\0' ? 1 : 0;
}

int CcFindStar(const char* pattern)
{
    const char* star = strchr(pattern, '*');
    return star == nullptr ? -1 : static_cast<int>(star - pattern);
}

int CcCountNonStar(const char* pattern)
{
    int n = 0;
    for (; *pattern != '\0'; ++pattern) {
        if (*pattern != '*')
            ++n;
    }
    return n;
}

int CcMatchFixed(const char* pattern, const char* text, size_t count, int caseSensitive)
{
    for (size_t i = 0; i < count; ++i) {
        const char p = pattern[i];
        const char t = text[i];
        if (p == '?') {
            if (t == '\0')
                return 0;
        } else if (p != (caseSensitive ? t : Upper(t))) {
            return 0;
        } else if (t == '\0') {
            break; // both ended together: nothing follows to compare
        }
    }
    return 1;
}

int CcWildcardMatchCore(const char* pattern, const char* text, int caseSensitive)
{
    const int star = CcFindStar(pattern);
    // Without a star the head takes the terminator too: the text must end
    // where the pattern ends.
    const size_t head = star < 0 ? strlen(pattern) + 1 : static_cast<size_t>(star);
    if (head > 0 && !CcMatchFixed(pattern, text, head, caseSensitive))
        return 0;
    if (star < 0)
        return 1;

    const char* rest = pattern + head;
    while (*rest == '*')
        ++rest;
    if (*rest == '\0')
        return 1;

    // The rest needs at least its non-star characters, so the last start
    // worth trying is that many before the end; never before the head.
    const size_t textLen = strlen(text);
    const size_t need = static_cast<size_t>(CcCountNonStar(rest));
    if (textLen < need || textLen - need < head)
        return 0;
    // Starts run from the last one back to head; comparing before the decrement lets the unsigned
    // index end correctly when head is 0. For "*B?" and "ABC", need is 2, so start 1 is tried
    // first and "BC" matches.
    for (size_t start = textLen - need + 1; start-- > head;) {
        if (CcWildcardMatchCore(rest, text + start, caseSensitive))
            return 1;
    }
    return 0;
}

int CcWildcardMatch(const char* pattern, const char* text, int caseSensitive)
{
    if (pattern == nullptr || text == nullptr)
        return 0;
    char unquoted[kCcWildcardPatternBuffer];
    if (!CcUnquotePattern(unquoted, pattern))
        return 0;
    // A pattern of nothing but paired quotes also ends up empty here.
    if (unquoted[0] == '\0')
        return 1;
    if (!caseSensitive) {
        for (char* p = unquoted; *p != '\0'; ++p)
            *p = Upper(*p);
    }
    return CcWildcardMatchCore(unquoted, text, caseSensitive);
}
