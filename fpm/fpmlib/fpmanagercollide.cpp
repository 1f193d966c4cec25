// FPManager: the file collision check of an install. Every installed file
// and every file of the packages opened for install is claimed by path with
// its owner's name, so a collision knows whose file it hit: the installed
// ones in an index over the database's tree, the opened packages' ones in
// the string table.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "ccstring.h"
#include "ccstringhashtable.h"
#include "fpmanager.h"
#include "fpmanagerrows.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmdatabase.h"
#include "fpmheadernames.h"
#include "fpmheadertree.h"
#include "fpminstalledfiles.h"
#include "fpmslices.h"
#include "installpackage.h"
#include "fpmpackage.h"
#include "fpmrecords.h"
#include "markupnode.h"
#include "transfs.h"

namespace {

constexpr int32_t kBuckets = 97;
constexpr float kMaxLoad = 0.75f;

// The base entry's "File" for the path already has a "Backup": a patch
// merged before kept the original there (or added the file), so that copy
// must stay as it is.
bool HasBackup(const FPMPackage& base, const char* path)
{
    const MarkupNode* files = fpmtree::Element(base.GetNode(), fpmhdr::kFiles);
    for (const MarkupNode* c = MarkupNode::GetFirstChild(files); c != nullptr; c = c->GetNextSibling()) {
        const char* name = fpmtree::ChildText(c, fpmhdr::kName);
        if (name != nullptr && std::strcmp(name, path) == 0)
            return fpmtree::Element(c, fpmhdr::kBackup) != nullptr;
    }
    return false;
}

// The collision rows the patch's own files made: those with files of its
// installed base are resolved (the file is moved to ".bak" inside the
// transaction, unless the base keeps a backup already); every other row
// goes to the caller and fails the check.
int ResolvePatchRows(FPMDatabase& database, const FPMInstalledFiles& installed, const CcStringHashTable& table,
                     const FPMPackage& patch, const FPMResultList& own, Transfs& transfs, FPMResultList* results)
{
    const char* name = FPMNameText(patch);
    FPMPackage base;
    const bool haveBase = database.FindPackage(name, base) == FPM_ERR_OK;
    int result = FPM_ERR_OK;
    for (int32_t i = 0; i < own.Count(); ++i) {
        const FPMResult* row = own.GetAt(i);
        const char* path = row->file.GetBuffer();
        const char* owner = nullptr;
        if (row->code == FPM_ERR_FILECOLLISION) {
            owner = installed.Find(path);
            if (owner == nullptr)
                owner = table.Find(path);
        }
        if (!haveBase || owner == nullptr || std::strcmp(owner, name) != 0) {
            if (results != nullptr)
                results->Append(row);
            result = row->code;
            continue;
        }
        if (HasBackup(base, path))
            continue;
        CcString backup(path);
        backup.Append(".bak");
        const int moved = transfs.MoveFile(path, backup.GetBuffer(), 1);
        if (moved == TRANSFS_LINK) {
            // Reached through a link below the root: refused as a name
            // outside the root is.
            FPMAppendPackageRow(results, FPM_ERR_CORRUPT, patch, path);
            result = FPM_ERR_CORRUPT;
        } else if (moved != TRANSFS_OK) {
            if (results != nullptr)
                results->Append(row);
            result = FPM_ERR_IO;
        }
    }
    return result;
}

// Whether the list names its entry at before it (looked for only once a
// path collides, so the check costs nothing otherwise).
bool ListedBefore(const FPMFileList& files, int32_t at)
{
    const char* path = files.GetAt(at)->name.GetBuffer();
    for (int32_t i = 0; i < at; ++i)
        if (std::strcmp(files.GetAt(i)->name.GetBuffer(), path) == 0)
            return true;
    return false;
}

} // namespace

namespace {

// One path of a package claimed: FPM_ERR_OK, or the row's code (a row goes
// to results where there is a list). claim gives the table's insert result;
// listedBefore tells whether the package named the path before, asked only
// once it collides.
template <typename Claim, typename ListedBefore>
int AddPath(Claim claim, const FPMPackage& package, const char* path, ListedBefore listedBefore,
            FPMResultList* results)
{
    const int32_t rc = claim(path);
    if (rc == CC_OK)
        return FPM_ERR_OK;
    if (rc == CC_ERR_EXISTS && listedBefore()) {
        // One path twice in one package (a file and a directory of one
        // name): the package is at odds with itself, not with another.
        FPM_LOG("Package %s lists %s twice\n", FPMNameText(package), path);
        FPMAppendPackageRow(results, FPM_ERR_CORRUPT, package, path);
        return FPM_ERR_CORRUPT;
    }
    if (rc == CC_ERR_EXISTS) {
        FPMAppendPackageRow(results, FPM_ERR_FILECOLLISION, package, path);
        return FPM_ERR_FILECOLLISION;
    }
    if (rc == CC_ERR_MEMORY)
        return FPM_ERR_MEMORY;
    FPM_LOG("FPM_ERR_INTERNAL\n");
    return FPM_ERR_INTERNAL;
}

// One installed file's name where it lies in the tree, with its hash: 16
// bytes, since a large database has tens of thousands.
struct InstalledName {
    const char* path;
    uint32_t hash;
};

// An installed entry's named files in order (empty names left out), and
// whether one had no name.
struct GatheredEntry {
    const MarkupNode* entry = nullptr;
    const InstalledName* names = nullptr;
    size_t count = 0;
    bool nameless = false;
};

// From this many installed entries on, a few threads gather their names.
constexpr size_t kGatherSharedFrom = 512;
constexpr size_t kGatherThreads = 4;

// Every installed entry's file names and their hashes, read from the tree
// (a walk over every entry's children, most of the check's time at
// thousands of packages) side by side for a large database; the claims then
// go in the database's order. False when out of memory.
bool GatherInstalled(FPMDatabase& database, std::vector<GatheredEntry>& gathered,
                     std::deque<std::vector<InstalledName>>& store, size_t& total)
{
    FPMDatabaseIterator it(database);
    FPMPackage entry;
    while (it.Next(entry) == 1) {
        gathered.emplace_back();
        gathered.back().entry = entry.GetNode();
    }
    std::mutex mutex;
    bool failed = false;
    auto gather = [&](size_t from, size_t to) {
        // Counted first, so that the names never move once gathered: the
        // entries keep pointers into them.
        size_t count = 0;
        for (size_t i = from; i < to; ++i)
            for (const MarkupNode* c = MarkupNode::GetFirstChild(fpmtree::Element(gathered[i].entry, fpmhdr::kFiles));
                 c != nullptr; c = c->GetNextSibling())
                ++count;
        std::vector<InstalledName>* names = nullptr;
        try {
            {
                std::lock_guard<std::mutex> lock(mutex);
                store.emplace_back();
                names = &store.back();
            }
            names->reserve(count);
        } catch (const std::bad_alloc&) {
            std::lock_guard<std::mutex> lock(mutex);
            failed = true;
            return;
        }
        for (size_t i = from; i < to; ++i) {
            GatheredEntry& g = gathered[i];
            const size_t first = names->size();
            for (const MarkupNode* c = MarkupNode::GetFirstChild(fpmtree::Element(g.entry, fpmhdr::kFiles));
                 c != nullptr; c = c->GetNextSibling()) {
                const char* path = fpmtree::ChildText(c, fpmhdr::kName);
                if (path == nullptr)
                    g.nameless = true;
                else if (*path != '\0')
                    names->push_back(InstalledName{path, FPMInstalledFiles::Hash(path)});
            }
            g.names = names->data() + first;
            g.count = names->size() - first;
        }
    };
    FPMInSlices(gathered.size(), gathered.size() >= kGatherSharedFrom ? kGatherThreads : 1, gather);
    total = 0;
    for (const std::vector<InstalledName>& names : store)
        total += names.size();
    return !failed;
}

// An installed entry's files as AddPackageFiles adds them, their names read
// from the entry's tree where they lie: no list of every file's name, sum
// and mode is copied out for each of the database's packages. Rows come in
// the same order: the entry's fault (a file without a name) first.
int AddInstalledFiles(FPMInstalledFiles& installed, const GatheredEntry& gathered, FPMResultList* results)
{
    const FPMPackage entry(const_cast<MarkupNode*>(gathered.entry));
    const char* owner = FPMNameText(entry);
    FPMResultList rows;
    FPMResultList* own = results != nullptr ? &rows : nullptr;
    int result = FPM_ERR_OK;
    for (size_t i = 0; i < gathered.count; ++i) {
        const InstalledName& name = gathered.names[i];
        // The name is the File's own text: the walk stops at its File.
        auto listedBefore = [&]() {
            const MarkupNode* files = fpmtree::Element(gathered.entry, fpmhdr::kFiles);
            for (const MarkupNode* b = MarkupNode::GetFirstChild(files); b != nullptr; b = b->GetNextSibling()) {
                const char* other = fpmtree::ChildText(b, fpmhdr::kName);
                if (other == name.path)
                    return false;
                if (other != nullptr && std::strcmp(other, name.path) == 0)
                    return true;
            }
            return false;
        };
        const int rc = AddPath([&](const char* p) { return installed.Insert(p, name.hash, owner); }, entry,
                               name.path, listedBefore, own);
        if (rc != FPM_ERR_OK)
            result = rc;
    }
    if (gathered.nameless) {
        FPMAppendPackageRow(results, FPM_ERR_CORRUPT, entry, "");
        if (result == FPM_ERR_OK)
            result = FPM_ERR_CORRUPT;
    }
    for (int32_t i = 0; results != nullptr && i < rows.Count(); ++i)
        results->Append(rows.GetAt(i));
    return result;
}

// A package's files (without backups) claimed in turn: a listing failure
// gives its row first, and the files listed so far are still claimed.
template <typename Claim>
int AddListedFiles(Claim claim, const FPMPackage& package, FPMResultList* results)
{
    int result = FPM_ERR_OK;
    FPMFileList files;
    const int listed = package.GetFiles(files, 0);
    if (listed != FPM_ERR_OK) {
        FPMAppendPackageRow(results, listed, package, "");
        result = listed;
    }
    for (int32_t i = 0; i < files.Count(); ++i) {
        const char* path = files.GetAt(i)->name.GetBuffer();
        if (*path == '\0')
            continue;
        const int rc = AddPath(claim, package, path, [&]() { return ListedBefore(files, i); }, results);
        if (rc != FPM_ERR_OK)
            result = rc;
    }
    return result;
}

// An opened package's files: a name an installed package holds collides as
// one already in the table would.
int AddOpenedFiles(const FPMInstalledFiles& installed, CcStringHashTable& table, const FPMPackage& package,
                   FPMResultList* results)
{
    const char* owner = FPMNameText(package);
    auto claim = [&](const char* path) -> int32_t {
        if (installed.Find(path) != nullptr)
            return CC_ERR_EXISTS;
        return table.Insert(path, owner);
    };
    return AddListedFiles(claim, package, results);
}

} // namespace

int FPManager::AddPackageFiles(CcStringHashTable& table, const FPMPackage& package, FPMResultList* results)
{
    const char* owner = FPMNameText(package);
    return AddListedFiles([&](const char* path) { return table.Insert(path, owner); }, package, results);
}

int FPManager::CheckFileCollisions(FPMDatabase& database, FPMInstallPackage** packages, int count,
                                   Transfs& transfs, FPMResultList* results)
{
    if (packages == nullptr || count < 0)
        return FPM_ERR_ARGUMENT;
    std::vector<GatheredEntry> gathered;
    std::deque<std::vector<InstalledName>> names;
    size_t total = 0;
    FPMInstalledFiles installedFiles;
    try {
        if (!GatherInstalled(database, gathered, names, total))
            return FPM_ERR_MEMORY;
    } catch (const std::bad_alloc&) {
        return FPM_ERR_MEMORY;
    }
    // Sized once: an index grown by doubling is rebuilt a dozen times over
    // a large database.
    if (!installedFiles.Reserve(total))
        return FPM_ERR_MEMORY;
    CcStringHashTable table(kBuckets, kMaxLoad);
    int result = FPM_ERR_OK;
    for (const GatheredEntry& entry : gathered) {
        const int rc = AddInstalledFiles(installedFiles, entry, results);
        if (rc != FPM_ERR_OK)
            result = rc;
    }
    for (int i = 0; i < count; ++i) {
        FPMInstallPackage* package = packages[i];
        if (package == nullptr)
            continue;
        // Maps the header's file names to full paths.
        package->GetRoot();
        int rc;
        if (package->IsPatch()) {
            FPMResultList own;
            const int added = AddOpenedFiles(installedFiles, table, *package, &own);
            TransfsRootScope below(transfs, package->GetRoot());
            rc = ResolvePatchRows(database, installedFiles, table, *package, own, transfs, results);
            // Failures that left no row of their own.
            if (rc == FPM_ERR_OK && added != FPM_ERR_FILECOLLISION)
                rc = added;
        } else {
            rc = AddOpenedFiles(installedFiles, table, *package, results);
        }
        if (rc != FPM_ERR_OK)
            result = rc;
    }
    return result;
}
