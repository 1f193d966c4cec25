// Ending a file transaction: replaying one journal.
#include "transfs.h"

#include "platbelow.h"
#include "transfslog.h"

Transfs::~Transfs()
{
    if (m_undo.Count() > 0 || m_commit.Count() > 0)
        Rollback();
}

int Transfs::Commit()
{
    return Replay(m_commit, false);
}

int Transfs::Rollback()
{
    return Replay(m_undo, true);
}

int Transfs::Replay(TransfsJournal& journal, bool goOn)
{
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
        int code = ReplayEntry(*entry);
        journal.RemoveAt(last);
        if (code != TRANSFS_OK) {
            if (result == TRANSFS_OK)
                result = code;
            if (!goOn)
                break;
        }
    }
    m_undo.RemoveAll();
    m_commit.RemoveAll();
    return Fail(result);
}

int Transfs::RecreateLink(const char* path, const char* text)
{
    plat::FileInfo info;
    if (plat::LStatBelow(Root(), path, info) == 0) {
        int code = FS_removeFile(path);
        if (code != TRANSFS_OK)
            return code;
    }
    if (plat::SymlinkBelow(Root(), text, path) != 0)
        return ErrnoToCode();
    return Fail(TRANSFS_OK);
}

int Transfs::ReplayEntry(const TransfsEntry& entry)
{
    // Below the root the step ran below, whatever the root is now.
    TransfsRootScope below(*this, entry.root.GetBuffer());
    const char* path = entry.path.GetBuffer();
    const char* path2 = entry.path2.GetBuffer();
    const unsigned mode = entry.saved.permissions;
    int code;
    switch (entry.type) {
    case TRANSFS_MOVE_BACK:
        code = FS_forcemoveFile(path, path2);
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_forcemoveFile(%s,%s) failed: %d\n", path, path2, code);
        return code;
    case TRANSFS_REMOVE_FILE:
        code = FS_removeFile(path);
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_removeFile(%s) failed: %d\n", path, code);
        return code;
    case TRANSFS_RESTORE_MODE:
        code = FS_chmod(path, static_cast<int>(mode));
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_chmod(%s,%o) failed: %d\n", path, mode, code);
        return code;
    case TRANSFS_REMOVE_DIR:
        code = FS_rmdir(path);
        if (code != TRANSFS_OK)
            TRANSFS_LOG("Transfs FS_rmdir(%s) failed: %d\n", path, code);
        return code;
    case TRANSFS_CREATE_DIR:
        code = FS_mkdir(path, static_cast<int>(mode));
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
