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
//   C <device> <inode>   the database file the commit puts in place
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
    int AppendCommit(uint64_t device, uint64_t inode);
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
    bool hasCommit = false;
    uint64_t device = 0;
    uint64_t inode = 0;
};

// Reads the records of a journal's bytes up to the first one that is
// incomplete or damaged.
void TransfsParseJournal(const std::string& bytes, TransfsJournalText& out);
