/*
 * Splits an INI line in place into a section name or a key and value, and refuses entries with
 * line breaks or with keys the split would misread. The key rules of the two functions have to
 * stay in step: a new comment character in CcIniSplitLine needs a matching test in
 * CcIniCheckEntry, or a stored key that begins with it would be ignored at the next load.
 */
#include "ccinisyntax.h"

#include <cstring>

#include "ccblanks.h"
#include "ccobject.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void CutTrailingBlanks(char* text, char* end)
{
    while (end > text && IsBlank(end[-1]))
        --end;
    *end = '\0';
}

bool HasLineBreak(const char* text)
{
    return text != nullptr && strpbrk(text, "\r\n") != nullptr;
}

} // namespace

CcIniLineKind CcIniSplitLine(char* line, char** name, char** value)
{
    char* dummy = nullptr;
    char** outName = name != nullptr ? name : &dummy;
    char** outValue = value != nullptr ? value : &dummy;
    *outName = nullptr;
    *outValue = nullptr;
    if (line == nullptr)
        return CC_INI_LINE_IGNORED;

    char* text = CcTrimLineEnd(CcSkipBlanks(line));
    if (*text == '\0' || *text == ';' || *text == '#' || *text == ':')
        return CC_INI_LINE_IGNORED;

    if (*text == '[') {
        char* start = CcSkipBlanks(text + 1);
        char* close = strchr(start, ']');
        if (close == nullptr)
            return CC_INI_LINE_BAD_HEADER;
        // Text after the bracket is ignored: "[ Net ] x" gives "Net".
        CutTrailingBlanks(start, close);
        if (*start == '\0')
            return CC_INI_LINE_BAD_HEADER;
        *outName = start;
        return CC_INI_LINE_HEADER;
    }

    char* equals = strchr(text, '=');
    if (equals == nullptr)
        return CC_INI_LINE_IGNORED;
    // The NUL lands on the '=' or before it, so the value behind it is untouched: "Path = a=b"
    // gives "Path" and "a=b".
    CutTrailingBlanks(text, equals);
    if (*text == '\0')
        return CC_INI_LINE_IGNORED;
    *outName = text;
    *outValue = CcSkipBlanks(equals + 1);
    return CC_INI_LINE_KEY;
}

int32_t CcIniCheckEntry(const char* section, const char* key, const char* value)
{
    if (HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value))
        return CC_ERR_ARGUMENT;
    if (key == nullptr)
        return CC_OK;
    size_t n = strlen(key);
    if (n == 0 || IsBlank(key[0]) || IsBlank(key[n - 1]))
        return CC_ERR_ARGUMENT;
    // strchr also matches the terminating NUL, so this test relies on the empty key having been
    // refused above.
    if (strchr(key, '=') != nullptr || strchr("[;#:", key[0]) != nullptr)
        return CC_ERR_ARGUMENT;
    return CC_OK;
}
