// Hash table whose every operation runs under its own recursive mutex.
#pragma once

#include <cstdint>

#include "cchashtable.h"
#include "ccmutex.h"

// The mutex is recursive, so a DeleteElement that takes it again may run
// inside any of these operations. Lock and Unlock are public for the locked
// iterators. The mutex is destroyed before the table part.
class CcLockedHashTable : public CcHashTable, public CcLockable {
public:
    typedef CcScopedLock<CcLockable> Guard;

    CcLockedHashTable(int32_t bucketCount, float maxLoad) : CcHashTable(bucketCount, maxLoad) {}

    CcLockedHashTable& operator=(const CcLockedHashTable& other);

    int32_t Insert(void* value, const char* key, int32_t length);
    int32_t Insert(void* value, const char* key);
    int32_t Set(void* value, const char* key, int32_t length);
    int32_t Set(void* value, const char* key);
    int32_t Remove(const char* key, int32_t length);
    int32_t Remove(const char* key);
    int32_t RemoveAll();
    void* Find(const char* key, int32_t length);
    void* Find(const char* key);
    // Always copies the keys: lent ones would not survive the unlock.
    int32_t KeysOut(CcHashKey* keys, int32_t count);
    int32_t Compact();
};
