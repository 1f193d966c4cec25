/*
 * Puts the table's mutex around each base operation; the guard is released after the base call has
 * produced its result. The calls name CcHashTable explicitly, as an unqualified one would re-enter
 * the locked method forever.
 */
#include "cclockedhashtable.h"

CcLockedHashTable& CcLockedHashTable::operator=(const CcLockedHashTable& other)
{
    Guard guard(*this);
    CcHashTable::Assign(other);
    return *this;
}

int32_t CcLockedHashTable::Insert(void* value, const char* key, int32_t length)
{
    Guard guard(*this);
    return CcHashTable::Insert(value, key, length);
}

int32_t CcLockedHashTable::Insert(void* value, const char* key)
{
    Guard guard(*this);
    return CcHashTable::Insert(value, key);
}

// Replaces under a single lock, whereas a Remove followed by an Insert would let other threads
// find the key missing in between.
int32_t CcLockedHashTable::Set(void* value, const char* key, int32_t length)
{
    Guard guard(*this);
    return CcHashTable::Set(value, key, length);
}

int32_t CcLockedHashTable::Set(void* value, const char* key)
{
    Guard guard(*this);
    return CcHashTable::Set(value, key);
}

int32_t CcLockedHashTable::Remove(const char* key, int32_t length)
{
    Guard guard(*this);
    return CcHashTable::Remove(key, length);
}

int32_t CcLockedHashTable::Remove(const char* key)
{
    Guard guard(*this);
    return CcHashTable::Remove(key);
}

int32_t CcLockedHashTable::RemoveAll()
{
    Guard guard(*this);
    return CcHashTable::RemoveAll();
}

// Only the lookup is locked. Another thread may remove the value after the return, so hold a Guard
// for as long as the pointer is used.
void* CcLockedHashTable::Find(const char* key, int32_t length)
{
    Guard guard(*this);
    return CcHashTable::Find(key, length);
}

void* CcLockedHashTable::Find(const char* key)
{
    Guard guard(*this);
    return CcHashTable::Find(key);
}

int32_t CcLockedHashTable::KeysOut(CcHashKey* keys, int32_t count)
{
    Guard guard(*this);
    return CcHashTable::KeysOut(keys, count, false);
}

int32_t CcLockedHashTable::Compact()
{
    Guard guard(*this);
    return CcHashTable::Compact();
}
