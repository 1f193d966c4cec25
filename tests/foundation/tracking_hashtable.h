// Helpers for the hash-table tests: an owning table of int copies that counts
// what it holds, and keys chosen by the bucket they land in.
#pragma once

#include <string>
#include <vector>

#include "cchashtable.h"

class TrackingHashTable : public CcHashTable {
public:
    // CopyElement of this value fails as an exhausted heap would.
    static constexpr int kFailingValue = -999;

    TrackingHashTable(int32_t buckets = 7, float maxLoad = 0.75f) : CcHashTable(buckets, maxLoad) {}
    ~TrackingHashTable() override { RemoveAll(); }

    void* CopyElement(void* value) override
    {
        const int* v = static_cast<const int*>(value);
        if (v == nullptr || *v == kFailingValue)
            return nullptr;
        ++live;
        return new int(*v);
    }

    void DeleteElement(void* value) override
    {
        if (value == nullptr)
            return;
        --live;
        delete static_cast<int*>(value);
    }

    int ValueOf(const char* key) const
    {
        const int* v = static_cast<const int*>(Find(key));
        return v != nullptr ? *v : -1;
    }

    int live = 0;
};

inline int32_t BucketIndex(const std::string& key, int32_t buckets)
{
    return static_cast<int32_t>(HashBytes(key.data(), static_cast<int32_t>(key.size())) % static_cast<uint32_t>(buckets));
}

// n keys "k<i>" that land in n different buckets of a table of that size.
inline std::vector<std::string> KeysInDistinctBuckets(int32_t buckets, int n)
{
    std::vector<std::string> keys;
    std::vector<bool> taken(static_cast<size_t>(buckets), false);
    for (int i = 0; static_cast<int>(keys.size()) < n; ++i) {
        std::string key = "k" + std::to_string(i);
        int32_t b = BucketIndex(key, buckets);
        if (!taken[static_cast<size_t>(b)]) {
            taken[static_cast<size_t>(b)] = true;
            keys.push_back(key);
        }
    }
    return keys;
}

// n keys "k<i>" that all land in one bucket of a table of that size.
inline std::vector<std::string> KeysInOneBucket(int32_t buckets, int32_t bucket, int n)
{
    std::vector<std::string> keys;
    for (int i = 0; static_cast<int>(keys.size()) < n; ++i) {
        std::string key = "k" + std::to_string(i);
        if (BucketIndex(key, buckets) == bucket)
            keys.push_back(key);
    }
    return keys;
}
