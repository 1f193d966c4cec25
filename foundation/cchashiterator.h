// Iteration over a hash table through a snapshot of its keys.
#pragma once

#include <cstdint>

#include "ccobject.h"
#include "cchashkey.h"

class CcHashTable;

enum : int32_t {
    CC_HASH_KEYS = 1,    // steps return key records
    CC_HASH_VALUES = 2,  // steps return the values of keys still in the table
    CC_HASH_BORROW = 4,  // lend the table's keys and values instead of copying
};

typedef int (*CcHashKeyCompare)(const CcHashKey* a, const CcHashKey* b);

// The keys are taken when the iterator is made: later insertions are never
// visited, keys removed since are skipped in values mode, and a value
// replaced since is returned in its new form. The iterator must not outlive
// its table; when borrowing, the table must keep the snapshot's keys.
class CcHashIterator : public CcObject {
public:
    CcHashIterator(CcHashTable* table, int32_t flags);
    ~CcHashIterator() override;

    CcHashIterator(const CcHashIterator&) = delete;
    CcHashIterator& operator=(const CcHashIterator&) = delete;

    // Keys mode: the next CcHashKey record. Values mode: the next value,
    // made by the table's CopyElement (lent when borrowing) and released at
    // the following step. Null at the end.
    void* Next();
    // Keys mode: the next key's bytes and its length; else null.
    const char* NextKey(int32_t* length);
    void Reset();

    int32_t GetStatus() const { return m_status.Get(); }
    // Keys in the snapshot, -1 when there is none.
    int32_t SnapshotSize() const { return m_size; }

protected:
    struct Deferred {};
    // Stores the table and flags only; the derived class takes the snapshot.
    CcHashIterator(CcHashTable* table, int32_t flags, Deferred);
    void TakeSnapshot();
    // Sorts the snapshot once; null means CompareKeys.
    void SortSnapshot(CcHashKeyCompare compare);
    CcHashTable* Table() const { return m_table; }

private:
    bool Borrowing() const { return (m_flags & CC_HASH_BORROW) != 0; }
    const CcHashKey* NextRecord();
    void* NextValue();
    void ReleaseCurrent();

    CcStatus m_status;
    CcHashTable* m_table;
    CcHashKey* m_keys;
    int32_t m_size;
    int32_t m_flags;
    int32_t m_position;
    void* m_current;
    // The current value is a copy of the iterator's own (CopyElement made a
    // new one), not the stored value itself.
    bool m_currentIsCopy;
};
