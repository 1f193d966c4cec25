#include "ccnetdnscache.h"

#include <cstdlib>

#include "ccmutex.h"

namespace {

NetDnsCacheEntry* g_head = nullptr;
CcMutexHandle g_mutex = nullptr;

void FreeEntry(NetDnsCacheEntry* e)
{
    std::free(e->queryName);
    std::free(e->resolvedName);
    std::free(e);
}

} // namespace

int NetCreateDnsCache()
{
    if (g_mutex)
        return 0;
    return CcMutexCreate(&g_mutex) == 0 ? 0 : -1;
}

void NetFreeDnsCache()
{
    CcMutexLock(g_mutex);
    NetDnsCacheEntry* e = g_head;
    g_head = nullptr;
    CcMutexUnlock(g_mutex);
    while (e) {
        NetDnsCacheEntry* next = e->next;
        FreeEntry(e);
        e = next;
    }
    CcMutexDestroy(g_mutex);
    g_mutex = nullptr;
}

void NetDnsCacheInsert(NetDnsCacheEntry* entry)
{
    if (!entry)
        return;
    CcMutexLock(g_mutex);
    entry->next = g_head;
    entry->backLink = &g_head;
    if (g_head)
        g_head->backLink = &entry->next;
    g_head = entry;
    CcMutexUnlock(g_mutex);
}

int32_t NetDnsCacheCount()
{
    CcMutexLock(g_mutex);
    int32_t n = 0;
    for (NetDnsCacheEntry* e = g_head; e; e = e->next)
        ++n;
    CcMutexUnlock(g_mutex);
    return n;
}
