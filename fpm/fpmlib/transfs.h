// Transfs: the file transaction of one package-manager call. Every journaled
// step appends an entry that undoes it to the undo journal and one that
// finishes it to the commit journal; Commit or Rollback replays one of them,
// last step first, and empties both.
//
// A file that a step removes or replaces is moved aside as a temporary file
// ("T..." in the machine's temporary directory) until the transaction ends:
// a commit deletes the copies, a rollback moves them back and removes what
// the transaction created. Symbolic links are acted on themselves (never
// their targets): a removed link is kept as its text and made anew on
// rollback. "Writable" adds the owner's write bit and nothing else.
//
// No step follows a link in a directory component below the current root
// (SetRoot): paths are walked one directory descriptor at a time
// (platbelow.h), so a link planted below an install root can neither
// steer a write, a move or a removal outside nor be swapped in during one.
// Such a path gives TRANSFS_LINK (14). The root and the directories above it
// may be links; with no root set only the machine's drive directories are.
// Each journal entry keeps the root its step ran below, and is replayed
// below that root. The directories walked stay open for the following steps
// (platbelowwalk.h); a replay (commit, rollback) starts with none, so it
// walks anew past any link planted since the steps.
//
// A transaction made with a journal path also writes each step's record to
// that file before it makes the change (transfsjournalfile.h), so that the
// next package-manager call can finish or undo it after a crash. Without one
// it keeps its journals in memory only.
//
// Results are the Transfs codes of transfscodes.h, also stored as the last
// error; a null or empty path gives TRANSFS_INVAL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ccobject.h"
#include "platbelowwalk.h"
#include "transfscodes.h"
#include "transfsjournal.h"

class TransfsJournalFile;

// What a caller knows of the files it is about to create: the paths that
// the creates after the one of path will likely name, in order, up to most
// (texts that last while the caller's creates do).
class TransfsUpcoming {
public:
    virtual ~TransfsUpcoming() = default;
    virtual void Upcoming(const char* path, size_t most, std::vector<const char*>& out) = 0;
};

class Transfs : public CcObject {
public:
    Transfs();
    // The journal file is created at the first step (Windows form).
    explicit Transfs(const char* journalPath);
    // Rolls back whatever is still journaled.
    ~Transfs() override;

    Transfs(const Transfs&) = delete;
    Transfs& operator=(const Transfs&) = delete;

    // The directory the following steps and primitives work below (an
    // install root, Windows form); null or empty for none. 0, or 12 (the
    // last error stays as it is).
    int SetRoot(const char* root);
    const char* GetRoot() const { return m_root.GetBuffer(); }

    // Primitives: no journal.
    // Creates the directory; the mode is not applied (the umask decides).
    int FS_mkdir(const char* path, int mode);
    // Removes the empty directory; a directory with entries gives 20.
    int FS_rmdir(const char* path);
    // Sets the permission bits (mode & 07777, as far as the layer sets them);
    // a symbolic link is left alone with 0.
    int FS_chmod(const char* path, int mode);
    // Makes the file writable (result ignored; never through a link), then
    // deletes it or the link.
    int FS_removeFile(const char* path);
    // Renames src to dst, or across file systems copies it (mode and times
    // kept) and deletes src; an existing dst gives 1, a directory src 8.
    int FS_moveFile(const char* src, const char* dst);
    // FS_removeFile of dst (a missing dst is fine), then FS_moveFile.
    int FS_forcemoveFile(const char* src, const char* dst);
    // Copies the regular file src to dst, which is created exclusively and
    // not through a link (an existing dst gives 1). A whole copy gets src's
    // mode and times; an incomplete one is removed with 19.
    int FS_copyFile(const char* src, const char* dst);
    // Renames src over dst in one step, whatever file dst is; a missing src
    // gives 6.
    int FS_replaceFile(const char* src, const char* dst);

    // Journaled steps.
    // Creates the missing parent directories of path, not path itself.
    int MakePath(const char* path);
    // MakePath, then the directory; an existing one gives 1.
    int MakeDir(const char* path, int mode);
    // Removes the empty directory path (made writable first, journaled): 6
    // when it is missing, 7 when it is no directory, 20 when it has entries.
    int RemoveDir(const char* path);
    int ChangeMode(const char* path, int mode);
    // Adds the owner's write bit.
    int MakeWritable(const char* path);
    // Moves the file (or link) at path aside; 6 when there is nothing.
    int RemoveFile(const char* path);
    // RemoveFile of each path in turn, codes[i] the result for paths[i];
    // the records of a run of plain files go to the journal file in one
    // write, and their changes are made after it.
    void RemoveFiles(const std::vector<const char*>& paths, std::vector<int>& codes);
    // Moves an existing file at path aside, makes the parent directories and
    // creates path exclusively for writing: the descriptor, which the caller
    // writes and closes, or -1 with the last error set. A failure to apply
    // the mode becomes the last error but still returns the descriptor.
    int OpenNewFile(const char* path, int mode);
    // Moves (byMove non-zero) or copies src to dst, an existing dst moved
    // aside first. A rollback moves dst back onto src.
    int MoveFile(const char* src, const char* dst, int byMove);

    // Writes and syncs the commit records naming the database file that the
    // commit puts in place; the caller does so before that file is renamed
    // into place. Nothing without a journal file or before the first step.
    int RecordCommit(const TransfsCommitMark& mark);
    // Replays the commit journal, last entry first, up to the first failing
    // entry, whose code it returns; then empties both journals. The journal
    // file goes when every entry succeeded; otherwise it stays whole for the
    // next call to finish.
    int Commit();
    // Replays every entry of the undo journal, last first, going on past a
    // failing entry (each failure is logged) so that every file removed or
    // replaced is put back; the first failure's code, then both journals
    // are emptied. The journal file loses its commit records first, is
    // shortened after each entry, and is then removed.
    int Rollback();
    // Replays one entry of a journal found after a crash, whatever part of
    // it was done: a removal of what is not there, a creation of what is
    // there, and a move back of a kept copy that is not there count as done;
    // a move back renames over the destination. A failure is logged as a
    // replay's is.
    int RecoverEntry(const TransfsEntry& entry);

    // The caller's guess at its next creates (null for none). A create in a
    // directory that this transaction made, where no step since changed
    // directories, writes the records of the creates guessed to follow it
    // there together with its own, in one write: nothing but this
    // transaction has put a file there, so none of their paths holds a file
    // that a recovery could take for the transaction's. A later create that
    // names the next of them uses its record; any other step first cancels
    // those left over, and no more are written ahead.
    void SetUpcoming(TransfsUpcoming* upcoming) { m_upcoming = upcoming; }

    int GetError() const { return m_lastError; }
    void SetError(int code) { m_lastError = code; }
    // Pending steps (each has one entry in either journal).
    int Steps() const { return m_undo.Count(); }

    // lstat of path below the root: 0, 21 for no path, 14 when a directory
    // component is a link, or the code of the failure.
    int Status(const char* path, plat::FileInfo& info);

private:
    int Fail(int code) { return m_lastError = code; }
    // How much of path names its directory: up to its last separator.
    static size_t DirectoryLength(const char* path);
    // The code for errno, stored as the last error.
    int ErrnoToCode();
    // The root for the platform layer's walk: null for none.
    const char* Root() const;
    // Status of a move's or copy's source, which must not be a directory (8).
    int SourceStatus(const char* src, const char* dst, plat::FileInfo& info);
    // Appends the pair: 0, or 12.
    int Journal(const TransfsEntry& undo, const TransfsEntry& commit);
    // A journaled step: its record to the journal file first, then change()
    // (a Transfs code), then the pair in memory; a failed change cancels the
    // record.
    template <typename Change>
    int Step(const TransfsEntry& undo, const TransfsEntry& commit, Change change);
    // Writes the step's record to the journal file, or takes the one written
    // ahead for it: 0 with undo.record set, or a Transfs code.
    int Record(TransfsEntry& undo, const TransfsEntry& commit);
    // The create's record with those of the creates guessed to follow it.
    int RecordAhead(TransfsEntry& undo, const TransfsEntry& commit);
    // Cancel records for every record written ahead and not taken (one
    // write): 0 or the write's code.
    int CancelAhead();
    // Whether path lies in the directory the last MakeDir made.
    bool InMadeDirectory(const char* path) const;
    int SetModeJournaled(const char* path, const plat::FileInfo& saved, int mode);
    int RemoveLink(const char* path);
    // The journaled exclusive create of OpenNewFile with the permissions
    // perm: the descriptor, or -1 with the last error set (TRANSFS_EXISTS
    // when the name is taken).
    int CreateNewFile(const char* path, int perm);
    // Whether new files in path's directory come out with the permissions
    // perm they are created with (the umask and the directory's default
    // access take none of them away), as an earlier file there showed: the
    // change of mode would change nothing.
    bool CreatesExactly(const char* path, int perm) const;
    void NoteExact(const char* path, int perm);
    // Forgets the parent MakePath knows and what CreatesExactly answers
    // for: a step or primitive that may change directories calls it.
    void ForgetLearnt();
    int Replay(TransfsJournal& journal, bool rollingBack);
    int ReplayEntry(const TransfsEntry& entry, bool recovering);
    int RecreateLink(const char* path, const char* text);

    TransfsJournal m_undo;
    TransfsJournal m_commit;
    int m_lastError;
    CcString m_root;
    plat::BelowWalk m_walk;   // the directories below the roots, held open
    // The directory (its path up to the last separator) and the permissions
    // that CreatesExactly answers for; any step that is not a file's create
    // forgets them.
    std::string m_exactDir;
    std::vector<int> m_exactPerms;
    // The text through the last separator of the path whose parent MakePath
    // last found as a directory or made; empty for none.
    std::string m_knownParent;
    // The directory the last MakeDir made (as its path), while no step
    // since changed directories; empty for none.
    std::string m_madeDir;
    struct Ahead {
        std::string path;
        int64_t record;
    };
    std::vector<Ahead> m_ahead;   // records written ahead, m_aheadAt the next to take
    std::string m_aheadRoot;      // the root they were written below
    size_t m_aheadAt = 0;
    bool m_aheadMissed = false;   // a guess failed: no more records ahead
    TransfsUpcoming* m_upcoming = nullptr;
    std::unique_ptr<TransfsJournalFile> m_file;   // null: memory only
};

// Gives the transaction the caller's guess for a scope.
class TransfsUpcomingScope {
public:
    TransfsUpcomingScope(Transfs& transfs, TransfsUpcoming* upcoming) : m_transfs(transfs)
    {
        m_transfs.SetUpcoming(upcoming);
    }
    ~TransfsUpcomingScope() { m_transfs.SetUpcoming(nullptr); }

    TransfsUpcomingScope(const TransfsUpcomingScope&) = delete;
    TransfsUpcomingScope& operator=(const TransfsUpcomingScope&) = delete;

private:
    Transfs& m_transfs;
};

// Sets the transaction's root for a scope and puts the previous one back.
class TransfsRootScope {
public:
    TransfsRootScope(Transfs& transfs, const char* root) : m_transfs(transfs), m_previous(transfs.GetRoot())
    {
        m_transfs.SetRoot(root);
    }
    ~TransfsRootScope() { m_transfs.SetRoot(m_previous.GetBuffer()); }

    TransfsRootScope(const TransfsRootScope&) = delete;
    TransfsRootScope& operator=(const TransfsRootScope&) = delete;

private:
    Transfs& m_transfs;
    CcString m_previous;
};
