#include "cclockedobjecthashtable.h"

#include <new>

#include "ccstring.h"

CcLockedObjectHashTable::~CcLockedObjectHashTable()
{
    // The base destructors would only see the base DeleteElement.
    RemoveAll();
}

void CcLockedObjectHashTable::DeleteElement(void* value)
{
    Guard guard(*this);
    delete static_cast<CcObject*>(value);
}

int32_t CcLockedObjectHashTable::StoreString(const char* key, const char* text, bool replace)
{
    Guard guard(*this);
    if (GetStatus() != CC_OK)
        return GetStatus();
    // Checked before the string is made: a refused key would leak it.
    if (key == nullptr)
        return CC_ERR_ARGUMENT;
    CcObject* value = new (std::nothrow) CcString(text);
    if (value == nullptr)
        return SetStatus(CC_ERR_MEMORY);
    // A duplicate key on insert releases the new string through DeleteElement.
    int32_t length = CStringKeyLengthWithNul(key);
    return replace ? CcLockedHashTable::Set(value, key, length) : CcLockedHashTable::Insert(value, key, length);
}

int32_t CcLockedObjectHashTable::InsertString(const char* key, const char* text)
{
    return StoreString(key, text, false);
}

int32_t CcLockedObjectHashTable::SetString(const char* key, const char* text)
{
    return StoreString(key, text, true);
}

int32_t CcLockedObjectHashTable::Remove(const char* key)
{
    return CcLockedHashTable::Remove(key, CStringKeyLengthWithNul(key));
}

CcObject* CcLockedObjectHashTable::Find(const char* key)
{
    return static_cast<CcObject*>(CcLockedHashTable::Find(key, CStringKeyLengthWithNul(key)));
}
