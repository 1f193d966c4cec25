/*
 * Renders two package sets as one text and remembers each text it has met. Both sets feed a single
 * item list, told apart by a one-letter tag, and the finished text is the key of the history.
 */
#include "fpmselecthistory.h"

#include <cstdio>
#include <vector>
#include <algorithm>

#include "fpmpackage.h"
#include "fpmpackageset.h"

namespace {

void AddItems(const FPMPackageSet& set, char tag, std::vector<std::string>& items)
{
    FPMPackageSetIterator it(set, FPM_SET_ALL);
    FPMPackage package;
    while (it.Next(package) != 0) {
        const char* name = package.GetName();
        // Two hex digits for each pointer byte and 8 spare: with 8-byte pointers 24 chars, where
        // "0x", 16 digits and the terminator need 19.
        char entry[2 * sizeof(void*) + 8];
        std::snprintf(entry, sizeof entry, "%p", static_cast<const void*>(package.GetNode()));
        items.push_back(std::string(1, tag) + ":" + (name != nullptr ? name : "") + "@" + entry);
    }
}

} // namespace

std::string FPMSelectionHistory::Fingerprint(const FPMPackageSet& selected, const FPMPackageSet& obsolete)
{
    std::vector<std::string> items;
    AddItems(selected, 'S', items);
    AddItems(obsolete, 'O', items);
    // Sorting takes the iteration order out of the text, so equal contents give equal texts.
    std::sort(items.begin(), items.end());
    std::string text;
    for (const std::string& item : items)
        text += item + '\n';
    return text;
}

bool FPMSelectionHistory::Repeats(const FPMPackageSet& selected, const FPMPackageSet& obsolete)
{
    return !m_seen.insert(Fingerprint(selected, obsolete)).second;
}
