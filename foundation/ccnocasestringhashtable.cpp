/*
 * Turns each key into its lower-case form and passes that buffer with its length to the base
 * table, so "Key" and "KEY" reach the same entry. LowerKey has to succeed before the scratch
 * string is used; the changing calls return its code unchanged, while Find turns it into null.
 */
#include "ccnocasestringhashtable.h"

int32_t CcNoCaseStringHashTable::LowerKey(const char* key)
{
    // A status left by an earlier failure, such as the memory error set below, ends the call
    // before the key is looked at.
    if (GetStatus() != CC_OK)
        return GetStatus();
    if (key == nullptr)
        return CC_ERR_ARGUMENT;
    if (m_scratch.Assign(key) != 0)
        return SetStatus(CC_ERR_MEMORY);
    // An empty key leaves the scratch string empty, which MakeLower refuses;
    // the table then rejects the zero length.
    m_scratch.MakeLower();
    return CC_OK;
}

int32_t CcNoCaseStringHashTable::Insert(const char* key, const char* value)
{
    int32_t rc = LowerKey(key);
    if (rc != CC_OK)
        return rc;
    return CcHashTable::Insert(const_cast<char*>(value), m_scratch.GetBuffer(), ScratchLength());
}

int32_t CcNoCaseStringHashTable::Set(const char* key, const char* value)
{
    int32_t rc = LowerKey(key);
    if (rc != CC_OK)
        return rc;
    return CcHashTable::Set(const_cast<char*>(value), m_scratch.GetBuffer(), ScratchLength());
}

int32_t CcNoCaseStringHashTable::Remove(const char* key)
{
    int32_t rc = LowerKey(key);
    if (rc != CC_OK)
        return rc;
    return CcHashTable::Remove(m_scratch.GetBuffer(), ScratchLength());
}

const char* CcNoCaseStringHashTable::Find(const char* key)
{
    if (LowerKey(key) != CC_OK)
        return nullptr;
    return static_cast<const char*>(CcHashTable::Find(m_scratch.GetBuffer(), ScratchLength()));
}
