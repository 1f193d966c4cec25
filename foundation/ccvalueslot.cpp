/*
 * Keeps one mutex-guarded record for the whole process. The getter reads through the stored
 * address at call time, so later changes to that integer show.
 */
#include "ccvalueslot.h"

#include <mutex>

namespace {

struct Slot {
    std::mutex mutex;
    int value = 0;
    int* pointer = nullptr;
};

Slot& TheSlot()
{
    // Built on first call; C++ makes that initialisation thread-safe.
    static Slot slot;
    return slot;
}

} // namespace

void CcSetValueSlot(int value, int* pointer)
{
    Slot& s = TheSlot();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.value = value;
    s.pointer = pointer;
}

int CcGetValueSlot(int* out)
{
    Slot& s = TheSlot();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.pointer == nullptr || out == nullptr)
        return 0;
    *out = *s.pointer;
    return 1;
}

int CcSpareEntry()
{
    return 0;
}
