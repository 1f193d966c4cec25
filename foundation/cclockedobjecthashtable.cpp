#include "cclockedobjecthashtable.h"

#include <new>

#include "ccstring.h"

namespace {

typedef CcScopedLock<CcLockable> Guard;

} // namespace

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

CcObject* CcLockedObjectHashTable::MakeString(const char* key, const char* text, int32_t* rc)
{
    *rc = GetStatus();
    if (*rc != CC_OK)
        return nullptr;
    if (key == nullptr) {
        *rc = CC_ERR_ARGUMENT;
        return nullptr;
    }
    CcObject* value = new (std::nothrow) CcString(text);
    if (value == nullptr)
        *rc = SetStatus(CC_ERR_MEMORY);
    return value;
}

int32_t CcLockedObjectHashTable::InsertString(const char* key, const char* text)
{
    Guard guard(*this);
    int32_t rc;
    CcObject* value = MakeString(key, text, &rc);
    if (value == nullptr)
        return rc;
    // A duplicate key releases the new string through DeleteElement.
    return CcLockedHashTable::Insert(value, key, CStringKeyLengthWithNul(key));
}

int32_t CcLockedObjectHashTable::SetString(const char* key, const char* text)
{
    Guard guard(*this);
    int32_t rc;
    CcObject* value = MakeString(key, text, &rc);
    if (value == nullptr)
        return rc;
    return CcLockedHashTable::Set(value, key, CStringKeyLengthWithNul(key));
}

int32_t CcLockedObjectHashTable::Remove(const char* key)
{
    return CcLockedHashTable::Remove(key, CStringKeyLengthWithNul(key));
}

CcObject* CcLockedObjectHashTable::Find(const char* key)
{
    return static_cast<CcObject*>(CcLockedHashTable::Find(key, CStringKeyLengthWithNul(key)));
}
