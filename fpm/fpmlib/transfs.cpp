// The journaled steps of Transfs.
#include "transfs.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "ccpathtext.h"
#include "ccsplitpath.h"
#include "cctempname.h"
#include "platbelow.h"
#include "platpath.h"
#include "transfsjournalfile.h"
#include "transfslog.h"

namespace {

constexpr unsigned kOwnerWrite = 0200;
constexpr int kPermissionBits = 0777;
constexpr int kKeptNameTries = 64;

// The directory path lies in, by the C runtime's split: empty when path has
// no directory part or lies in a root directory.
std::string ParentOf(const char* path)
{
    CcSplitPathBlock split;
    CcSplitPath(path, &split);
    const char* dir = split.directory;
    if (dir[0] == '\0' || (plat::IsSeparator(dir[0]) && dir[1] == '\0'))
        return std::string();
    CcSplitPathBlock parentOnly;
    std::memset(&parentOnly, 0, sizeof parentOnly);
    std::memcpy(parentOnly.drive, split.drive, sizeof split.drive);
    std::memcpy(parentOnly.directory, split.directory, sizeof split.directory);
    char parent[CC_MAX_PATH];
    CcMakePath(parent, &parentOnly);
    std::string text(parent);
    if (text.size() > 1 && plat::IsSeparator(text.back()))
        text.pop_back();
    return text;
}

} // namespace

Transfs::Transfs() : m_lastError(TRANSFS_OK) {}

size_t Transfs::DirectoryLength(const char* path)
{
    size_t length = 0;
    for (size_t i = 0; path[i] != '\0'; ++i)
        if (plat::IsSeparator(path[i]))
            length = i;
    return length;
}

int Transfs::SetRoot(const char* root)
{
    // What was learnt below one root says nothing of another: a link there
    // may be exempt here.
    ForgetLearnt();
    // Leaves the last error alone: a scope that ends after a failed step
    // must not clear its code.
    return m_root.Assign(root) == 0 ? TRANSFS_OK : TRANSFS_NOMEM;
}

const char* Transfs::Root() const
{
    return m_root.Length() > 0 ? m_root.GetBuffer() : nullptr;
}

Transfs::Transfs(const char* journalPath)
    : m_lastError(TRANSFS_OK), m_file(new TransfsJournalFile(journalPath != nullptr ? journalPath : ""))
{
}

int Transfs::Journal(const TransfsEntry& undo, const TransfsEntry& commit)
{
    // A step whose undo entry is in stays undoable even when the commit
    // entry cannot follow it.
    if (m_undo.Add(undo) != 0 || m_commit.Add(commit) != 0)
        return Fail(TRANSFS_NOMEM);
    return Fail(TRANSFS_OK);
}

template <typename Change>
int Transfs::Step(const TransfsEntry& undo, const TransfsEntry& commit, Change change)
{
    // A directory made, moved or removed may not be there or create as the
    // one before.
    if (undo.type != TRANSFS_REMOVE_FILE)
        ForgetLearnt();
    // Both entries, on disk and in memory, name the root the step runs
    // below, so that every replay walks below that root again.
    TransfsEntry undoBelow(undo);
    TransfsEntry commitBelow(commit);
    if (undoBelow.root.Assign(m_root.GetBuffer()) != 0 || commitBelow.root.Assign(m_root.GetBuffer()) != 0)
        return Fail(TRANSFS_NOMEM);
    if (m_file != nullptr) {
        const int code = Record(undoBelow, commitBelow);
        if (code != TRANSFS_OK)
            return Fail(code);
    }
    const int code = change();
    if (code != TRANSFS_OK) {
        if (m_file != nullptr)
            m_file->AppendCancel(undoBelow.record);
        return Fail(code);
    }
    return Journal(undoBelow, commitBelow);
}

int Transfs::MakePath(const char* path)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    // A package's files come a directory at a time: the parent that the
    // last call found or made is there still, unless a step since changed
    // directories (ForgetLearnt). The same text through the last separator
    // splits into the same parent.
    const size_t through = DirectoryLength(path) + 1;
    if (through > 1 && through == m_knownParent.size() && m_knownParent.compare(0, through, path, through) == 0)
        return Fail(TRANSFS_OK);
    std::string parent = ParentOf(path);
    if (parent.empty())
        return Fail(TRANSFS_OK);
    // The parent counts as a directory component: a link there is refused
    // unless it is the root or lies above it.
    int code = TRANSFS_OK;
    if (m_walk.IsDir(Root(), parent.c_str()) != 0) {
        if (errno == plat::kErrThroughLink)
            return Fail(TRANSFS_LINK);
        code = MakeDir(parent.c_str(), 0777);
    }
    if (code == TRANSFS_OK && through > 1)
        m_knownParent.assign(path, through);
    return Fail(code);
}

int Transfs::MakeDir(const char* path, int mode)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    int code = MakePath(path);
    if (code != TRANSFS_OK)
        return code;
    // Only a directory that this step makes gets a record: one that is
    // there already is never the transaction's to remove.
    plat::FileInfo existing;
    code = Status(path, existing);
    if (code == TRANSFS_OK)
        return Fail(TRANSFS_EXISTS);
    if (code == TRANSFS_LINK)
        return code;
    code = Step(TransfsEntry(TRANSFS_REMOVE_DIR, path), TransfsEntry(), [&] { return FS_mkdir(path, mode); });
    if (code == TRANSFS_OK)
        m_madeDir.assign(path);
    return code;
}

int Transfs::RemoveDir(const char* path)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    plat::FileInfo saved;
    if (Status(path, saved) != TRANSFS_OK)
        return Fail(GetError() == TRANSFS_LINK ? TRANSFS_LINK : TRANSFS_NOTFOUND);
    if (!saved.isDir)
        return Fail(TRANSFS_NOTDIR);
    int code = MakeWritable(path);
    if (code != TRANSFS_OK) {
        TRANSFS_LOG("ChangeMode(%s) failed %d\n", path, code);
        return code;
    }
    return Step(TransfsEntry(TRANSFS_CREATE_DIR, path, nullptr, saved), TransfsEntry(), [&] {
        const int removed = FS_rmdir(path);
        if (removed != TRANSFS_OK)
            TRANSFS_LOG("FS_rmdir(%s) failed %d\n", path, removed);
        return removed;
    });
}

int Transfs::SetModeJournaled(const char* path, const plat::FileInfo& saved, int mode)
{
    if (saved.isLink)
        return Fail(TRANSFS_OK);   // nothing to change, nothing to undo
    return Step(TransfsEntry(TRANSFS_RESTORE_MODE, path, nullptr, saved), TransfsEntry(),
                [&] { return FS_chmod(path, mode); });
}

int Transfs::ChangeMode(const char* path, int mode)
{
    plat::FileInfo saved;
    int code = Status(path, saved);
    if (code != TRANSFS_OK)
        return code;
    return SetModeJournaled(path, saved, mode);
}

int Transfs::MakeWritable(const char* path)
{
    plat::FileInfo saved;
    int code = Status(path, saved);
    if (code != TRANSFS_OK)
        return code;
    return SetModeJournaled(path, saved, static_cast<int>(saved.permissions | kOwnerWrite));
}

int Transfs::RemoveLink(const char* path)
{
    std::string text;
    if (m_walk.ReadLink(Root(), path, text) != 0)
        return ErrnoToCode();
    return Step(TransfsEntry(TRANSFS_RECREATE_LINK, path, text.c_str()), TransfsEntry(),
                [&] { return FS_removeFile(path); });
}

int Transfs::RemoveFile(const char* path)
{
    if (TransfsNoPath(path))
        return Fail(TRANSFS_INVAL);
    plat::FileInfo saved;
    if (Status(path, saved) != TRANSFS_OK)
        return Fail(GetError() == TRANSFS_LINK ? TRANSFS_LINK : TRANSFS_NOTFOUND);
    if (saved.isLink)
        return RemoveLink(path);
    if (saved.isDir)
        return Fail(TRANSFS_ISDIR);
    // Linux deletes read-only files anyway; a failure here is no reason to stop.
    if (!saved.writable)
        MakeWritable(path);
    // FS_moveFile without its second look at the source (saved is that) to
    // a fresh name, whose record is written before anything moves there;
    // the rename refuses an existing name, so a clash of the random names
    // cancels that record and costs another try.
    char kept[CC_MAX_PATH];
    for (int tries = 1;; ++tries) {
        if (CcTempCandidateName(kept, sizeof kept) == nullptr)
            return Fail(TRANSFS_OTHER);
        const int code = Step(TransfsEntry(TRANSFS_MOVE_BACK, kept, path, saved),
                              TransfsEntry(TRANSFS_REMOVE_FILE, kept), [&] {
                                  return m_walk.Rename(Root(), path, kept, false) == 0 ? TRANSFS_OK
                                                                                         : ErrnoToCode();
                              });
        if (code != TRANSFS_EXISTS || tries == kKeptNameTries)
            return code;
    }
}

int Transfs::OpenNewFile(const char* path, int mode)
{
    if (TransfsNoPath(path)) {
        Fail(TRANSFS_INVAL);
        return -1;
    }
    if (MakePath(path) != TRANSFS_OK)
        return -1;
    // A new file's name is nearly always free: the exclusive create comes
    // first, and only a name that is taken (a file, a link, a directory) is
    // looked at and moved aside, then created again.
    const int perm = mode & kPermissionBits;
    int fd = CreateNewFile(path, perm);
    if (fd < 0 && GetError() == TRANSFS_EXISTS) {
        const int code = RemoveFile(path);
        if (code != TRANSFS_OK && code != TRANSFS_NOTFOUND)
            return -1;
        fd = CreateNewFile(path, perm);
    }
    if (fd < 0)
        return -1;
    // A file created with its mode mostly has it already: then, as the
    // first such file of its directory shows, the change is left out.
    if (CreatesExactly(path, perm))
        return fd;
    plat::FileInfo info;
    if (plat::FStat(fd, info) == 0 && static_cast<int>(info.permissions) == perm) {
        NoteExact(path, perm);
        return fd;
    }
    // On the descriptor: the file is new, so removing it undoes the mode too.
    if (plat::SetPermissionsFd(fd, static_cast<uint32_t>(perm)) != 0)
        ErrnoToCode();
    return fd;
}

void Transfs::ForgetLearnt()
{
    m_exactPerms.clear();
    m_knownParent.clear();
    m_madeDir.clear();
}

bool Transfs::CreatesExactly(const char* path, int perm) const
{
    const size_t length = DirectoryLength(path);
    if (length != m_exactDir.size() || m_exactDir.compare(0, length, path, length) != 0)
        return false;
    for (const int known : m_exactPerms)
        if (known == perm)
            return true;
    return false;
}

void Transfs::NoteExact(const char* path, int perm)
{
    const size_t length = DirectoryLength(path);
    if (length != m_exactDir.size() || m_exactDir.compare(0, length, path, length) != 0) {
        m_exactDir.assign(path, length);
        m_exactPerms.clear();
    }
    m_exactPerms.push_back(perm);
}

int Transfs::CreateNewFile(const char* path, int perm)
{
    int fd = -1;
    const int code = Step(TransfsEntry(TRANSFS_REMOVE_FILE, path), TransfsEntry(), [&] {
        fd = m_walk.Open(Root(), path, plat::kOpenWrite | plat::kOpenCreate | plat::kOpenExclusive |
                             plat::kOpenNoFollow, plat::Share::None, static_cast<unsigned>(perm));
        return fd < 0 ? ErrnoToCode() : TRANSFS_OK;
    });
    if (code == TRANSFS_OK)
        return fd;
    if (fd >= 0) {
        // Not journaled, so nothing would ever remove it.
        plat::Close(fd);
        m_walk.Remove(Root(), path);
    }
    return -1;
}

int Transfs::MoveFile(const char* src, const char* dst, int byMove)
{
    if (TransfsNoPath(dst))
        return Fail(TRANSFS_INVAL);
    plat::FileInfo saved;
    int code = Status(src, saved);
    if (code != TRANSFS_OK)
        return code;
    code = RemoveFile(dst);
    if (code != TRANSFS_OK && code != TRANSFS_NOTFOUND)
        return code;
    code = MakePath(dst);
    if (code != TRANSFS_OK)
        return code;
    return Step(TransfsEntry(TRANSFS_MOVE_BACK, dst, src, saved), TransfsEntry(),
                [&] { return byMove ? FS_moveFile(src, dst) : FS_copyFile(src, dst); });
}
