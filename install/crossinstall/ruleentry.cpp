/*
 * Checks an entry in one pass over its characters, cutting it at each separator and refusing it at
 * the first component that is not a proper name.
 */
#include "ruleentry.h"

#include <cstring>

#include "platpath.h"

namespace {

// A component of n bytes that names nothing below its directory.
bool IsBadComponent(const char* begin, size_t n)
{
    return n == 0 || (n == 1 && begin[0] == '.') || (n == 2 && begin[0] == '.' && begin[1] == '.');
}

} // namespace

int IsContainedEntry(const char* entry)
{
    if (entry == nullptr || *entry == '\0' || plat::IsSeparator(entry[0]))
        return 0;
    if (entry[1] == ':')
        return 0;
    size_t length = std::strlen(entry);
    if (plat::IsSeparator(entry[length - 1]))
        --length;
    size_t start = 0;
    // The step at i == length closes the last component; "a//b" fails on the empty one between.
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || plat::IsSeparator(entry[i])) {
            if (IsBadComponent(entry + start, i - start))
                return 0;
            start = i + 1;
        }
    }
    return 1;
}
