/*
 * Keeps pointer values in buckets picked by key hash modulo the bucket count. An insertion first
 * builds a complete entry, value then key copy, and only then places it; an entry that finds no
 * place is released. Each placed entry is followed by a load check, which may rebuild the table
 * with more buckets and re-add the entries through the same path. Memory and growth failures stay
 * in the status and stop later operations, while a duplicate or missing key is only returned to
 * the caller.
 */
#include "cchashtable.h"

#include <limits>
#include <new>

#include "cchashbucket.h"
#include "ccprimes.h"

namespace {

// Compaction rebuilds with this maximum load so that re-inserting cannot grow.
const float kNoGrowthLoad = 5.0f;

} // namespace

CcHashTable::CcHashTable(int32_t bucketCount, float maxLoad)
    : m_load(0.0f),
      m_maxLoad(maxLoad),
      m_entries(0),
      m_usedBuckets(0),
      m_bucketCount(bucketCount > 0 ? bucketCount : 1),
      m_buckets(nullptr)
{
    m_buckets = new (std::nothrow) CcHashBucket[m_bucketCount];
    if (m_buckets == nullptr) {
        // With a count of 0, RemoveAll never touches the null array. The error status keeps the
        // other operations away from BucketOf, where the modulo would divide by zero.
        m_bucketCount = 0;
        m_status.Set(CC_ERR_MEMORY);
    }
}

CcHashTable::~CcHashTable()
{
    // During base destruction virtual calls reach the base DeleteElement, which does nothing. A
    // derived table that owns its values has to call RemoveAll in its own destructor.
    RemoveAll();
    delete[] m_buckets;
}

void* CcHashTable::CopyElement(void* value)
{
    return value;
}

void CcHashTable::DeleteElement(void*)
{
}

CcHashBucket& CcHashTable::BucketOf(const char* key, int32_t length) const
{
    return m_buckets[HashBytes(key, length) % static_cast<uint32_t>(m_bucketCount)];
}

int32_t CcHashTable::MakeEntry(void* value, const char* key, int32_t length, CcHashEntry* entry)
{
    void* stored = CopyElement(value);
    // Null counts as out of memory, so no null value is ever stored and Find can use null for an
    // absent key.
    if (stored == nullptr)
        return SetStatus(CC_ERR_MEMORY);
    if (entry->key.Copy(key, length) != CC_OK) {
        DeleteElement(stored);
        return SetStatus(CC_ERR_MEMORY);
    }
    entry->value = stored;
    return CC_OK;
}

int32_t CcHashTable::AddEntry(const CcHashEntry& entry)
{
    CcHashBucket& bucket = BucketOf(entry.key.Bytes(), entry.key.Length());
    if (bucket.IndexOf(entry.key.Bytes(), entry.key.Length()) >= 0)
        return CC_ERR_EXISTS;
    bool wasEmpty = bucket.Count() == 0;
    if (bucket.Append(entry) != CC_OK)
        return SetStatus(CC_ERR_MEMORY);
    if (wasEmpty)
        ++m_usedBuckets;
    ++m_entries;
    CheckGrowth();
    // Still 0 when growth failed: the entry was handed to the table, and an error here would make
    // the caller release it a second time. AddOrRelease reads the growth failure from the status
    // instead.
    return CC_OK;
}

int32_t CcHashTable::AddOrRelease(const CcHashEntry& entry)
{
    int32_t rc = AddEntry(entry);
    if (rc != CC_OK) {
        // The copy shares the value and the heap key with the caller's entry, which must not be
        // used after a failure.
        CcHashEntry unused = entry;
        ReleaseEntry(unused);
        return rc;
    }
    return m_status.Get();
}

void CcHashTable::ReleaseEntry(CcHashEntry& entry)
{
    entry.key.Free();
    DeleteElement(entry.value);
}

void CcHashTable::RemoveEntryAt(CcHashBucket& bucket, int32_t index)
{
    // Unlink first: DeleteElement may run code that looks at the table.
    CcHashEntry entry = *bucket.At(index);
    bucket.RemoveAt(index);
    if (bucket.Count() == 0)
        --m_usedBuckets;
    --m_entries;
    ReleaseEntry(entry);
}

float CcHashTable::ComputeLoad()
{
    m_load = static_cast<float>(m_usedBuckets) / static_cast<float>(m_bucketCount);
    return m_load;
}

void CcHashTable::CheckGrowth()
{
    // With 7 buckets and a maximum load of 0.5, three used buckets give 0.43 and nothing happens;
    // a fourth gives 0.57 and a size based on 14 is requested. Further entries in used buckets
    // leave the load unchanged.
    if (ComputeLoad() < m_maxLoad)
        return;
    int32_t target = -1;
    // Keeps the doubling within int32_t; a larger count leaves the target at -1 and ends as an
    // error.
    if (m_bucketCount <= std::numeric_limits<int32_t>::max() / 2)
        target = PrimeBucketCount(2 * m_bucketCount, m_bucketCount);
    if (target <= 0) {
        SetStatus(CC_ERR_ARGUMENT);
        return;
    }
    Rebuild(target);
}

int32_t CcHashTable::Rebuild(int32_t bucketCount)
{
    // Allocated before any member changes, so on failure the old buckets and their entries stay in
    // place.
    CcHashBucket* fresh = new (std::nothrow) CcHashBucket[bucketCount];
    if (fresh == nullptr)
        return SetStatus(CC_ERR_MEMORY);
    CcHashBucket* old = m_buckets;
    int32_t oldCount = m_bucketCount;
    // The members must describe the new array before the loop, because AddEntry works on them. The
    // old array lives on in locals only, so a nested rebuild cannot touch it.
    m_buckets = fresh;
    m_bucketCount = bucketCount;
    m_load = 0.0f;
    m_entries = 0;
    m_usedBuckets = 0;

    // Entries move with their key records; each add may itself grow the
    // table again, which moves what has been added so far. After an error
    // the rest cannot be placed and is released, not leaked.
    for (int32_t i = 0; i < oldCount; ++i) {
        CcHashBucket& bucket = old[i];
        // Going from the end keeps the lower indexes valid, but entries that share a bucket again
        // may end up in reverse order.
        for (int32_t j = bucket.Count() - 1; j >= 0; --j) {
            CcHashEntry entry = *bucket.At(j);
            bucket.RemoveAt(j);
            if (!m_status.IsOk() || AddEntry(entry) != CC_OK)
                ReleaseEntry(entry);
        }
    }
    delete[] old;
    return m_status.Get();
}

int32_t CcHashTable::Insert(void* value, const char* key, int32_t length)
{
    if (!m_status.IsOk())
        return m_status.Get();
    // A bad argument is only returned; the status stays clean and the table usable.
    if (key == nullptr || length <= 0)
        return CC_ERR_ARGUMENT;
    CcHashEntry entry;
    int32_t rc = MakeEntry(value, key, length, &entry);
    if (rc != CC_OK)
        return rc;
    return AddOrRelease(entry);
}

int32_t CcHashTable::Insert(void* value, const char* key)
{
    return Insert(value, key, CStringKeyLength(key));
}

int32_t CcHashTable::Set(void* value, const char* key, int32_t length)
{
    if (!m_status.IsOk())
        return m_status.Get();
    if (value == nullptr || key == nullptr || length <= 0)
        return CC_ERR_ARGUMENT;
    CcHashEntry entry;
    // The new entry is complete before the old one goes. A failed copy therefore keeps the old
    // value, and the key passed in may be the stored key's own bytes.
    int32_t rc = MakeEntry(value, key, length, &entry);
    if (rc != CC_OK)
        return rc;
    CcHashBucket& bucket = BucketOf(key, length);
    int32_t index = bucket.IndexOf(key, length);
    if (index >= 0)
        RemoveEntryAt(bucket, index);
    return AddOrRelease(entry);
}

int32_t CcHashTable::Set(void* value, const char* key)
{
    return Set(value, key, CStringKeyLength(key));
}

void* CcHashTable::Find(const char* key, int32_t length) const
{
    if (!m_status.IsOk() || key == nullptr || length <= 0)
        return nullptr;
    const CcHashBucket& bucket = BucketOf(key, length);
    int32_t index = bucket.IndexOf(key, length);
    return index < 0 ? nullptr : bucket.At(index)->value;
}

void* CcHashTable::Find(const char* key) const
{
    return Find(key, CStringKeyLength(key));
}

int32_t CcHashTable::Remove(const char* key, int32_t length)
{
    if (!m_status.IsOk())
        return m_status.Get();
    if (key == nullptr || length <= 0)
        return CC_ERR_ARGUMENT;
    CcHashBucket& bucket = BucketOf(key, length);
    int32_t index = bucket.IndexOf(key, length);
    if (index < 0)
        return CC_ERR_NOTFOUND;
    RemoveEntryAt(bucket, index);
    return CC_OK;
}

int32_t CcHashTable::Remove(const char* key)
{
    return Remove(key, CStringKeyLength(key));
}

int32_t CcHashTable::RemoveAll()
{
    // Runs whatever the status is, so a failed table still gives up its entries; the error itself
    // is not cleared.
    for (int32_t i = 0; i < m_bucketCount; ++i) {
        CcHashBucket& bucket = m_buckets[i];
        while (bucket.Count() > 0)
            RemoveEntryAt(bucket, bucket.Count() - 1);
    }
    m_entries = 0;
    m_usedBuckets = 0;
    return m_status.Get();
}

int32_t CcHashTable::KeysOut(CcHashKey* keys, int32_t count, bool borrow)
{
    if (!m_status.IsOk())
        return m_status.Get();
    // The exact match keeps the loops below from writing past the array or leaving records
    // unfilled.
    if (keys == nullptr || count <= 0 || count != m_entries)
        return CC_ERR_ARGUMENT;
    int32_t n = 0;
    for (int32_t i = 0; i < m_bucketCount; ++i) {
        const CcHashBucket& bucket = m_buckets[i];
        for (int32_t j = 0; j < bucket.Count(); ++j, ++n) {
            const CcHashKey& key = bucket.At(j)->key;
            if (borrow) {
                keys[n].Lend(key.Bytes(), key.Length());
            } else if (keys[n].Copy(key.Bytes(), key.Length()) != CC_OK) {
                // The record that failed is already empty, so unwinding starts with the one before
                // it.
                while (n > 0)
                    keys[--n].Free();
                return SetStatus(CC_ERR_MEMORY);
            }
        }
    }
    return CC_OK;
}

int32_t CcHashTable::Compact()
{
    if (!m_status.IsOk())
        return m_status.Get();
    // Computed afresh because removals do not update the stored load.
    if (ComputeLoad() > m_maxLoad)
        return CC_OK;
    int32_t target = PrimeBucketCount(m_entries / 2, m_entries / 2);
    if (target <= 0)
        return SetStatus(CC_ERR_ARGUMENT);
    // 100 entries ask for a prime above 50; a result of 53, say, would shrink 211 buckets but
    // leave 47 as they are.
    if (target >= m_bucketCount)
        return CC_OK;
    float maxLoad = m_maxLoad;
    // Used buckets never outnumber buckets, so the load is at most 1 and cannot reach this limit.
    // Under the normal one, re-adding to the smaller array could grow it again.
    m_maxLoad = kNoGrowthLoad;
    Rebuild(target);
    m_maxLoad = maxLoad;
    return m_status.Get();
}

int32_t CcHashTable::Assign(const CcHashTable& other)
{
    if (this == &other)
        return m_status.Get();
    if (!m_status.IsOk() || !other.m_status.IsOk())
        return m_status.Set(other.m_status.Get());
    CcHashBucket* fresh = new (std::nothrow) CcHashBucket[other.m_bucketCount];
    if (fresh == nullptr)
        return SetStatus(CC_ERR_MEMORY);
    // Must come while the members still describe the old array: it releases the old entries and
    // brings both counters to 0 for the new one.
    RemoveAll();
    delete[] m_buckets;
    m_buckets = fresh;
    m_bucketCount = other.m_bucketCount;
    m_maxLoad = other.m_maxLoad;
    m_load = 0.0f;

    for (int32_t i = 0; i < other.m_bucketCount; ++i) {
        const CcHashBucket& bucket = other.m_buckets[i];
        for (int32_t j = 0; j < bucket.Count(); ++j) {
            const CcHashEntry* source = bucket.At(j);
            CcHashEntry entry;
            // The copy is made by this table's CopyElement, not the other's, so the target's class
            // decides who owns the values.
            if (MakeEntry(source->value, source->key.Bytes(), source->key.Length(), &entry) != CC_OK
                || AddOrRelease(entry) != CC_OK)
                break; // the status is set now; the rest of this bucket is skipped
        }
    }
    return m_status.Get();
}
