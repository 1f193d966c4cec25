#include "ccnotificationregistry.h"

#include <new>

namespace {

// Created and destroyed only under the library's init lock.
CcNotificationRegistry* g_registry = nullptr;

} // namespace

int NotificationRegistryCreate()
{
    if (g_registry == nullptr)
        g_registry = new (std::nothrow) CcNotificationRegistry();
    return g_registry != nullptr && g_registry->GetStatus() == 0 ? 1 : 0;
}

int NotificationRegistryDestroy()
{
    delete g_registry;
    g_registry = nullptr;
    return 1;
}

CcNotificationRegistry* NotificationRegistry()
{
    return g_registry;
}
