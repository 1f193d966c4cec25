/*
 * Reads INI strings with a preset default and counts list entries without splitting the text.
 */
#include "installini.h"

#include "ccprofile.h"
#include "ccstring.h"

namespace installini {

void ReadString(const char* section, const char* key, const char* def, CcString& out,
                const char* file)
{
    out.Assign(def);
    if (section != nullptr && key != nullptr)
        CcIniReadString(section, key, def, out, file);
}

int32_t ListEntries(const char* value)
{
    // Null and empty text count as one entry; "a;b;" gives 3.
    int32_t entries = 1;
    for (; value != nullptr && *value != '\0'; ++value)
        entries += *value == ';' ? 1 : 0;
    return entries;
}

} // namespace installini
