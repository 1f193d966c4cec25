#include "fpmstoreddatabase.h"

#include <cerrno>
#include <future>
#include <string>
#include <system_error>
#include <utility>

#include "ccstring.h"
#include "fpmcodes.h"
#include "fpmconfig.h"
#include "fpmdatabasekeep.h"
#include "fpmentrydigest.h"
#include "fpmreadheader.h"
#include "markupnode.h"
#include "platfile.h"
#include "sha1digest.h"

FPMStoredDatabase::FPMStoredDatabase() : FPMDatabase(0), m_clean(1), m_loadFailed(0)
{
    Rollback();
}

FPMStoredDatabase::~FPMStoredDatabase()
{
    Commit();
    DropKeepFacts();
    if (m_keepable && m_clean && m_loadFailed == 0 && FPMTreePrint(GetRoot()) == m_keepPrint)
        FPMKeepDatabase(std::move(m_keepKey), ReleaseRoot(), m_keepPrint);
}

int FPMStoredDatabase::Load()
{
    DropKeepFacts();
    m_keepable = false;
    CcString path;
    int rc = FPMHomePath(FPM_DATABASE_FILE, &path);
    if (rc != 0)
        return m_loadFailed = Set(rc);
    const int fd = plat::Open(path.GetBuffer(), plat::kOpenRead);
    if (fd < 0 && errno == ENOENT)
        return 0;  // no database yet: what memory holds stays
    rc = fd >= 0 ? LoadKept(fd) : FPM_ERR_IO;
    if (fd >= 0)
        plat::Close(fd);
    if (rc != 0) {
        FPM_LOG("FPM_ERR_INTERNAL\n");
        return m_loadFailed = Set(FPM_ERR_INTERNAL);
    }
    m_loadFailed = 0;
    FPMStatus::Reset();
    return 0;
}

// The bytes the last call left take its tree; other bytes are parsed as
// they are read. Only a file as long as the kept tree's is read once more
// first, for its key.
int FPMStoredDatabase::LoadKept(int fd)
{
    m_keepKey.clear();
    plat::FileInfo info;
    if (plat::FStat(fd, info) == 0 && FPMKeptDatabaseOfLength(info.size)) {
        const std::string key = FPMDatabaseKeyOf(fd);
        uint64_t print = 0;
        if (MarkupNode* kept = FPMTakeKeptDatabase(key, print)) {
            Keep(key, print);
            return ReplaceRoot(kept);
        }
        if (plat::Seek(fd, 0, plat::SeekFrom::Start) != 0)
            return FPM_ERR_IO;
    }
    SHA1Digest digest;
    uint64_t length = 0;
    MarkupNode* root = nullptr;
    switch (ReadHeaderStreamed(fd, digest, length, root)) {
    case kFPMStreamIo:
        return FPM_ERR_IO;
    case kFPMStreamWhole:
        return LoadWhole(fd);
    case kFPMStreamed:
        break;
    }
    const CcString sha1 = digest.Final();
    const int rc = LoadFromTree(root);
    // No digest (no memory for it): no key, and nothing is kept.
    if (rc == 0 && length > 0 && sha1.Length() > 0)
        Keep(FPMDatabaseKey(length, sha1.GetBuffer()), FPMTreePrint(GetRoot()));
    return rc;
}

// A text that reads alike only whole: the descriptor's line reader, then
// the key of what it read.
int FPMStoredDatabase::LoadWhole(int fd)
{
    if (plat::Seek(fd, 0, plat::SeekFrom::Start) != 0)
        return FPM_ERR_IO;
    const int rc = LoadFromFd(fd);
    if (rc != 0 || plat::Seek(fd, 0, plat::SeekFrom::Start) != 0)
        return rc;
    const std::string key = FPMDatabaseKeyOf(fd);
    if (!key.empty())
        Keep(key, FPMTreePrint(GetRoot()));
    return 0;
}

void FPMStoredDatabase::Keep(const std::string& key, uint64_t print)
{
    m_keepKey = key;
    m_keepPrint = print;
    m_keepable = true;
}

namespace {

// The mark of a database file of length bytes whose digest is in mark.
int Mark(TransfsCommitMark& mark, uint64_t length, const plat::FileInfo& info)
{
    // An empty digest: SHA-1 had no memory.
    if (mark.sha1.Length() == 0)
        return FPM_ERR_MEMORY;
    mark.none = false;
    mark.length = length;
    mark.device = info.device;
    mark.inode = info.inode;
    return 0;
}

} // namespace

int FPMStoredDatabase::Paths(CcString& path, CcString& temp)
{
    int rc = FPMHomePath(FPM_DATABASE_FILE, &path);
    if (rc == 0 && temp.Format("%s.tmp", path.GetBuffer()) != 0)
        rc = FPM_ERR_MEMORY;
    return rc;
}

// The new text goes to a file beside the database, reaches the disk, and
// replaces the database by a rename, so a failure at any point leaves the
// old file or the new one whole.
int FPMStoredDatabase::PrepareCommit(TransfsCommitMark& mark)
{
    mark = TransfsCommitMark();
    if (m_loadFailed != 0)
        return m_loadFailed;
    CcString path;
    CcString temp;
    int rc = Paths(path, temp);
    if (rc != 0)
        return Set(rc);
    plat::FileInfo info;
    if (m_clean) {
        if (plat::Stat(path.GetBuffer(), info) != 0)
            return errno == ENOENT ? 0 : Set(FPM_ERR_IO);
        rc = FPMDigestFile(path.GetBuffer(), mark.sha1);
        if (rc == 0)
            rc = Mark(mark, info.size, info);
        return rc != 0 ? Set(rc == FPM_ERR_NOTFOUND ? FPM_ERR_IO : rc) : 0;
    }
    const int fd = plat::Open(temp.GetBuffer(),
                              plat::kOpenWrite | plat::kOpenCreate | plat::kOpenTruncate | plat::kOpenNoFollow,
                              plat::Share::None, 0600);
    if (fd < 0)
        return Set(FPM_ERR_IO);
    StartKeepFacts();
    uint64_t written = 0;
    rc = WriteToFd(fd, &written, &mark.sha1);
    if (rc == 0 && (plat::Sync(fd) != 0 || plat::FStat(fd, info) != 0))
        rc = FPM_ERR_IO;
    if (plat::Close(fd) != 0 && rc == 0)
        rc = FPM_ERR_IO;
    if (rc == 0)
        rc = Mark(mark, written, info);
    if (rc == 0)
        m_preparedKey = FPMDatabaseKey(written, mark.sha1.GetBuffer());
    if (rc != 0) {
        DropKeepFacts();
        m_preparedKey.clear();
        plat::Remove(temp.GetBuffer());
        return Set(rc);
    }
    m_prepared = true;
    return 0;
}

int FPMStoredDatabase::PlaceCommit()
{
    if (!m_prepared)
        return 0;
    m_prepared = false;
    CcString path;
    CcString temp;
    int rc = Paths(path, temp);
    if (rc == 0 && plat::Rename(temp.GetBuffer(), path.GetBuffer(), true) != 0)
        rc = FPM_ERR_IO;
    if (rc != 0) {
        DropKeepFacts();
        m_preparedKey.clear();
        plat::Remove(temp.GetBuffer());
        return Set(rc);
    }
    // The file holds what memory holds, and where the loader would read
    // the same tree from it, the next call may take this one.
    const KeepFacts facts = TakeKeepFacts();
    m_keepable = !m_preparedKey.empty() && facts.readsBack;
    if (m_keepable) {
        m_keepKey = std::move(m_preparedKey);
        m_keepPrint = facts.print;
    }
    m_preparedKey.clear();
    m_clean = 1;
    m_placed = true;
    return 0;
}

int FPMStoredDatabase::SyncCommit()
{
    if (!m_placed)
        return 0;
    m_placed = false;
    CcString path;
    int rc = FPMHomePath(FPM_DATABASE_FILE, &path);
    const int cut = path.ReverseFind('\\');
    CcString dir;
    if (rc != 0 || cut < 0 || dir.AssignN(path.GetBuffer(), static_cast<uint32_t>(cut)) != 0
        || plat::SyncDir(dir.GetBuffer()) != 0)
        return Set(FPM_ERR_IO);
    return 0;
}

void FPMStoredDatabase::Changed()
{
    DropKeepFacts();
    m_clean = 0;
    m_keepable = false;
    m_preparedKey.clear();   // no longer the key of what memory holds
}

FPMStoredDatabase::KeepFacts FPMStoredDatabase::KeepFactsOf(const MarkupNode* root)
{
    FPMStoredDatabase::KeepFacts facts;
    facts.readsBack = FPMReadsBack(root);
    if (facts.readsBack)
        facts.print = FPMTreePrint(root);
    return facts;
}

void FPMStoredDatabase::StartKeepFacts()
{
    DropKeepFacts();
    const MarkupNode* root = GetRoot();
    try {
        m_keepFacts = std::async(std::launch::async, [root] { return KeepFactsOf(root); });
    } catch (const std::system_error&) {
        // Worked out in PlaceCommit instead.
    }
}

FPMStoredDatabase::KeepFacts FPMStoredDatabase::TakeKeepFacts()
{
    if (m_keepFacts.valid())
        return m_keepFacts.get();
    return KeepFactsOf(GetRoot());
}

void FPMStoredDatabase::DropKeepFacts()
{
    if (m_keepFacts.valid())
        m_keepFacts.get();
}

void FPMStoredDatabase::DiscardCommit()
{
    DropKeepFacts();
    CcString path;
    CcString temp;
    if (m_prepared && Paths(path, temp) == 0)
        plat::Remove(temp.GetBuffer());
    m_prepared = false;
    m_preparedKey.clear();
}

int FPMStoredDatabase::Rollback()
{
    const int rc = Load();
    if (rc == 0)
        m_clean = 1;
    return rc;
}

int FPMStoredDatabase::Commit()
{
    if (m_loadFailed != 0 || m_clean)
        return m_loadFailed;
    TransfsCommitMark mark;
    int rc = PrepareCommit(mark);
    if (rc == 0)
        rc = PlaceCommit();
    if (rc == 0)
        rc = SyncCommit();
    return rc;
}
