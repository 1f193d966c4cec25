// An owning collection of int copies that counts what it holds, for tests
// of ownership and of the sticky out-of-memory status.
#pragma once

#include "cccollection.h"

class TrackingCollection : public CcCollection {
public:
    // CopyElement of this value fails as an exhausted heap would.
    static constexpr int kFailingValue = -999;

    explicit TrackingCollection(int32_t slots = -1) : CcCollection(slots) {}
    ~TrackingCollection() override { ReleaseAll(); }

    void* CopyElement(void* element) override
    {
        const int* v = static_cast<const int*>(element);
        if (v == nullptr || *v == kFailingValue)
            return nullptr;
        ++live;
        return new int(*v);
    }

    void DeleteElement(void* element) override
    {
        if (element == nullptr)
            return;
        --live;
        delete static_cast<int*>(element);
    }

    int Value(int32_t index) const
    {
        const int* v = static_cast<const int*>(GetAt(index));
        return v != nullptr ? *v : -1;
    }

    int live = 0;
};
