// FPMDatabase: a header set ("FPMHeaderSet" whose children are "FPMHeader"
// entries) with lazily rebuilt indexes by package name, installed file path
// and device id. It serves as the database of installed packages and as the
// collection of available packages that the selection builds from package
// files. Packages handed out are borrowed views of entries: they stay valid
// until the entry is deleted or taken, or the database is reloaded or
// destroyed.
//
// Index rules: the name index keeps, for each name, the entry with the
// highest version (the first among equals); the file and device indexes
// cover only the entries that the name index holds. A look-up rebuilds what
// is stale first and returns the rebuild's error without looking.
#pragma once

#include <cstdint>
#include <string>

#include <zlib.h>

#include "ccobject.h"
#include "fpmstatus.h"
#include "markupnodemap.h"

class CcString;
class FPMPackage;
class FPMResultList;
class MarkupNode;

class FPMDatabase : public virtual CcObject, public virtual FPMStatus {
public:
    // An empty set; with platformCheck only packages that match the running
    // platform may be added or merged.
    explicit FPMDatabase(int platformCheck);
    ~FPMDatabase() override;
    FPMDatabase(const FPMDatabase&) = delete;
    FPMDatabase& operator=(const FPMDatabase&) = delete;

    // Replaces every entry by the header set read from the descriptor:
    // 0, or FPM_ERR_CORRUPT (entries unchanged) when no whole header set
    // could be read.
    int LoadFromFd(int fd);
    // The same from a tree read before (taken over; null: none was read).
    int LoadFromTree(MarkupNode* root);
    // The same from a gzip stream; FPM_ERR_IO when bytes follow the set.
    int LoadFromGz(gzFile stream);
    // 0, FPM_ERR_IO on a write failure, FPM_ERR_INTERNAL otherwise (logged).
    // After a whole write, written, sha1 and bytes (when given) hold the
    // length, the SHA-1 digest and a copy of the bytes written.
    int WriteToFd(int fd, uint64_t* written = nullptr, CcString* sha1 = nullptr,
                  std::string* bytes = nullptr) const;

    // Appends a deep copy of the package's header: FPM_ERR_PLATFORM when
    // the platform check refuses it, FPM_ERR_ARGUMENT when there is nothing
    // to copy, FPM_ERR_MEMORY.
    int Add(const FPMPackage& package);
    // Add, taking over the package's tree rather than copying it (a
    // borrowed tree is copied); the package then views the tree in the
    // database, so it reads as before for as long as the entry stays.
    int AddTaken(FPMPackage& package);
    // Add of every entry of other (in order); the last non-zero result.
    int AddAll(const FPMDatabase& other);
    // Adds every package of the file (a bundle gives the packages inside
    // it), each with "Filename" the path and "FileSize" the file's size;
    // all are tried, the last failure is returned.
    int AddFromFile(const char* path);

    // Merges a patch into the installed entry of its name: FPM_ERR_CORRUPT
    // without a name, FPM_ERR_NOTFOUND without an entry, FPM_ERR_PLATFORM.
    int PatchMerge(const FPMPackage& patch);
    // Undoes the merged patches of the entry: files a patch added go, files
    // it replaced get their recorded digest and mode back (the mode also on
    // disk), the version loses its last piece. FPM_ERR_NOTFOUND; 0 and no
    // change for an entry without "Patch".
    int Unpatch(const char* name);

    // Deletes the entry that the name index holds: FPM_ERR_NOTFOUND.
    int Remove(const char* name);
    // Deletes the entry the package views and resets the package to an
    // empty header: FPM_ERR_NOTFOUND unless it views an entry of this set.
    int RemovePackage(FPMPackage& package);
    // Detaches the entry of the name and gives it to out to own.
    int Take(const char* name, FPMPackage& out);
    int Clear();

    // Views the entry of the name (byte for byte): FPM_ERR_NOTFOUND.
    int FindPackage(const char* name, FPMPackage& out);
    // The entry of the name whose version compares equal to version (the
    // highest such one); any version when version is null or empty. With
    // patchRule an entry carrying "Patch" must match on the first three
    // pieces only, one without qualifies at any version.
    int FindVersion(const char* name, const char* version, FPMPackage& out, int patchRule);
    // The entry whose "Files" lists exactly this installed path.
    int FindByFile(const char* path, FPMPackage& out);
    // The entry whose "Devices" lists the id.
    int FindByDevice(const char* id, FPMPackage& out);
    // The entry (the highest version among several) that lists a language
    // with this langtag for the package name at a version comparing equal.
    int FindLanguagePack(const char* name, const char* version, const char* langtag,
                         FPMPackage& out);

    // Rows (FPM_ERR_DEPENDENCY) for each dependency of the package that
    // neither this database nor second satisfies: FPM_ERR_DEPENDENCY when a
    // row was added, FPM_ERR_CORRUPT (one row) for an incomplete list, a
    // look-up's rebuild error, else 0.
    int CheckDependencies(const FPMPackage& package, FPMResultList& results, FPMDatabase* second);
    // CheckDependencies of every entry against this database alone.
    int CheckAllDependencies(FPMResultList& results);

    MarkupNode* GetRoot() const { return m_root; }
    // Entries in the tree.
    int Count() const;

protected:
    // Called by every operation that may change the entries.
    virtual void Changed() {}
    // Replaces every entry by the header set root (taken over): 0.
    int ReplaceRoot(MarkupNode* root);
    // Gives the header set away; for a database about to go.
    MarkupNode* ReleaseRoot();

private:
    friend class FPMDatabaseIterator;

    int RebuildNames();
    int RebuildFiles();
    void MarkStale();
    // Deletes one entry of this root: 0, or FPM_ERR_INTERNAL (logged).
    int DeleteEntry(MarkupNode* entry);
    int MergeFiles(MarkupNode* entry, const MarkupNode* patch);
    int MergeDependencies(MarkupNode* entry, const MarkupNode* patch, const char* name);
    int MergeSteps(MarkupNode* entry, const MarkupNode* patch);
    // Rebuilds what index needs, then finds the key: 0 with *entry, the
    // rebuild's error, or FPM_ERR_NOTFOUND.
    int LookUp(MarkupNodeMap& index, const char* key, MarkupNode** entry);
    int FindIn(MarkupNodeMap& index, const char* key, FPMPackage& out);
    int Qualifying(const char* name, const char* version, int patchRule, MarkupNode** entry);

    MarkupNode* m_root;            // owned "FPMHeaderSet"
    MarkupNodeMap m_names;         // name -> entry
    MarkupNodeMap m_files;         // installed path -> entry
    MarkupNodeMap m_devices;       // device id -> entry
    int m_namesStale;
    int m_filesStale;
    int m_platformCheck;
};

// Walks the entries in file order. Entries must not be deleted meanwhile.
class FPMDatabaseIterator : public virtual CcObject {
public:
    explicit FPMDatabaseIterator(const FPMDatabase& database);
    ~FPMDatabaseIterator() override;

    // 1 and a view of the next entry, or 0 at the end.
    int Next(FPMPackage& out);
    // Entries from the current one to the end.
    int Remaining() const;

private:
    MarkupNode* m_next;
};
