/*
 * Keeps a set of package headers as the children of one FPMHeaderSet element and loads, writes,
 * edits and walks that tree. The database owns m_root and every entry below it, while packages
 * given out by the iterator only point into it. Each change to the tree ends in MarkStale, because
 * the name and file indexes no longer match it. Loading replaces the tree only after the new one
 * was read and accepted, so a failed load leaves the old entries in place.
 */
#include "fpmdatabase.h"

#include <cstring>
#include <new>

#include "fpmbufferedsink.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmheadertree.h"
#include "fpmpackage.h"
#include "fpmreadheader.h"
#include "markupnode.h"
#include "markupwritewide.h"

namespace {

constexpr int32_t kIndexBuckets = 97;
constexpr float kIndexLoad = 0.75f;
constexpr const char* kSetRoot = "FPMHeaderSet";

// A header set read whole, or null (and the tree destroyed) when the root is
// anything else.
MarkupNode* AcceptSet(MarkupNode* root)
{
    // Takes ownership either way: the caller gets the tree back or it is deleted, so no load path
    // has to free a refused root.
    if (root != nullptr && root->IsElement() && strcmp(root->GetName(), kSetRoot) == 0)
        return root;
    delete root;
    return nullptr;
}

} // namespace

FPMDatabase::FPMDatabase(int platformCheck)
    : m_root(new (std::nothrow) MarkupNode(MARKUP_ELEMENT, kSetRoot)),
      m_names(kIndexBuckets, kIndexLoad),
      m_files(kIndexBuckets, kIndexLoad),
      m_devices(kIndexBuckets, kIndexLoad),
      m_namesStale(1),
      m_filesStale(1),
      m_platformCheck(platformCheck)
{
    // The nothrow allocation gives null instead of an exception, so the failure is recorded as a
    // status code here.
    if (m_root == nullptr)
        Set(FPM_ERR_MEMORY);
    RebuildFiles();
}

FPMDatabase::~FPMDatabase()
{
    delete m_root;
}

void FPMDatabase::MarkStale()
{
    m_namesStale = 1;
    m_filesStale = 1;
}

int FPMDatabase::ReplaceRoot(MarkupNode* root)
{
    delete m_root;
    m_root = root;
    MarkStale();
    return 0;
}

// The caller owns the returned tree. The database is left without a root, so a later Add or
// AddTaken gives FPM_ERR_ARGUMENT until a load puts one in.
MarkupNode* FPMDatabase::ReleaseRoot()
{
    MarkupNode* root = m_root;
    m_root = nullptr;
    MarkStale();
    return root;
}

int FPMDatabase::LoadFromFd(int fd)
{
    MarkupNode* root = AcceptSet(ReadHeader(fd, kFPMHeaderNoLimit));
    return root != nullptr ? ReplaceRoot(root) : FPM_ERR_CORRUPT;
}

int FPMDatabase::LoadFromTree(MarkupNode* root)
{
    root = AcceptSet(root);
    return root != nullptr ? ReplaceRoot(root) : FPM_ERR_CORRUPT;
}

int FPMDatabase::LoadFromGz(gzFile stream)
{
    if (stream == nullptr)
        return FPM_ERR_CORRUPT;
    MarkupNode* root = AcceptSet(ReadHeader(stream, kFPMHeaderNoLimit));
    if (root == nullptr)
        return FPM_ERR_CORRUPT;
    // The stream must end right after the set. gzgetc gives -1 for a read error as well as for the
    // end, so gzeof has to confirm the end.
    if (gzgetc(stream) != -1 || !gzeof(stream)) {
        delete root;
        return FPM_ERR_IO;
    }
    return ReplaceRoot(root);
}

int FPMDatabase::WriteToFd(int fd, uint64_t* written, CcString* sha1, std::string* bytes) const
{
    FPMBufferedSink sink(fd);
    if (bytes != nullptr) {
        bytes->clear();
        sink.CopyTo(bytes);
    }
    int rc = MarkupWriteWide(m_root, &sink);
    if (rc == MARKUP_OK)
        rc = sink.Flush();
    // The length and digest are set only when everything was written; bytes, cleared at the start,
    // may hold part of the text after a failure.
    if (rc == MARKUP_OK) {
        if (written != nullptr)
            *written = sink.Written();
        if (sha1 != nullptr)
            *sha1 = sink.Digest();
        return 0;
    }
    if (rc == MARKUP_ERR_WRITE)
        return FPM_ERR_IO;
    FPM_LOG("FPM_ERR_INTERNAL\n");
    return FPM_ERR_INTERNAL;
}

int FPMDatabase::Add(const FPMPackage& package)
{
    Changed();
    if (m_platformCheck && !package.MatchesPlatform())
        return FPM_ERR_PLATFORM;
    // The database gets its own deep copy, so the caller's package keeps its node and can change
    // or go away independently.
    MarkupNode* copy = MarkupNode::Clone(package.GetNode());
    if (copy == nullptr || m_root == nullptr) {
        delete copy;
        return FPM_ERR_ARGUMENT;
    }
    m_root->AppendChild(copy);
    MarkStale();
    return 0;
}

int FPMDatabase::AddTaken(FPMPackage& package)
{
    // A borrowed node belongs to another owner and cannot be moved, so it is copied; an owned one
    // is moved in without a copy.
    if (package.IsBorrowed())
        return Add(package);
    Changed();
    if (m_platformCheck && !package.MatchesPlatform())
        return FPM_ERR_PLATFORM;
    // Taken only when there is a root to receive it; otherwise the package keeps its node.
    MarkupNode* node = m_root != nullptr ? package.TakeNode() : nullptr;
    if (node == nullptr)
        return FPM_ERR_ARGUMENT;
    m_root->AppendChild(node);
    package.SetNode(node);
    MarkStale();
    return 0;
}

int FPMDatabase::AddAll(const FPMDatabase& other)
{
    // Counted first, so that adding a database to itself ends.
    int left = other.Count();
    int rc = 0;
    FPMDatabaseIterator it(other);
    FPMPackage entry(static_cast<MarkupNode*>(nullptr));
    while (left-- > 0 && it.Next(entry)) {
        // A refused entry does not stop the rest, and the last error is returned: results 0,
        // FPM_ERR_PLATFORM, 0 give FPM_ERR_PLATFORM with two entries added.
        const int one = Add(entry);
        if (one != 0)
            rc = one;
    }
    return rc;
}

int FPMDatabase::DeleteEntry(MarkupNode* entry)
{
    // Only a direct child of this root may go, and it is unlinked before the delete so that its
    // siblings never point at freed memory.
    if (entry == nullptr || entry->GetParent() != m_root || MarkupNode::Detach(entry) == nullptr) {
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
    delete entry;
    MarkStale();
    return 0;
}

int FPMDatabase::Remove(const char* name)
{
    Changed();
    MarkupNode* entry = nullptr;
    const int rc = LookUp(m_names, name, &entry);
    return rc != 0 ? rc : DeleteEntry(entry);
}

int FPMDatabase::RemovePackage(FPMPackage& package)
{
    Changed();
    MarkupNode* entry = package.GetNode();
    if (entry == nullptr || m_root == nullptr || !package.IsBorrowed() || entry->GetParent() != m_root)
        return FPM_ERR_NOTFOUND;
    package.Reset();
    return DeleteEntry(entry);
}

int FPMDatabase::Take(const char* name, FPMPackage& out)
{
    Changed();
    MarkupNode* entry = nullptr;
    const int rc = LookUp(m_names, name, &entry);
    if (rc != 0)
        return rc;
    // Detached but not deleted: ownership passes to out.
    if (MarkupNode::Detach(entry) == nullptr) {
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return FPM_ERR_INTERNAL;
    }
    MarkStale();
    out.AdoptNode(entry);
    return 0;
}

int FPMDatabase::Clear()
{
    Changed();
    // The root element itself stays, so entries can be added again at once.
    fpmtree::ClearChildren(m_root);
    MarkStale();
    return 0;
}

int FPMDatabase::Count() const
{
    int n = 0;
    for (const MarkupNode* e = MarkupNode::GetFirstChild(m_root); e != nullptr; e = e->GetNextSibling())
        ++n;
    return n;
}

FPMDatabaseIterator::FPMDatabaseIterator(const FPMDatabase& database)
    : m_next(MarkupNode::GetFirstChild(database.m_root))
{
}

FPMDatabaseIterator::~FPMDatabaseIterator() = default;

int FPMDatabaseIterator::Next(FPMPackage& out)
{
    if (m_next == nullptr)
        return 0;
    out.SetNode(m_next);
    // Moved on before the entry is used, so the caller may remove the entry just returned, but not
    // the one after it.
    m_next = m_next->GetNextSibling();
    return 1;
}

int FPMDatabaseIterator::Remaining() const
{
    int n = 0;
    for (const MarkupNode* e = m_next; e != nullptr; e = e->GetNextSibling())
        ++n;
    return n;
}
