/*
 * Keeps the sockets packed in slots 0 to count - 1, so adding appends and removing shifts the tail
 * down in order.
 */
#include "ccnetfdset.h"

void NetFdZero(NetFdSet* set)
{
    if (set)
        set->count = 0;
}

void NetFdAdd(int s, NetFdSet* set)
{
    if (!set || s == -1 || set->count >= static_cast<uint32_t>(plat::ws::kFdSetSize))
        return;
    set->fds[set->count++] = s;
}

int NetFdRemove(int s, NetFdSet* set)
{
    if (!set)
        return 0;
    for (uint32_t i = 0; i < set->count; ++i) {
        if (set->fds[i] != s)
            continue;
        for (uint32_t j = i + 1; j < set->count; ++j)
            set->fds[j - 1] = set->fds[j];
        --set->count;
        break;
    }
    return 0;
}

int NetFdIsSet(int s, const NetFdSet* set)
{
    if (!set)
        return 0;
    // The second bound stops at the capacity NetFdAdd fills to, even when count is larger.
    for (uint32_t i = 0; i < set->count && i < static_cast<uint32_t>(plat::ws::kFdSetSize); ++i) {
        if (set->fds[i] == s)
            return 1;
    }
    return 0;
}
