/*
 * Keeps string values under string keys in the generic hash table, passing each key with its
 * length, NUL included, and each value as an untyped pointer. The copy and delete overrides pair
 * new[] with delete[], so they must change together.
 */
#include "ccstringhashtable.h"

#include <cstring>
#include <new>

CcStringHashTable::~CcStringHashTable()
{
    // The base destructor would only see its own DeleteElement.
    RemoveAll();
}

void* CcStringHashTable::CopyElement(void* value)
{
    if (value == nullptr)
        return nullptr;
    const char* text = static_cast<const char*>(value);
    size_t size = std::strlen(text) + 1;
    // A failed allocation comes back as null instead of an exception.
    char* copy = new (std::nothrow) char[size];
    if (copy != nullptr)
        std::memcpy(copy, text, size);
    return copy;
}

void CcStringHashTable::DeleteElement(void* value)
{
    delete[] static_cast<char*>(value);
}

int32_t CcStringHashTable::Insert(const char* key, const char* value)
{
    // The base takes the value before the key, the reverse of this signature.
    return CcHashTable::Insert(const_cast<char*>(value), key, CStringKeyLengthWithNul(key));
}

int32_t CcStringHashTable::Set(const char* key, const char* value)
{
    return CcHashTable::Set(const_cast<char*>(value), key, CStringKeyLengthWithNul(key));
}

int32_t CcStringHashTable::Remove(const char* key)
{
    return CcHashTable::Remove(key, CStringKeyLengthWithNul(key));
}

const char* CcStringHashTable::Find(const char* key) const
{
    return static_cast<const char*>(CcHashTable::Find(key, CStringKeyLengthWithNul(key)));
}
