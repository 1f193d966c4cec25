// The library's associative container: pointer values under byte-string keys.
#pragma once

#include <cstdint>

#include "ccobject.h"
#include "cchashkey.h"

class CcHashBucket;
struct CcHashEntry;

// Keys are always copied in. What happens to values is up to CopyElement and
// DeleteElement, so derived tables decide whether they own them. The bucket
// array is sized by primes and grows when the share of non-empty buckets
// reaches the maximum load; collisions alone never make it grow.
//
// Every operation first returns the sticky status when it is not 0 (finds
// give null then). RemoveAll and the destructor still release what the table
// holds, so a failed table does not leak.
class CcHashTable : public CcObject {
public:
    CcHashTable(int32_t bucketCount, float maxLoad);
    ~CcHashTable() override;

    // A copy would have to go through CopyElement of a class not yet built;
    // construct, then assign.
    CcHashTable(const CcHashTable&) = delete;
    CcHashTable& operator=(const CcHashTable& other)
    {
        Assign(other);
        return *this;
    }

    // The value to store for a value passed in; the base stores it unchanged.
    virtual void* CopyElement(void* value);
    // Releases a stored value (or a copy made by CopyElement); the base does nothing.
    virtual void DeleteElement(void* value);

    // 4 when the key is present (the old value stays).
    int32_t Insert(void* value, const char* key, int32_t length);
    // Key length = strlen, the NUL not counted.
    int32_t Insert(void* value, const char* key);
    // Replaces the value of an equal key (the old one goes to DeleteElement).
    int32_t Set(void* value, const char* key, int32_t length);
    int32_t Set(void* value, const char* key);
    // Lends the stored value, or null.
    void* Find(const char* key, int32_t length) const;
    void* Find(const char* key) const;
    // 3 when absent.
    int32_t Remove(const char* key, int32_t length);
    int32_t Remove(const char* key);
    // Empties the table; the bucket count stays.
    int32_t RemoveAll();
    int32_t Count() const { return m_entries; }

    // Fills count records (count must equal Count()) with copies of every
    // key, or with lent ones, bucket by bucket in entry order.
    int32_t KeysOut(CcHashKey* keys, int32_t count, bool borrow);
    // Shrinks the bucket array to a prime above half the entries when the
    // table is not overloaded and that is smaller.
    int32_t Compact();
    // Copies the other's layout and every value through CopyElement.
    int32_t Assign(const CcHashTable& other);

    int32_t GetStatus() const { return m_status.Get(); }
    int32_t BucketCount() const { return m_bucketCount; }
    int32_t UsedBuckets() const { return m_usedBuckets; }
    float MaxLoad() const { return m_maxLoad; }

protected:
    int32_t SetStatus(int32_t code) { return m_status.Set(code); }

private:
    CcHashBucket& BucketOf(const char* key, int32_t length) const;
    // Stored value and key copy for a new entry; status 1 on failure.
    int32_t MakeEntry(void* value, const char* key, int32_t length, CcHashEntry* entry);
    // Appends a made entry: 0 when added (growth failures go to the status),
    // 4 for an equal key, 1 when the bucket cannot grow; not added, the
    // entry stays the caller's.
    int32_t AddEntry(const CcHashEntry& entry);
    // Adds a made entry, releasing it when it is not added; the result of
    // the operation that made it.
    int32_t AddOrRelease(const CcHashEntry& entry);
    void ReleaseEntry(CcHashEntry& entry);
    void RemoveEntryAt(CcHashBucket& bucket, int32_t index);
    void CheckGrowth();
    int32_t Rebuild(int32_t bucketCount);
    float ComputeLoad();

    CcStatus m_status;
    float m_load;
    float m_maxLoad;
    int32_t m_entries;
    int32_t m_usedBuckets;
    int32_t m_bucketCount;
    CcHashBucket* m_buckets;
};
