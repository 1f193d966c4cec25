// One bucket of a hash table: its entries in insertion order.
#pragma once

#include <cstdint>

#include "ccarray.h"
#include "cchashkey.h"

struct CcHashEntry {
    void* value = nullptr;
    CcHashKey key;
};

// Sparse buckets stay small: they start at one entry and grow by about 10 %.
class CcHashBucket {
public:
    CcHashBucket() : m_entries(sizeof(CcHashEntry), 1, 1.1f) {}

    int32_t Count() const { return m_entries.Count(); }
    CcHashEntry* At(int32_t index) const { return static_cast<CcHashEntry*>(m_entries.GetAt(index)); }
    // Index of the entry with an equal key, or -1.
    int32_t IndexOf(const char* bytes, int32_t length) const;
    int32_t Append(const CcHashEntry& entry) { return m_entries.InsertAt(m_entries.Count(), &entry); }
    int32_t RemoveAt(int32_t index) { return m_entries.RemoveAt(index); }

private:
    CcArray m_entries;
};
