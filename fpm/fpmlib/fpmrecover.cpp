#include "fpmrecover.h"

#include <cerrno>
#include <string>

#include "fpmconfig.h"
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

// True when the database file in place is the one the commit record names
// (zeros name none).
bool DatabaseIs(const char* path, uint64_t device, uint64_t inode)
{
    plat::FileInfo info;
    if (plat::Stat(path, info) != 0)
        return errno == ENOENT && device == 0 && inode == 0;
    return info.device == device && info.inode == inode;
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

void RollBack(Transfs& transfs, const TransfsJournalText& text, const CcString& database, int fd)
{
    CcString temp;
    if (temp.Format("%s.tmp", database.GetBuffer()) == 0)
        transfs.FS_removeFile(temp.GetBuffer());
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
    if (ReadAll(fd, bytes) != 0) {
        // Kept for a later call: an unread journal is never thrown away.
        FPM_LOG("FPM_ERR_IO\n");
        plat::Close(fd);
        return;
    }
    TransfsJournalText text;
    TransfsParseJournal(bytes, text);
    const bool committed = text.hasCommit && DatabaseIs(database.GetBuffer(), text.device, text.inode);
    Transfs transfs;
    if (committed)
        FinishCommit(transfs, text);
    else
        RollBack(transfs, text, database, fd);
    plat::Remove(journal.GetBuffer());
    plat::Close(fd);
    FPM_LOG("Recovered an interrupted transaction (%s)\n", committed ? "committed" : "rolled back");
}
