// FPMStoredDatabase: the database of installed packages bound to
// "kvqfpm.db" in the package manager's home. It loads at construction and
// commits what is still changed when destroyed. A database whose last load
// failed never writes: its commit returns the load's status. Its tree is
// handed on to the process's next load when it ends matching the file
// (fpmdatabasekeep.h).
#pragma once

#include <cstdint>
#include <future>
#include <string>

#include "fpmdatabase.h"
#include "transfsjournal.h"

class CcString;
class MarkupNode;

class FPMStoredDatabase : public FPMDatabase {
public:
    // Loads with Rollback; the result shows in the status.
    FPMStoredDatabase();
    // Commits, ignoring the result.
    ~FPMStoredDatabase() override;

    // Writes the file when changed: 0; the failed load's status; FPM_ERR_IO
    // when it cannot be written, FPM_ERR_INTERNAL otherwise (changes kept).
    // The three steps below in one.
    int Commit();
    // A commit in the steps that a file transaction's commit fits between.
    // PrepareCommit writes and syncs "kvqfpm.db.tmp" when changed, and
    // gives the mark of the file that is kvqfpm.db once the commit is
    // through: the length and digest of the bytes written, or when unchanged
    // those of the present file, or none when there is no file.
    int PrepareCommit(TransfsCommitMark& mark);
    // Renames the prepared file into place (clean afterwards): 0, or
    // FPM_ERR_IO with the prepared file removed. Nothing when unprepared.
    int PlaceCommit();
    // Syncs the home directory after a rename: 0 or FPM_ERR_IO.
    int SyncCommit();
    // Removes a prepared file that is not to be placed.
    void DiscardCommit();
    // Reloads the file (clean afterwards): 0 also when there is no file
    // (the entries in memory then stay); FPM_ERR_INTERNAL when it cannot be
    // read whole (logged).
    int Rollback();
    bool IsClean() const { return m_clean != 0; }

protected:
    // Every changing operation of the database (Add, AddAll, AddFromFile,
    // PatchMerge, Unpatch, Remove, RemovePackage, Take, Clear) leaves it
    // changed whatever its result, also when called through the base class.
    void Changed() override;

private:
    int Load();
    int LoadKept(int fd);
    int LoadWhole(int fd);
    // The tree stands for the file of this key, with this print.
    void Keep(const std::string& key, uint64_t print);
    // The database's path and its temporary sibling: 0 or the failure.
    int Paths(CcString& path, CcString& temp);
    // Whether the tree reads back as it is, and its print: worked out on a
    // thread of its own while the file is written (the tree does not change
    // between PrepareCommit and PlaceCommit), or here where none was had.
    struct KeepFacts {
        bool readsBack = false;
        uint64_t print = 0;
    };
    static KeepFacts KeepFactsOf(const MarkupNode* root);
    void StartKeepFacts();
    KeepFacts TakeKeepFacts();
    // Waits for facts no longer wanted, before the tree may change.
    void DropKeepFacts();

    int m_clean;       // 1: the file holds what memory holds
    int m_loadFailed;  // the last load's failure, 0 after a good one
    bool m_prepared = false;  // kvqfpm.db.tmp holds what memory holds
    std::string m_preparedKey;   // its key (length and SHA-1), while prepared
    // The key of the file that the tree stands for, with the tree's print
    // then, while no change has been made since.
    bool m_keepable = false;
    std::string m_keepKey;
    uint64_t m_keepPrint = 0;
    bool m_placed = false;    // renamed into place, the directory not yet synced
    std::future<KeepFacts> m_keepFacts;   // while prepared, if a thread was had
};
