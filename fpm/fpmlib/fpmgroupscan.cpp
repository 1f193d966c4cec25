/*
 * Narrows a package set's entries to those worth visiting for one group element, then visits them.
 * The filter starts from the full entry list; when it is long enough and two threads are on hand,
 * slices mark which entries have children under the group, and the list is then compacted in
 * order. Visits run one after another on the calling thread.
 */
#include "fpmgroupscan.h"

#include <algorithm>
#include <cstddef>
#include <thread>

#include "fpmheadertree.h"
#include "fpmpackage.h"
#include "fpmpackageset.h"
#include "fpmslices.h"
#include "markupnode.h"

namespace {

// From this many entries on, the look is shared: below it the threads'
// start costs more than it saves.
constexpr size_t kSharedFrom = 512;
constexpr unsigned kMaxThreads = 4;

} // namespace

void FPMEntriesWithGroup(const FPMPackageSet& set, const char* group, std::vector<MarkupNode*>& entries)
{
    entries = set.Entries();
    // hardware_concurrency may give 0 when the count is unknown; the list then stays unfiltered.
    const unsigned threads = std::min(std::thread::hardware_concurrency(), kMaxThreads);
    if (entries.size() < kSharedFrom || threads < 2)
        return;
    // A char per entry, not vector<bool>, whose packed bits would have neighbouring slices writing
    // the same byte.
    std::vector<char> keep(entries.size());
    FPMInSlices(entries.size(), threads, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            keep[i] = MarkupNode::GetFirstChild(fpmtree::Element(entries[i], group)) != nullptr;
    });
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (keep[i] != 0)
            entries[kept++] = entries[i];
    entries.resize(kept);
}

int FPMVisitWithGroup(const FPMPackageSet& set, const char* group,
                      const std::function<int(const FPMPackage&)>& visit)
{
    std::vector<MarkupNode*> entries;
    FPMEntriesWithGroup(set, group, entries);
    int result = 0;
    FPMPackage package(static_cast<MarkupNode*>(nullptr));
    for (MarkupNode* entry : entries) {
        package.SetNode(entry);
        // A failure does not stop the loop, and a later success does not clear it.
        const int one = visit(package);
        if (one != 0)
            result = one;
    }
    return result;
}
