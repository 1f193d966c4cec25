// FPMPackageSet: packages by name (borrowed views of database entries or of
// other sets' packages) plus a set of marked names, for the selection and the
// smart removals. A set holds one package per name. Iteration follows the
// hash buckets.
#pragma once

#include <cstdint>
#include <vector>

#include "ccobject.h"
#include "markupnodemap.h"

class CcHashIterator;
class FPMDatabase;
class FPMPackage;
class FPMResultList;

class FPMPackageSet : public virtual CcObject {
public:
    FPMPackageSet();
    // Every entry of the database by name; the first of duplicates stays.
    explicit FPMPackageSet(const FPMDatabase& database);
    ~FPMPackageSet() override;
    FPMPackageSet(const FPMPackageSet&) = delete;
    FPMPackageSet& operator=(const FPMPackageSet&) = delete;

    // 0; FPM_ERR_CORRUPT without a name; FPM_ERR_EXISTS when the name is
    // present; FPM_ERR_MEMORY; FPM_ERR_INTERNAL (logged).
    int Add(const FPMPackage& package);
    // Add of each; the last non-zero result.
    int AddAll(const FPMDatabase& database);
    int AddAll(const FPMPackageSet& set);
    // Removes the package and its mark: FPM_ERR_NOTFOUND.
    int Remove(const char* name);
    void Clear();
    int Find(const char* name, FPMPackage& out) const;

    // on == 1 marks, any other value unmarks: FPM_ERR_NOTFOUND when the name
    // is not in the set; marking twice or unmarking an unmarked name is 0.
    int SetMark(const char* name, int on);
    int IsMarked(const char* name) const;
    void ClearMarks();

    int Count() const;
    // Counts the changes of which names the set holds (adds, removes,
    // clears), so that a set built from this one can tell it is current.
    uint64_t Changes() const { return m_changes; }
    // The entries in the order an iterator gives them (marked or not), kept
    // while the set is unchanged: a dependency round walks a large set
    // several times. Empty when out of memory.
    const std::vector<MarkupNode*>& Entries() const;

    // As for FPMDatabase, over the set's packages in iteration order.
    int FindLanguagePack(const char* name, const char* version, const char* langtag,
                         FPMPackage& out);
    int CheckDependencies(const FPMPackage& package, FPMResultList& results, FPMPackageSet* second);
    int CheckAllDependencies(FPMResultList& results);

private:
    friend class FPMPackageSetIterator;

    MarkupNodeMap m_packages;  // name -> header root
    MarkupNodeMap m_marks;     // name -> header root, for marked names
    uint64_t m_changes = 0;
    mutable std::vector<MarkupNode*> m_entries;
    mutable uint64_t m_entriesAt = UINT64_MAX;   // m_changes when m_entries was made
};

enum : int {
    FPM_SET_ALL = 0,
    FPM_SET_MARKED = 1,
    FPM_SET_UNMARKED = 2,
};

// Walks a snapshot of the set's names: names removed since are skipped.
class FPMPackageSetIterator : public virtual CcObject {
public:
    // mode: FPM_SET_MARKED, FPM_SET_UNMARKED, any other value every package.
    FPMPackageSetIterator(const FPMPackageSet& set, int mode);
    ~FPMPackageSetIterator() override;
    FPMPackageSetIterator(const FPMPackageSetIterator&) = delete;
    FPMPackageSetIterator& operator=(const FPMPackageSetIterator&) = delete;

    // 1 with a view of the next package that passes the mode, or 0.
    int Next(FPMPackage& out);

private:
    const FPMPackageSet& m_set;
    CcHashIterator* m_keys;  // owned
    int m_mode;
};
