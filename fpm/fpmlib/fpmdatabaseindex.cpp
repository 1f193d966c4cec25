// The database's indexes and every look-up through them.
#include <cstring>

#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmdatabase.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpmpackage.h"
#include "fpmpackagematch.h"
#include "fpmversioncompare.h"
#include "markupnode.h"

using fpmtree::ChildText;
using fpmtree::Element;

namespace {

const char* VersionOf(const MarkupNode* entry)
{
    return ChildText(entry, fpmhdr::kVersion);
}

// The rebuild's result for one IndexChildren call.
int IndexResult(int indexed, int rc)
{
    // A success passes the earlier result through, so an error met at one entry survives the
    // entries after it; a later failure replaces it. An entry without "Files" whose devices index
    // well still ends as FPM_ERR_CORRUPT.
    switch (indexed) {
    case MARKUP_OK:
        return rc;
    case MARKUP_ERR_MEMORY:
        return FPM_ERR_MEMORY;
    default:
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
}

// Adapter for the dependency check: source must be a pointer that was an FPMDatabase* before it
// became void*, since the cast back does no adjustment.
int DatabaseLookup(void* source, const char* name, FPMPackage& out)
{
    return static_cast<FPMDatabase*>(source)->FindPackage(name, out);
}

} // namespace

int FPMDatabase::RebuildNames()
{
    if (!m_namesStale)
        return 0;
    m_names.RemoveAll();
    int rc = 0;
    for (MarkupNode* e = MarkupNode::GetFirstChild(m_root); e != nullptr; e = e->GetNextSibling()) {
        const char* name = ChildText(e, fpmhdr::kName);
        if (name == nullptr) {
            // An entry without a name is left out, but the pass goes on, so the other names are
            // still indexed when the error is returned.
            rc = FPM_ERR_CORRUPT;
            continue;
        }
        const MarkupNode* present = m_names.Find(name);
        // Only a strictly higher version displaces the entry present: of 1.2, 1.3 and another 1.3
        // in file order, the second entry stays.
        if (present == nullptr)
            m_names.Insert(name, e);
        else if (CompareVersions(VersionOf(e), VersionOf(present), false, true) > 0)
            m_names.Set(name, e);
    }
    m_namesStale = 0;
    return rc;
}

int FPMDatabase::RebuildFiles()
{
    if (!m_filesStale)
        return 0;
    // Names come first because the loop below asks the name index which entry counts for each
    // name.
    int rc = RebuildNames();
    m_files.RemoveAll();
    m_devices.RemoveAll();
    for (MarkupNode* e = MarkupNode::GetFirstChild(m_root); e != nullptr; e = e->GetNextSibling()) {
        const char* name = ChildText(e, fpmhdr::kName);
        // Compares nodes, not names: an entry superseded by a higher version of the same name is
        // skipped, and its paths and devices with it.
        if (name == nullptr || m_names.Find(name) != e)
            continue;
        const MarkupNode* files = Element(e, fpmhdr::kFiles);
        if (files == nullptr)
            rc = FPM_ERR_CORRUPT;
        else
            rc = IndexResult(files->IndexChildren(&m_files, "Name/*", e), rc);
        // Unlike "Files", "Devices" may be absent without an error.
        const MarkupNode* devices = Element(e, fpmhdr::kDevices);
        if (devices != nullptr)
            rc = IndexResult(devices->IndexChildren(&m_devices, "*", e), rc);
    }
    m_filesStale = 0;
    return rc;
}

int FPMDatabase::LookUp(MarkupNodeMap& index, const char* key, MarkupNode** entry)
{
    *entry = nullptr;
    // The file and device indexes share one stale flag and are rebuilt together, so any index but
    // the name index leads to RebuildFiles.
    const int rc = &index == &m_names ? RebuildNames() : RebuildFiles();
    if (rc != 0)
        return rc;
    // Tested after the rebuild, so a null key still reports a rebuild error first.
    if (key == nullptr)
        return FPM_ERR_NOTFOUND;
    *entry = index.Find(key);
    return *entry != nullptr ? 0 : FPM_ERR_NOTFOUND;
}

int FPMDatabase::FindIn(MarkupNodeMap& index, const char* key, FPMPackage& out)
{
    MarkupNode* entry = nullptr;
    const int rc = LookUp(index, key, &entry);
    // On failure out keeps the view it had.
    if (rc == 0)
        out.SetNode(entry);
    return rc;
}

int FPMDatabase::FindPackage(const char* name, FPMPackage& out)
{
    return FindIn(m_names, name, out);
}

int FPMDatabase::FindByFile(const char* path, FPMPackage& out)
{
    return FindIn(m_files, path, out);
}

int FPMDatabase::FindByDevice(const char* id, FPMPackage& out)
{
    return FindIn(m_devices, id, out);
}

namespace {

bool Qualifies(const MarkupNode* entry, const char* version, int patchRule)
{
    if (!patchRule)
        return CompareVersions(version, VersionOf(entry), false, false) == 0;
    return Element(entry, fpmhdr::kPatch) == nullptr
        || CompareVersions(version, VersionOf(entry), true, false) == 0;
}

} // namespace

// Tries the indexed entry first and walks the tree only when that one does not qualify, because
// the index holds a single entry per name. With 1.0 and 2.0 present and 1.0 wanted, the index
// yields 2.0 and the walk then finds 1.0.
int FPMDatabase::Qualifying(const char* name, const char* version, int patchRule, MarkupNode** entry)
{
    const int rc = LookUp(m_names, name, entry);
    // The order matters: a failed look-up leaves *entry null and must return before Qualifies
    // reads it.
    if (rc != 0 || version == nullptr || *version == '\0' || Qualifies(*entry, version, patchRule))
        return rc;
    *entry = nullptr;
    for (MarkupNode* e = MarkupNode::GetFirstChild(m_root); e != nullptr; e = e->GetNextSibling()) {
        const char* own = ChildText(e, fpmhdr::kName);
        if (own == nullptr || strcmp(own, name) != 0 || !Qualifies(e, version, patchRule))
            continue;
        if (*entry == nullptr || CompareVersions(VersionOf(e), VersionOf(*entry), false, false) > 0)
            *entry = e;
    }
    return *entry != nullptr ? 0 : FPM_ERR_NOTFOUND;
}

int FPMDatabase::FindVersion(const char* name, const char* version, FPMPackage& out, int patchRule)
{
    MarkupNode* entry = nullptr;
    const int rc = Qualifying(name, version, patchRule, &entry);
    if (rc == 0)
        out.SetNode(entry);
    return rc;
}

int FPMDatabase::FindLanguagePack(const char* name, const char* version, const char* langtag,
                                  FPMPackage& out)
{
    // Walks the entries themselves, so no index is rebuilt and lower versions of a name are
    // candidates too.
    FPMDatabaseIterator it(*this);
    return FPMFindLanguagePack(it, name, version, langtag, out);
}

int FPMDatabase::CheckDependencies(const FPMPackage& package, FPMResultList& results, FPMDatabase* second)
{
    return FPMCheckDependencies(package, results, DatabaseLookup, this, second);
}

int FPMDatabase::CheckAllDependencies(FPMResultList& results)
{
    FPMDatabaseIterator it(*this);
    // Look-ups made during the walk may rebuild the name index, but that leaves the entries in
    // place, as the iterator requires.
    return FPMForEachPackage(it, [&](const FPMPackage& entry) {
        return CheckDependencies(entry, results, nullptr);
    });
}
