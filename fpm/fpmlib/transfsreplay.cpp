// Ending a file transaction: replaying one journal.
#include "transfs.h"

#include "fpmtestpoint.h"
#include "transfsjournalfile.h"
#include "transfslog.h"

Transfs::~Transfs()
{
    if (m_undo.Count() > 0 || m_commit.Count() > 0)
        Rollback();
    else if (m_file != nullptr)
        m_file->Remove();   // records of failed steps only: nothing to undo
}

int Transfs::RecordCommit(const TransfsCommitMark& mark)
{
    if (m_file == nullptr || !m_file->IsOpen())
        return Fail(TRANSFS_OK);
    const int cancelled = CancelAhead();
    if (cancelled != TRANSFS_OK)
        return Fail(cancelled);
    return Fail(m_file->AppendCommit(mark));
}

int Transfs::Commit()
{
    const int code = Replay(m_commit, false);
    if (m_file != nullptr) {
        // What is left to delete stays listed for the next call.
        if (code == TRANSFS_OK)
            m_file->Remove();
        else
            m_file->Close();
    }
    return code;
}

int Transfs::Rollback()
{
    // A database file equal to the one named could pass for it: killed
    // half-way, the rollback must not be finished as a commit.
    if (m_file != nullptr)
        m_file->DropCommit();
    const int code = Replay(m_undo, true);
    if (m_file != nullptr)
        m_file->Remove();
    return code;
}

int Transfs::RecoverEntry(const TransfsEntry& entry)
{
    return ReplayEntry(entry, true);
}

int Transfs::Replay(TransfsJournal& journal, bool rollingBack)
{
    // Walked afresh: what lies below the roots may have changed since the
    // steps.
    m_walk.Forget();
    int result = TRANSFS_OK;
    while (journal.Count() > 0) {
        const int32_t last = journal.Count() - 1;
        const TransfsEntry* entry = journal.Entry(last);
        if (entry == nullptr) {
            journal.RemoveAll();
            if (result == TRANSFS_OK)
                result = TRANSFS_NOMEM;
            break;
        }
        const int64_t record = entry->record;
        const bool acts = entry->type != TRANSFS_NOTHING;
        int code = ReplayEntry(*entry, false);
        journal.RemoveAt(last);
        // A rollback resumes after a crash where it stopped. A commit's
        // record must stay whole until its end: the next call finishes it
        // from the start, deleting what is still there.
        if (rollingBack && m_file != nullptr) {
            m_file->Cut(record);
            FPMTestPointReached(FPMTestPoint::RollbackEntry);
        } else if (!rollingBack && acts)
            FPMTestPointReached(FPMTestPoint::KeptCopyDeleted);
        if (code != TRANSFS_OK) {
            if (result == TRANSFS_OK)
                result = code;
            if (!rollingBack)
                break;
        }
    }
    m_undo.RemoveAll();
    m_commit.RemoveAll();
    // Records written ahead went with the file's records or name creates
    // never made.
    m_ahead.clear();
    m_aheadAt = 0;
    return Fail(result);
}

// Used by the replay of a journal found after a crash: the destination
// holds its old file or the kept one at every moment.
int Transfs::FS_replaceFile(const char* src, const char* dst)
{
    ForgetLearnt();
    plat::FileInfo info;
    const int code = SourceStatus(src, dst, info);
    if (code != TRANSFS_OK)
        return code;
    return m_walk.Rename(Root(), src, dst, true) == 0 ? Fail(TRANSFS_OK) : ErrnoToCode();
}

int Transfs::RecreateLink(const char* path, const char* text)
{
    plat::FileInfo info;
    if (m_walk.LStat(Root(), path, info) == 0) {
        int code = FS_removeFile(path);
        if (code != TRANSFS_OK)
            return code;
    }
    if (m_walk.Symlink(Root(), text, path) != 0)
        return ErrnoToCode();
    return Fail(TRANSFS_OK);
}

// Recovering, the state an entry wants may be there already: the entry was
// replayed before the process died, or its step never made its change.
int Transfs::ReplayEntry(const TransfsEntry& entry, bool recovering)
{
    // Below the root the step ran below, whatever the root is now.
    TransfsRootScope below(*this, entry.root.GetBuffer());
    const char* path = entry.path.GetBuffer();
    const char* path2 = entry.path2.GetBuffer();
    const unsigned mode = entry.saved.permissions;
    const auto done = [&](int code, int alreadyDone) {
        return recovering && code == alreadyDone ? Fail(TRANSFS_OK) : code;
    };
    int code;
    plat::FileInfo kept;
    switch (entry.type) {
    case TRANSFS_MOVE_BACK:
        // A missing kept copy never costs the destination its file.
        // A link on the kept copy's way is no missing copy: the replace
        // then fails below the root and is logged.
        if (recovering) {
            const int look = Status(path, kept);
            if (look != TRANSFS_OK && look != TRANSFS_LINK)
                return Fail(TRANSFS_OK);
        }
        code = recovering ? FS_replaceFile(path, path2) : FS_forcemoveFile(path, path2);
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_forcemoveFile(%s,%s) failed: %d\n", path, path2, code);
        return code;
    case TRANSFS_REMOVE_FILE:
        code = done(FS_removeFile(path), TRANSFS_NOTFOUND);
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_removeFile(%s) failed: %d\n", path, code);
        return code;
    case TRANSFS_RESTORE_MODE:
        code = done(FS_chmod(path, static_cast<int>(mode)), TRANSFS_NOTFOUND);
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_chmod(%s,%o) failed: %d\n", path, mode, code);
        return code;
    case TRANSFS_REMOVE_DIR:
        code = done(FS_rmdir(path), TRANSFS_NOTFOUND);
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_rmdir(%s) failed: %d\n", path, code);
        return code;
    case TRANSFS_CREATE_DIR:
        code = done(FS_mkdir(path, static_cast<int>(mode)), TRANSFS_EXISTS);
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_mkdir(%s,%o) failed: %d\n", path, mode, code);
        return code;
    case TRANSFS_NOTHING:
        return Fail(TRANSFS_OK);
    case TRANSFS_RECREATE_LINK:
        code = RecreateLink(path, path2);
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_symlink(%s,%s) failed: %d\n", path2, path, code);
        return code;
    default:
        return Fail(TRANSFS_OTHER);
    }
}
