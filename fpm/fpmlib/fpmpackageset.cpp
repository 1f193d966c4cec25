/*
 * Keeps packages by name in one hash map and the marked names in another, storing borrowed header
 * pointers that must stay valid while the set uses them. Walks go through FPMPackageSetIterator,
 * which takes names from a hash iterator and looks each one up again in the live map. Adds,
 * removes and clears raise a change counter, and Entries compares it with the count at which its
 * cached vector was built. Marks leave the counter alone, since that vector holds marked and
 * unmarked packages alike.
 */
#include "fpmpackageset.h"

#include <new>
#include <vector>

#include "cchashiterator.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmdatabase.h"
#include "fpmgroupscan.h"
#include "fpmheadernames.h"
#include "fpmpackage.h"
#include "fpmpackagematch.h"
#include "markupnode.h"

namespace {

constexpr int32_t kSetBuckets = 97;
constexpr float kSetLoad = 0.75f;

int Internal()
{
    FPM_LOG("FPM_ERR_INTERNAL\n");
    return FPM_ERR_INTERNAL;
}

// Adapts Find to the FPMNameLookup signature. The source must have been an FPMPackageSet pointer
// when it became void, as both sources passed by CheckDependencies are.
int SetLookup(void* source, const char* name, FPMPackage& out)
{
    return static_cast<FPMPackageSet*>(source)->Find(name, out);
}

} // namespace

FPMPackageSet::FPMPackageSet() : m_packages(kSetBuckets, kSetLoad), m_marks(kSetBuckets, kSetLoad) {}

FPMPackageSet::FPMPackageSet(const FPMDatabase& database) : FPMPackageSet()
{
    AddAll(database);
}

FPMPackageSet::~FPMPackageSet() = default;

int FPMPackageSet::Add(const FPMPackage& package)
{
    const char* name = package.GetName();
    if (name == nullptr)
        return FPM_ERR_CORRUPT;
    switch (m_packages.Insert(name, package.GetNode())) {
    case CC_OK:
        // Only a successful insert counts as a change, so a refused duplicate leaves the cached
        // entries valid.
        ++m_changes;
        return 0;
    case CC_ERR_MEMORY:
        return FPM_ERR_MEMORY;
    case CC_ERR_EXISTS:
        return FPM_ERR_EXISTS;
    default:
        return Internal();
    }
}

int FPMPackageSet::AddAll(const FPMDatabase& database)
{
    FPMDatabaseIterator it(database);
    // A duplicate does not end the walk, so FPM_ERR_EXISTS from here can still mean that the other
    // packages were added.
    return FPMForEachPackage(it, [this](const FPMPackage& entry) { return Add(entry); });
}

int FPMPackageSet::AddAll(const FPMPackageSet& set)
{
    FPMPackageSetIterator it(set, FPM_SET_ALL);
    return FPMForEachPackage(it, [this](const FPMPackage& package) { return Add(package); });
}

int FPMPackageSet::Remove(const char* name)
{
    if (name == nullptr || m_packages.Find(name) == nullptr)
        return FPM_ERR_NOTFOUND;
    // Counted before the removal, so the cached entries are given up even if the removal then
    // fails.
    ++m_changes;
    if (m_packages.Remove(name) != CC_OK)
        return Internal();
    const int32_t rc = m_marks.Remove(name);
    // A package need not be marked, so finding no mark to remove is a success.
    return rc == CC_OK || rc == CC_ERR_NOTFOUND ? 0 : Internal();
}

void FPMPackageSet::Clear()
{
    ++m_changes;
    m_packages.RemoveAll();
    m_marks.RemoveAll();
}

int FPMPackageSet::Find(const char* name, FPMPackage& out) const
{
    MarkupNode* node = name != nullptr ? m_packages.Find(name) : nullptr;
    if (node == nullptr)
        return FPM_ERR_NOTFOUND;
    out.SetNode(node);
    return 0;
}

int FPMPackageSet::SetMark(const char* name, int on)
{
    // Refusing names that the set does not hold, together with the mark removal in Remove and
    // Clear, keeps the marks a subset of the packages.
    MarkupNode* node = name != nullptr ? m_packages.Find(name) : nullptr;
    if (node == nullptr)
        return FPM_ERR_NOTFOUND;
    const int32_t rc = on == 1 ? m_marks.Insert(name, node) : m_marks.Remove(name);
    switch (rc) {
    case CC_OK:
    case CC_ERR_EXISTS:    // marked twice
    case CC_ERR_NOTFOUND:  // unmarked twice
        return 0;
    case CC_ERR_MEMORY:
        return FPM_ERR_MEMORY;
    default:
        return Internal();
    }
}

int FPMPackageSet::IsMarked(const char* name) const
{
    return name != nullptr && m_marks.Find(name) != nullptr ? 1 : 0;
}

void FPMPackageSet::ClearMarks()
{
    m_marks.RemoveAll();
}

int FPMPackageSet::Count() const
{
    return m_packages.Count();
}

int FPMPackageSet::FindLanguagePack(const char* name, const char* version, const char* langtag,
                                    FPMPackage& out)
{
    FPMPackageSetIterator it(*this, FPM_SET_ALL);
    return FPMFindLanguagePack(it, name, version, langtag, out);
}

int FPMPackageSet::CheckDependencies(const FPMPackage& package, FPMResultList& results,
                                     FPMPackageSet* second)
{
    return FPMCheckDependencies(package, results, SetLookup, this, second);
}

const std::vector<MarkupNode*>& FPMPackageSet::Entries() const
{
    // The count starts at 0 and m_entriesAt at UINT64_MAX, so the first call builds the vector.
    // Callers get a reference to the member itself: a call after a change refills it and
    // invalidates iterators they kept.
    if (m_entriesAt == m_changes)
        return m_entries;
    m_entries.clear();
    try {
        FPMPackageSetIterator it(*this, FPM_SET_ALL);
        FPMPackage package(static_cast<MarkupNode*>(nullptr));
        while (it.Next(package) != 0)
            m_entries.push_back(package.GetNode());
        // Set only after a complete walk. If push_back throws, the old count stays and the next
        // call builds again instead of taking the emptied vector as current.
        m_entriesAt = m_changes;
    } catch (const std::bad_alloc&) {
        m_entries.clear();
    }
    return m_entries;
}

int FPMPackageSet::CheckAllDependencies(FPMResultList& results)
{
    // A package without dependencies has nothing to check.
    return FPMVisitWithGroup(*this, fpmhdr::kDependencies, [&](const FPMPackage& package) {
        // With no second set, each dependency has to be met from within this one.
        return CheckDependencies(package, results, nullptr);
    });
}

// A failed allocation leaves m_keys null, and Next then answers 0 just as it does for an empty
// set.
FPMPackageSetIterator::FPMPackageSetIterator(const FPMPackageSet& set, int mode)
    : m_set(set),
      m_keys(new (std::nothrow) CcHashIterator(const_cast<MarkupNodeMap*>(&set.m_packages), CC_HASH_KEYS)),
      m_mode(mode)
{
}

FPMPackageSetIterator::~FPMPackageSetIterator()
{
    delete m_keys;
}

int FPMPackageSetIterator::Next(FPMPackage& out)
{
    if (m_keys == nullptr)
        return 0;
    int32_t length = 0;
    while (const char* key = m_keys->NextKey(&length)) {
        MarkupNode* node = m_set.m_packages.Find(key);
        if (node == nullptr)
            continue;  // removed since the snapshot
        // Marks are read live, not from the snapshot, so a mark changed during the walk counts for
        // names not yet reached.
        const bool marked = m_set.m_marks.Find(key) != nullptr;
        if ((m_mode == FPM_SET_MARKED && !marked) || (m_mode == FPM_SET_UNMARKED && marked))
            continue;
        out.SetNode(node);
        return 1;
    }
    return 0;
}
