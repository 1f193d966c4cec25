/*
 * Edits text in place, one byte at a time and without regard to multi-byte characters. No edit
 * lengthens the text, so none needs the buffer's size. CcTrimLineEnd builds on CcCutLineEnd, and
 * CcRestoreLineBreaks undoes CcHideLineBreaks.
 */
#include "ccblanks.h"

#include <cctype>
#include <cstring>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

} // namespace

const char* CcSkipBlanks(const char* text)
{
    if (text == nullptr)
        return nullptr;
    while (IsBlank(*text))
        ++text;
    return text;
}

char* CcSkipBlanks(char* text)
{
    return const_cast<char*>(CcSkipBlanks(static_cast<const char*>(text)));
}

char* CcCutLineEnd(char* text)
{
    if (text == nullptr)
        return nullptr;
    // Without a line end strcspn gives the full length, and the terminator is simply overwritten
    // with itself.
    text[strcspn(text, "\r\n")] = '\0';
    return text;
}

char* CcTrimLineEnd(char* text)
{
    if (CcCutLineEnd(text) == nullptr)
        return nullptr;
    size_t n = strlen(text);
    while (n > 0 && IsBlank(text[n - 1]))
        --n;
    text[n] = '\0';
    return text;
}

char* CcHideLineBreaks(char* text)
{
    if (text == nullptr)
        return nullptr;
    for (char* p = text; *p != '\0'; ++p) {
        // Valid UTF-8 never contains 0xC0 or 0xC1, so such text comes back unchanged. In Latin-1
        // they are letters, which restoring would turn into line breaks.
        if (*p == '\r')
            *p = static_cast<char>(0xC0);
        else if (*p == '\n')
            *p = static_cast<char>(0xC1);
    }
    return text;
}

char* CcRestoreLineBreaks(char* text)
{
    if (text == nullptr)
        return nullptr;
    for (char* p = text; *p != '\0'; ++p) {
        if (*p == static_cast<char>(0xC0))
            *p = '\r';
        else if (*p == static_cast<char>(0xC1))
            *p = '\n';
    }
    return text;
}

char* CcUnescape(char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t i = 0;
    while (text[i] != '\0' && text[i] != '\r' && text[i] != '\n') {
        if (text[i] != '\\') {
            ++i;
            continue;
        }
        const char next = text[i + 1];
        if (next == '\0')
            break;
        if (next == '\\' || next == 't') {
            // Shorten by one; the scan resumes behind the single result byte,
            // so a collapsed backslash never starts another escape.
            text[i] = next == 't' ? '\t' : '\\';
            // The added one moves the terminator too. As next is not NUL, text + i + 2 is at most
            // the terminator.
            memmove(text + i + 1, text + i + 2, strlen(text + i + 2) + 1);
            i += 1;
        } else if (next == 'n') {
            // Two bytes replace two, so nothing moves. Stepping over both keeps the CR and LF just
            // written from ending the scan.
            text[i] = '\r';
            text[i + 1] = '\n';
            i += 2;
        } else {
            // Kept as it is; stepping one byte lets a CR or LF after the
            // backslash still end the scan.
            i += 1;
        }
    }
    return text;
}

char* CcReplaceChar(char* text, char oldChar, char newChar)
{
    if (text == nullptr)
        return nullptr;
    for (char* p = text; *p != '\0'; ++p) {
        if (*p == oldChar)
            *p = newChar;
    }
    return text;
}

char* CcBlankUnsafeChars(char* text)
{
    if (text == nullptr)
        return nullptr;
    for (char* p = text; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        // Each byte is replaced separately, so a two-byte UTF-8 character becomes two spaces.
        if (c < 0x20 || c >= 0x7F || c == '<' || c == '>')
            *p = ' ';
    }
    return text;
}

char* CcKeepIfPrintable(char* text, size_t count)
{
    if (text == nullptr)
        return nullptr;
    for (size_t i = 0; i < count; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // A terminator ends the loop before anything behind it is read, so "ab" with count 3 is
        // emptied. Count 0 leaves the text alone. What isprint accepts above 0x7F depends on the C
        // locale.
        if (c == '\0' || !isprint(c)) {
            text[0] = '\0';
            break;
        }
    }
    return text;
}
