// The file transaction's journal on disk, so that a process killed in the
// middle of a transaction can be undone (or its commit finished) by the next
// package-manager call. Each step's record goes to the file before its change
// is made; the file is held open with all sharing denied for as long as the
// transaction lives, and written with plain writes: it has to outlast the
// process, not the machine.
//
// Records, one line each (paths length-prefixed, so any byte may occur):
//   S <undo type> <saved mode, octal> <commit type> <n>:<undo path> <n>:<undo path2> <n>:<commit path> <n>:<root>
//     (root: the directory the step ran below, empty for none; both entries
//     are replayed below it)
//   X <offset of an S record whose change failed>
//   C <device> <inode>   the database file the commit puts in place, by its
//     device and inode (zeros: none); earlier programs wrote only this one,
//     and a journal without a D record is still judged by it
//   D <length> <sha1>    the same file by the length and SHA-1 digest (40
//     lower-case hex digits) of its bytes, which a copy of the machine keeps
//   D -                  the commit puts no database file in place
// C and D are written together, C first (a program that knows only C stops
// reading at D), and synced before the database file is renamed into place.
// A record that was cut short (the process died inside the write) ends the
// journal: its change was never begun.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "transfsjournal.h"

class TransfsJournalFile {
public:
    explicit TransfsJournalFile(std::string path) : m_path(std::move(path)) {}
    // Closes the file; it stays where it is.
    ~TransfsJournalFile();

    TransfsJournalFile(const TransfsJournalFile&) = delete;
    TransfsJournalFile& operator=(const TransfsJournalFile&) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Appends the step's record, creating and locking the file first: 0 and
    // where the record starts, or a Transfs code (TRANSFS_BUSY when a journal
    // is there already).
    int AppendStep(const TransfsEntry& undo, const TransfsEntry& commit, int64_t& offset);
    // The records of several steps (undo and commit entries in pairs) in
    // one write, each change to be made after it: 0 and where each record
    // starts, or a Transfs code with none of them written.
    int AppendSteps(const std::vector<const TransfsEntry*>& pairs, std::vector<int64_t>& offsets);
    // The step of the record at offset failed: its cancel record (0), or
    // when that cannot be written, the file cut off at that record, which
    // drops the records after it too (the write's code).
    int AppendCancel(int64_t offset);
    // The cancel records of several records whose steps were never begun,
    // in one write: 0 or the write's code (the records stay; each names a
    // change never made).
    int AppendCancels(const std::vector<int64_t>& offsets);
    // The commit records of the mark, synced: 0 or a Transfs code.
    int AppendCommit(const TransfsCommitMark& mark);
    // Cuts off the commit records, so that a rollback once begun is never
    // taken for a commit: 0 or a Transfs code.
    int DropCommit();
    // Shortens the file to offset (0 or a Transfs code).
    int Cut(int64_t offset);
    // The transaction is over: the file goes, then the lock.
    void Remove();
    // The file stays for the next call; the lock goes.
    void Close();

private:
    int Open();
    int Append(const std::string& record, int64_t& offset);

    std::string m_path;
    int m_fd = -1;
    int64_t m_size = 0;
    int64_t m_commitAt = -1;   // where the commit records start; -1 for none
};

// One step as read back.
struct TransfsJournalStep {
    int64_t offset = 0;
    TransfsEntry undo;
    TransfsEntry commit;
    bool cancelled = false;
};

struct TransfsJournalText {
    std::vector<TransfsJournalStep> steps;   // in the order written
    int64_t commitAt = -1;     // where the first commit record starts; -1 for none
    bool hasInode = false;     // a C record: mark.device and mark.inode
    bool hasDigest = false;    // a D record: mark.none, or mark.length and mark.sha1
    TransfsCommitMark mark;
};

// Reads the records of a journal's bytes up to the first one that is
// incomplete or damaged.
void TransfsParseJournal(const std::string& bytes, TransfsJournalText& out);
