#include "fpmrecover.h"

#include <cerrno>
#include <string>

#include "fpmconfig.h"
#include "fpmentrydigest.h"
#include "fpmtestpoint.h"
#include "platfile.h"
#include "transfs.h"
#include "transfsjournalfile.h"

namespace {

constexpr size_t kReadPiece = 64 * 1024;

int ReadAll(int fd, std::string& bytes)
{
    char piece[kReadPiece];
    ssize_t n;
    while ((n = plat::Read(fd, piece, sizeof piece)) > 0)
        bytes.append(piece, static_cast<size_t>(n));
    return n < 0 ? -1 : 0;
}

enum class Verdict { Committed, RolledBack, Unread };

// By the device and inode: all that a journal of an earlier program names
// the database by (zeros name none).
Verdict ByInode(const char* path, const TransfsCommitMark& mark)
{
    plat::FileInfo info;
    if (plat::Stat(path, info) != 0)
        return errno == ENOENT && mark.device == 0 && mark.inode == 0 ? Verdict::Committed : Verdict::RolledBack;
    return info.device == mark.device && info.inode == mark.inode ? Verdict::Committed : Verdict::RolledBack;
}

// By the length and digest, which hold on a copy of the machine too.
Verdict ByDigest(const char* path, const TransfsCommitMark& mark)
{
    plat::FileInfo info;
    if (plat::Stat(path, info) != 0) {
        if (errno != ENOENT)
            return Verdict::Unread;
        return mark.none ? Verdict::Committed : Verdict::RolledBack;
    }
    if (mark.none || info.size != mark.length)
        return Verdict::RolledBack;
    CcString digest;
    if (FPMDigestFile(path, digest) != 0)
        return Verdict::Unread;
    return digest.Compare(mark.sha1.GetBuffer()) == 0 ? Verdict::Committed : Verdict::RolledBack;
}

// Whether kvqfpm.db is the file the commit records name.
Verdict Judge(const char* database, const TransfsJournalText& text)
{
    if (text.hasDigest)
        return ByDigest(database, text.mark);
    if (text.hasInode)
        return ByInode(database, text.mark);
    return Verdict::RolledBack;
}

void FinishCommit(Transfs& transfs, const TransfsJournalText& text)
{
    // Nothing is shortened: the commit record must last until every kept
    // copy is gone, and deleting one twice is harmless.
    for (auto step = text.steps.rbegin(); step != text.steps.rend(); ++step) {
        if (step->cancelled || step->commit.type == TRANSFS_NOTHING)
            continue;
        transfs.RecoverEntry(step->commit);
        FPMTestPointReached(FPMTestPoint::RecoveryEntry);
    }
}

void RollBack(Transfs& transfs, const TransfsJournalText& text, int fd)
{
    for (auto step = text.steps.rbegin(); step != text.steps.rend(); ++step) {
        if (step->cancelled)
            continue;
        transfs.RecoverEntry(step->undo);
        FPMTestPointReached(FPMTestPoint::RecoveryEntry);
        plat::SetFileSize(fd, static_cast<uint64_t>(step->offset));
    }
}

} // namespace

CcString FPMJournalPath()
{
    CcString path;
    if (FPMHomePath(FPM_JOURNAL_FILE, &path) != 0)
        return CcString();
    return path;
}

void FPMRecoverTransaction()
{
    CcString journal;
    CcString database;
    if (FPMHomePath(FPM_JOURNAL_FILE, &journal) != 0 || FPMHomePath(FPM_DATABASE_FILE, &database) != 0)
        return;
    // Missing: nothing to do. Locked: a live transaction's.
    const int fd = plat::Open(journal.GetBuffer(), plat::kOpenReadWrite | plat::kOpenNoFollow,
                              plat::Share::DenyAll);
    if (fd < 0)
        return;
    std::string bytes;
    TransfsJournalText text;
    Verdict verdict = Verdict::Unread;
    if (ReadAll(fd, bytes) == 0) {
        TransfsParseJournal(bytes, text);
        verdict = Judge(database.GetBuffer(), text);
    }
    if (verdict == Verdict::Unread) {
        // Kept for a later call: a journal is never thrown away unjudged.
        FPM_LOG("FPM_ERR_IO\n");
        plat::Close(fd);
        return;
    }
    const bool committed = verdict == Verdict::Committed;
    // Killed half-way, a rollback must not be taken for a commit by a
    // database file equal to the one named: the commit records go first.
    if (!committed && text.commitAt >= 0)
        plat::SetFileSize(fd, static_cast<uint64_t>(text.commitAt));
    Transfs transfs;
    // Never placed, or (with the same bytes) no longer needed.
    CcString temp;
    if (temp.Format("%s.tmp", database.GetBuffer()) == 0)
        transfs.FS_removeFile(temp.GetBuffer());
    if (committed)
        FinishCommit(transfs, text);
    else
        RollBack(transfs, text, fd);
    plat::Remove(journal.GetBuffer());
    plat::Close(fd);
    FPM_LOG("Recovered an interrupted transaction (%s)\n", committed ? "committed" : "rolled back");
}
