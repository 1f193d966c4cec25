/*
 * Keeps the registry behind one global pointer and gives its table the means to copy and free
 * entries of their real type. Creating and destroying are both repeatable: the first keeps an
 * existing registry, the second accepts that there is none.
 */
#include "ccnotificationregistry.h"

#include <new>

#include "cccallbacklist.h"

namespace {

// Created and destroyed only under the library's init lock.
CcNotificationRegistry* g_registry = nullptr;

} // namespace

CcNotificationRegistry::~CcNotificationRegistry()
{
    // The base destructor would only see its own DeleteElement.
    RemoveAll();
}

void* CcNotificationRegistry::CopyElement(void* value)
{
    if (value == nullptr)
        return nullptr;
    const CcNotificationEntry& entry = *static_cast<CcNotificationEntry*>(value);
    CcNotificationEntry* copy = new (std::nothrow) CcNotificationEntry(entry.name);
    if (copy == nullptr)
        return nullptr;
    // Copying the list can fail without an exception, so its status is checked; a partly copied
    // entry is deleted rather than stored.
    copy->callbacks = entry.callbacks;
    if (!copy->callbacks.IsOk()) {
        delete copy;
        return nullptr;
    }
    return copy;
}

void CcNotificationRegistry::DeleteElement(void* value)
{
    delete static_cast<CcNotificationEntry*>(value);
}

int NotificationRegistryCreate()
{
    if (g_registry == nullptr)
        g_registry = new (std::nothrow) CcNotificationRegistry();
    // A registry with a non-zero status gives 0 but stays in place until it is destroyed.
    return g_registry != nullptr && g_registry->GetStatus() == 0 ? 1 : 0;
}

int NotificationRegistryDestroy()
{
    delete g_registry;
    // Cleared so that later look-ups see null and the next create builds a new registry.
    g_registry = nullptr;
    return 1;
}

CcNotificationRegistry* NotificationRegistry()
{
    return g_registry;
}
