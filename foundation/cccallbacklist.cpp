/*
 * Stores each callback as a heap copy of the function pointer, since the collection holds only
 * void pointers. CopyElement and DeleteElement are the hooks through which CcCollection makes and
 * frees those copies.
 */
#include "cccallbacklist.h"

#include <new>

CcCallbackList::~CcCallbackList()
{
    // The base destructor would only see its own DeleteElement.
    RemoveAll();
}

CcCallbackList::CcCallbackList(const CcCallbackList& other) : CcLockedCollection(1)
{
    *this = other;
}

CcCallbackList& CcCallbackList::operator=(const CcCallbackList& other)
{
    CcLockedCollection::operator=(other);
    return *this;
}

void* CcCallbackList::CopyElement(void* element)
{
    if (element == nullptr)
        return nullptr;
    // A null from failed allocation makes CcCollection::InsertAt report CC_ERR_MEMORY.
    return new (std::nothrow) CcNotificationCallback(*static_cast<CcNotificationCallback*>(element));
}

void CcCallbackList::DeleteElement(void* element)
{
    delete static_cast<CcNotificationCallback*>(element);
}

int32_t CcCallbackList::Append(CcNotificationCallback callback)
{
    if (callback == nullptr)
        return CC_ERR_ARGUMENT;
    return CcLockedCollection::Append(&callback);
}

int32_t CcCallbackList::RemoveEvery(CcNotificationCallback callback)
{
    Guard guard(*this);
    // Going backwards, a removal shifts only elements already checked. From f, g, f, removing f
    // takes index 2, then 0, and leaves g.
    for (int32_t i = CcCollection::Count() - 1; i >= 0; --i) {
        if (CallbackAt(i) != callback)
            continue;
        int32_t rc = CcCollection::RemoveAt(i);
        if (rc != CC_OK)
            return rc;
    }
    return CC_OK;
}

CcNotificationCallback CcCallbackList::CallbackAt(int32_t index)
{
    void* element = GetAt(index);
    return element != nullptr ? *static_cast<CcNotificationCallback*>(element) : nullptr;
}
