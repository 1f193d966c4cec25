// The process-wide registry of named notifications, made at library start and
// destroyed at library stop.
#pragma once

#include "cclockedhashtable.h"

// Maps a notification's name (its bytes with the terminator) to its entry
// (CcNotificationEntry), under the table's own lock. The table owns its
// entries: each insert stores a copy of the entry given.
class CcNotificationRegistry : public CcLockedHashTable {
public:
    CcNotificationRegistry() : CcLockedHashTable(7, 0.75f) {}
    ~CcNotificationRegistry() override;

    void* CopyElement(void* value) override;
    void DeleteElement(void* value) override;
};

// 1, or 0 when the registry cannot be allocated. An existing registry is kept.
int NotificationRegistryCreate();
// Deletes the registry; 1, also when there is none.
int NotificationRegistryDestroy();
// The registry, or null while the library is stopped.
CcNotificationRegistry* NotificationRegistry();
