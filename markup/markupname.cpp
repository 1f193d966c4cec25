#include "markupname.h"

namespace {

// Letters of the Latin-1 range (less the multiplication and division signs)
// and the underscore start a name; digits, '-', '.' and the middle dot may
// follow.
bool IsNameStart(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'
        || (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7;
}

// Skips one name without a colon; null when there is none at text.
const char* SkipName(const char* text)
{
    if (!IsNameStart(static_cast<unsigned char>(*text)))
        return nullptr;
    ++text;
    while (IsNameChar(static_cast<unsigned char>(*text)))
        ++text;
    return text;
}

}  // namespace

bool MarkupIsElementName(const char* name)
{
    if (name == nullptr)
        return false;
    const char* end = SkipName(name);
    if (end != nullptr && *end == ':')
        end = SkipName(end + 1);
    return end != nullptr && *end == '\0';
}
