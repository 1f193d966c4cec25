// The records of a file transaction: one step to replay, and the list that
// owns copies of them.
#pragma once

#include <cstdint>

#include "cccollection.h"
#include "ccstring.h"
#include "platfile.h"

enum : int {
    TRANSFS_MOVE_BACK = 0,      // move path (a kept copy) back to path2
    TRANSFS_REMOVE_FILE = 1,    // remove path
    TRANSFS_RESTORE_MODE = 2,   // give path the saved mode
    TRANSFS_REMOVE_DIR = 3,     // remove the directory path
    TRANSFS_CREATE_DIR = 4,     // create the directory path
    TRANSFS_NOTHING = 5,
    TRANSFS_RECREATE_LINK = 6,  // make path a symbolic link with the text path2
};

struct TransfsEntry {
    TransfsEntry() = default;
    TransfsEntry(int type_, const char* path_, const char* path2_ = nullptr)
        : type(type_), path(path_), path2(path2_) {}
    TransfsEntry(int type_, const char* path_, const char* path2_, const plat::FileInfo& saved_)
        : type(type_), path(path_), path2(path2_), saved(saved_) {}

    int type = TRANSFS_NOTHING;
    CcString path;
    CcString path2;
    plat::FileInfo saved;   // the status of path before the step; zero when not needed
    CcString root;          // the root the step ran below (Transfs::SetRoot); replayed below it
    int64_t record = -1;    // where the step's record starts in the journal file; -1 for none
};

// What names the database file that a commit puts in place: the length and
// SHA-1 digest of its bytes, which a copy of the machine keeps, or no file
// at all; and its device and inode, all that earlier programs named it by.
struct TransfsCommitMark {
    bool none = true;      // the commit leaves no database file
    uint64_t length = 0;
    CcString sha1;         // 40 lower-case hex digits
    uint64_t device = 0;   // zeros with none
    uint64_t inode = 0;
};

// Owns a copy of every entry appended; no iterators.
class TransfsJournal : public CcCollection {
public:
    TransfsJournal() : CcCollection(0) {}
    ~TransfsJournal() override;

    void* CopyElement(void* element) override;
    void DeleteElement(void* element) override;

    // 0, or the collection's failure code (1 when out of memory).
    int32_t Add(const TransfsEntry& entry);
    // The entry, lent; null when there is none.
    const TransfsEntry* Entry(int32_t index) const
    {
        return static_cast<const TransfsEntry*>(GetAt(index));
    }
};
