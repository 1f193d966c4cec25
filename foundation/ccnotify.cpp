/*
 * Finds a name's entry in the process-wide registry and edits or walks its callback list.
 * Subscribing and unsubscribing share one path, which registers the name so that an entry exists,
 * then looks it up and changes the list under the registry's lock. Notifying takes the registry's
 * lock before the list's and holds both while callbacks run.
 */
#include "ccnotify.h"

#include "ccnotificationregistry.h"
#include "ccstring.h"

namespace {

typedef CcLockedHashTable::Guard RegistryGuard;

// The name's bytes with the terminator.
int32_t KeyLength(const CcString& name)
{
    // The name "open" gives 5. Insert and look-up must use the same length, or a registered name
    // would not be found again.
    return static_cast<int32_t>(name.Length() + 1);
}

// The entry of the name; the caller holds the registry's lock.
CcNotificationEntry* EntryOf(CcNotificationRegistry& registry, const CcString& name)
{
    return static_cast<CcNotificationEntry*>(registry.Find(name.GetBuffer(), KeyLength(name)));
}

// Registers the name, then changes its list under the registry's lock.
int ChangeList(const CcString& name, CcNotificationCallback callback,
               int32_t (CcCallbackList::*change)(CcNotificationCallback))
{
    if (!NotificationRegister(name))
        return 0;
    CcNotificationRegistry* registry = NotificationRegistry();
    RegistryGuard guard(*registry);
    CcNotificationEntry* entry = EntryOf(*registry, name);
    // The member pointer selects Append or RemoveEvery; a missing entry or any status but CC_OK
    // gives 0.
    return entry != nullptr && (entry->callbacks.*change)(callback) == CC_OK ? 1 : 0;
}

} // namespace

int NotificationRegister(const CcString& name)
{
    CcNotificationRegistry* registry = NotificationRegistry();
    if (registry == nullptr)
        return 0;
    // A local entry is enough because the table stores its own copy. Each later subscription to
    // the name passes here too and gets CC_ERR_EXISTS.
    CcNotificationEntry entry(name);
    int32_t rc = registry->Insert(&entry, name.GetBuffer(), KeyLength(name));
    return rc == CC_OK || rc == CC_ERR_EXISTS ? 1 : 0;
}

int NotificationSubscribe(const CcString& name, CcNotificationCallback callback)
{
    return ChangeList(name, callback, &CcCallbackList::Append);
}

int NotificationUnsubscribe(const CcString& name, CcNotificationCallback callback)
{
    return ChangeList(name, callback, &CcCallbackList::RemoveEvery);
}

int NotificationNotify(const CcString& name, intptr_t argument)
{
    CcNotificationRegistry* registry = NotificationRegistry();
    if (registry == nullptr)
        return 0;
    RegistryGuard guard(*registry);
    CcNotificationEntry* entry = EntryOf(*registry, name);
    if (entry == nullptr)
        return 1;
    // Taken once around the whole walk, so other threads cannot change the list between reading
    // the count and fetching a callback. Null callbacks are skipped.
    CcCallbackList::Guard listGuard(entry->callbacks);
    // Count is read at every step: a callback may subscribe more.
    for (int32_t i = 0; i < entry->callbacks.Count(); ++i)
        if (CcNotificationCallback callback = entry->callbacks.CallbackAt(i))
            callback(entry->name, argument);
    return 1;
}
