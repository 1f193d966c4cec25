// Blanks, line ends and in-place byte edits on NUL-terminated text.
// Each takes and returns the text; a null text gives null.
#pragma once

#include <cstddef>

// First byte that is neither space nor tab.
char* CcSkipBlanks(char* text);
const char* CcSkipBlanks(const char* text);

// Cuts at the first CR or LF, then removes trailing spaces and tabs.
char* CcTrimLineEnd(char* text);
// Cuts at the first CR or LF only.
char* CcCutLineEnd(char* text);

// CR <-> 0xC0 and LF <-> 0xC1, so that a text survives a line-based store.
char* CcHideLineBreaks(char* text);
char* CcRestoreLineBreaks(char* text);

// In place, up to the first NUL, CR or LF: "\\" -> "\", "\n" -> CR LF,
// "\t" -> tab; any other escape and a trailing backslash are kept.
char* CcUnescape(char* text);

char* CcReplaceChar(char* text, char oldChar, char newChar);

// Bytes below 0x20, 0x7F, bytes of 0x80 and above, '<' and '>' become spaces.
char* CcBlankUnsafeChars(char* text);

// Empties the text unless each of its first count bytes is printable
// (a terminator among them is not).
char* CcKeepIfPrintable(char* text, size_t count);
