// FPManager: the object one FPM:: call builds on its stack to run one
// operation against the database of installed packages ("kvqfpm.db", loaded
// at construction) with the value registry that expands step commands.
//
// Every operation first tests the database's status and returns it (a
// damaged database gives FPM_ERR_INTERNAL) before it changes anything, so a
// database that failed to load is never written over.
//
// Files change only inside one file transaction (Transfs) per operation, the
// database only in memory until the commit at the operation's end; failures
// roll back both. Results are appended to the caller's list.
#pragma once

#include <cstdint>
#include <memory>

#include "ccobject.h"
#include "fpmresult.h"

class CcDynStringList;
class CcProgress;
class CcString;
class CcStringCollection;
class CcStringHashTable;
class FPMDatabase;
class FPMInstallPackage;
class FPMPackage;
class FPMPackageSet;
class FPMRegistry;
class FPMStoredDatabase;
class Transfs;

class FPManager : public CcObject {
public:
    FPManager();
    // The registry goes first, then the database, which writes itself back
    // when it is still marked changed.
    ~FPManager() override;

    FPManager(const FPManager&) = delete;
    FPManager& operator=(const FPManager&) = delete;

    // The database's status: 0 once loaded (or absent), else its failure.
    int Status() const;
    FPMStoredDatabase& Database() { return *m_database; }
    FPMRegistry& Registry() { return *m_registry; }

    // Install (the 20 steps: bundles, selection and plan, PreRemove, removal,
    // open, collision check, payload, database, commit or rollback, PreStart
    // and PostInstall). A null or empty list gives FPM_ERR_ARGUMENT.
    int Install(const CcDynStringList* files, const CcDynStringList* reinstallCheck,
                FPMResultList* results, CcProgress* progress);
    int InstallFile(const char* file, const CcDynStringList* reinstallCheck, FPMResultList* results);

    // Runs the "PreStart", "PostInstall", "PreRemove" or "PostVerify"
    // commands of the header, in order: 0, FPM_ERR_ARGUMENT for another step
    // name, FPM_ERR_SCRIPTFAILED (row 17) for a command that did not exit
    // with 0, or the expansion's failure (row with the command as written).
    int RunStep(const FPMPackage& package, const char* step, FPMResultList* results);

    // The installed packages' files, then each opened package's mapped
    // files, each claimed once (a second claim is a collision); a patch resolves collisions with its base's
    // files by moving them to ".bak" (inside the transaction).
    int CheckFileCollisions(FPMDatabase& database, FPMInstallPackage** packages, int count,
                            Transfs& transfs, FPMResultList* results);
    // Enters the package's files (without backups) into the table under the
    // package's name: FPM_ERR_FILECOLLISION (row 8) for each name present.
    int AddPackageFiles(CcStringHashTable& table, const FPMPackage& package, FPMResultList* results);

    // The package's files and backups, last first, through the transaction,
    // below the package's "InstallRoot" as the install map expands it (its
    // failure: a row and that code). A file not under that root, or reached
    // through a link below it, is left where it is, logged "Left %s:
    // reached through a link", and gives no row.
    int RemovePackageFiles(const FPMPackage& package, Transfs& transfs, FPMResultList* results);
    // 0 for a missing path; a directory that still has entries stays (0).
    // The path is tested with lstat below the transaction's root: a link is
    // removed as a link, a path through a link counts as missing (logged).
    static int RemovePath(const char* path, Transfs& transfs);
    // SHA-1 of the file as 40 lower-case hex digits: 0, FPM_ERR_NOTFOUND
    // when it cannot be opened, FPM_ERR_IO when a read fails.
    static int FileDigest(const char* path, CcString& digest);

    // Remove: cannot be cancelled; every pass reports all its failures.
    int RemoveName(const char* name, FPMResultList* results);
    int RemoveList(const CcDynStringList* names, FPMResultList* results, CcProgress* progress);
    int Remove(const CcDynStringList* names, FPMResultList* results, CcProgress* progress);

    // Unpatch: stops at the first name that fails; cancellable.
    int UnpatchName(const char* name, FPMResultList* results);
    int Unpatch(const CcDynStringList* names, FPMResultList* results, CcProgress* progress);

    // Removes the named package with what goes with it (its slaves and what
    // only it needs); forced also removes what depends on it.
    int SmartRemove(const char* name, FPMResultList* results, CcProgress* progress, int forced);
    int MarkPass(FPMPackageSet& set, int mark, FPMResultList* results, CcProgress* progress,
                 const char* name, int forced);

    // A null or empty name queries every installed package.
    int Query(const char* name, FPMResultList* results, const CcDynStringList* languages);
    // Reads the (bundle) file alone: needs no manager, no database.
    static int QueryFile(const char* file, FPMResultList* results);
    int QueryLanguages(const char* name, CcString* tags);
    int QuerySelectables(FPMResultList* results);

    // A null name verifies every installed package (cancellable).
    int Verify(const char* name, FPMResultList* results, CcProgress* progress, int reportMissing);
    int VerifyPackage(const FPMPackage& package, FPMResultList* results);
    int FileID(const char* path, FPMResultList* results, CcProgress* progress);

private:
    // RemovePath's end, given what Transfs::RemoveFile gave for the path.
    static int FinishRemoval(const char* path, int removed, Transfs& transfs);

    std::unique_ptr<FPMStoredDatabase> m_database;
    std::unique_ptr<FPMRegistry> m_registry;
};

// Stage weights of the operations.
extern const int32_t FPM_INSTALL_STAGES[8];
extern const int32_t FPM_REMOVE_STAGES[4];
extern const int32_t FPM_UNPATCH_STAGES[1];
extern const int32_t FPM_SMARTREMOVE_STAGES[8];
extern const int32_t FPM_SCAN_STAGES[1];  // verify of all packages, file search
