// Named notifications: callbacks subscribed under a name and called, in the
// order they came, when the name is notified. Every function gives 0 while
// the registry does not exist (the library is stopped).
//
// Callbacks run with the registry's lock and then the list's lock held. Both
// are recursive, so a callback may register, subscribe or notify on its own
// thread; one that waits for another thread needing them blocks both.
#pragma once

#include <cstdint>

#include "cccallbacklist.h"

class CcString;

// Inserts an entry with no callbacks; a name already present counts as
// success. 1 / 0.
int NotificationRegister(const CcString& name);
// Registers the name, then appends the callback (twice subscribed is twice
// called). 1 / 0.
int NotificationSubscribe(const CcString& name, CcNotificationCallback callback);
// Registers the name, then removes every subscription of the callback. 1 / 0.
int NotificationUnsubscribe(const CcString& name, CcNotificationCallback callback);
// Calls each callback of the name with the name and the argument; 1, also
// when the name has no entry.
int NotificationNotify(const CcString& name, intptr_t argument);
