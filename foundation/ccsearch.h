// Searching in NUL-terminated text and byte blocks.
#pragma once

#include <cstddef>

// First occurrence of the pattern, ignoring case; null for a null or empty
// text or pattern, or no match.
const char* CcFindNoCase(const char* text, const char* pattern);
char* CcFindNoCase(char* text, const char* pattern);

// Last occurrence, overlapping ones included ("aa" in "aaa" is at 1); null for
// a null or empty argument or no match.
const char* CcFindLast(const char* text, const char* pattern);
char* CcFindLast(char* text, const char* pattern);

// 1 when all count bytes are 0; 0 for null or count 0.
int CcIsZeroBlock(const void* bytes, size_t count);

// Copies the text with its terminator so that the terminator lands just before
// the position, for building text backwards from the end of a buffer. The
// start of the copy; null when an argument is null.
char* CcPlaceBefore(char* position, const char* text);
