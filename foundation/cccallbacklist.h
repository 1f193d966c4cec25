// The callback list of a named notification, and the registry's entry.
#pragma once

#include <cstdint>

#include "cclockedcollection.h"
#include "ccstring.h"

// A notification callback: the notification's name and the caller's
// argument (an integer wide enough to carry a pointer). Its result, if it
// had one, would be ignored.
typedef void (*CcNotificationCallback)(const CcString& name, intptr_t argument);

// Holds copies of the callbacks (function pointers, never narrowed to an
// int); one iterator slot.
class CcCallbackList : public CcLockedCollection {
public:
    CcCallbackList() : CcLockedCollection(1) {}
    ~CcCallbackList() override;
    CcCallbackList(const CcCallbackList& other);
    CcCallbackList& operator=(const CcCallbackList& other);

    // The element is a CcNotificationCallback*; the list keeps its own copy.
    void* CopyElement(void* element) override;
    void DeleteElement(void* element) override;

    int32_t Append(CcNotificationCallback callback);
    // Removes every element equal to the callback, under the list's lock.
    int32_t RemoveEvery(CcNotificationCallback callback);
    // The callback at the index, or null.
    CcNotificationCallback CallbackAt(int32_t index);
};

struct CcNotificationEntry {
    explicit CcNotificationEntry(const CcString& n) : name(n) {}

    CcString name;
    CcCallbackList callbacks;
};
