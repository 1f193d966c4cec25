// Wildcard matching: '*' matches any run of characters, '?' any one character.
// Runs between single or double quotes are copied verbatim with the quotes
// dropped; '*' and '?' inside them keep their meaning.
#pragma once

#include <cstddef>

// Longest pattern after unquoting, and the buffer that holds it.
constexpr size_t kCcWildcardMaxPattern = 80;
constexpr size_t kCcWildcardPatternBuffer = kCcWildcardMaxPattern + 1;

// 1 when the text matches the pattern, else 0. An empty pattern matches every
// text; a pattern longer than 80 characters or with an unclosed quote matches
// none. caseSensitive 0 compares in upper case.
int CcWildcardMatch(const char* pattern, const char* text, int caseSensitive);

// The parts of the matcher.

// Unquotes the pattern into out (kCcWildcardPatternBuffer bytes). 1, or 0 for
// a null argument, more than 80 characters or a quote without its mate.
int CcUnquotePattern(char* out, const char* pattern);

// Index of the first '*', or -1.
int CcFindStar(const char* pattern);

// Number of characters that are not '*'.
int CcCountNonStar(const char* pattern);

// 1 when the first count pattern characters match the start of the text: '?'
// matches any character but the terminator, any other must be equal (in upper
// case when caseSensitive is 0). Never reads past the text's terminator.
int CcMatchFixed(const char* pattern, const char* text, size_t count, int caseSensitive);

// Matches an unquoted pattern (already upper-cased when caseSensitive is 0).
int CcWildcardMatchCore(const char* pattern, const char* text, int caseSensitive);
