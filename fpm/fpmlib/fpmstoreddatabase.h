// FPMStoredDatabase: the database of installed packages bound to
// "kvqfpm.db" in the package manager's home. It loads at construction and
// commits what is still changed when destroyed. A database whose last load
// failed never writes: its commit returns the load's status.
#pragma once

#include "fpmdatabase.h"

class FPMStoredDatabase : public FPMDatabase {
public:
    // Loads with Rollback; the result shows in the status.
    FPMStoredDatabase();
    // Commits, ignoring the result.
    ~FPMStoredDatabase() override;

    // Writes the file when changed: 0; the failed load's status; FPM_ERR_IO
    // when it cannot be written, FPM_ERR_INTERNAL otherwise (changes kept).
    int Commit();
    // Reloads the file (clean afterwards): 0 also when there is no file
    // (the entries in memory then stay); FPM_ERR_INTERNAL when it cannot be
    // read whole (logged).
    int Rollback();
    bool IsClean() const { return m_clean != 0; }

protected:
    // Every changing operation of the database (Add, AddAll, AddFromFile,
    // PatchMerge, Unpatch, Remove, RemovePackage, Take, Clear) leaves it
    // changed whatever its result, also when called through the base class.
    void Changed() override { m_clean = 0; }

private:
    int Load();
    int Write();

    int m_clean;       // 1: the file holds what memory holds
    int m_loadFailed;  // the last load's failure, 0 after a good one
};
