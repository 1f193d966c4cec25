/*
 * Caches name service answers in one process-wide list under one mutex. A look-up searches under
 * the lock, releases it while the name service answers so that other threads are not held up, then
 * locks again to link the new entry and copy the result out. Expired entries are removed only
 * during such a search. The mutex handle itself is unguarded, so creation must precede use by
 * other threads and NetFreeDnsCache must follow their last call.
 */
#include "ccnetdnscache.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "ccbounded.h"
#include "ccmutex.h"
#include "ccnetaddress.h"
#include "ccnetresolve.h"
#include "ccnetsock.h"
#include "platnettime.h"

namespace {

NetDnsCacheEntry* g_head = nullptr;
CcMutexHandle g_mutex = nullptr;

void FreeEntry(NetDnsCacheEntry* e)
{
    std::free(e->queryName);
    std::free(e->resolvedName);
    std::free(e);
}

// The caller holds the mutex.
void LinkAtHead(NetDnsCacheEntry* e)
{
    // backLink holds the address of whichever pointer leads to the entry. The old head is now
    // reached through e->next, so its backLink moves there before g_head changes.
    e->next = g_head;
    e->backLink = &g_head;
    if (g_head)
        g_head->backLink = &e->next;
    g_head = e;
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
    // The list is detached under the lock and freed after it. A mutex that was never created is
    // null, which the lock calls ignore.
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
    LinkAtHead(entry);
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

namespace {

constexpr int64_t kEntryLifeSeconds = 600;

// Writing through backLink needs no special case for the head: removing B from A, B, C sets A's
// next to C and C's backLink to A's next field. The removed entry keeps its old links.
void Unlink(NetDnsCacheEntry* e)
{
    *e->backLink = e->next;
    if (e->next)
        e->next->backLink = e->backLink;
}

bool SameName(const char* a, const char* b)
{
    return a != nullptr && b != nullptr && strcasecmp(a, b) == 0;
}

// Drops the entries that have lived their time and gives the oldest match
// among the rest, or null. The caller holds the mutex.
NetDnsCacheEntry* FindEntry(const unsigned char* address, const char* name, int64_t now)
{
    NetDnsCacheEntry* match = nullptr;
    NetDnsCacheEntry* e = g_head;
    while (e) {
        // Saved first, because the entry may be freed below.
        NetDnsCacheEntry* next = e->next;
        // An entry aged 599 seconds stays and one aged 600 goes. A match does not renew the time,
        // so entries in constant use expire as well.
        if (now - static_cast<int64_t>(e->created) >= kEntryLifeSeconds) {
            Unlink(e);
            FreeEntry(e);
        } else if ((name && (SameName(e->queryName, name) || SameName(e->resolvedName, name))) ||
                   (address && std::memcmp(e->address, address, sizeof e->address) == 0)) {
            // The walk goes on after a match: later entries are older, so the last assignment
            // leaves the oldest, and expired entries behind it are still dropped.
            match = e;
        }
        e = next;
    }
    return match;
}

// What the name service said, copied out of its per-thread record.
struct Answer {
    bool found = false;
    unsigned char address[4] = {};
    std::string name;
};

Answer Ask(const unsigned char* address, const char* name)
{
    Answer answer;
    NetHostEnt record;
    NetHostEnt* host = nullptr;
    uint32_t dotted = plat::ws::kInaddrNone;
    if (address) {
        host = NetResolveAddress(reinterpret_cast<const char*>(address), 4, plat::ws::kAfInet,
                                 &record, nullptr);
    } else if (name) {
        if (NetAddressKind(name) == NET_ADDRESS_DOTTED)
            dotted = NetInetAddr(name);
        if (dotted != plat::ws::kInaddrNone)
            host = NetResolveAddress(reinterpret_cast<const char*>(&dotted), sizeof dotted,
                                     plat::ws::kAfInet, &record, nullptr);
        else
            host = NetResolveName(name, &record, nullptr);
    }
    // Only a 4-byte address fits the entry; a record of another length counts as not found.
    if (host && host->addrList && host->addrList[0] && host->length == 4) {
        answer.found = true;
        std::memcpy(answer.address, host->addrList[0], sizeof answer.address);
        if (host->name)
            answer.name = host->name;
    }
    return answer;
}

// A new entry for the look-up, or null when memory runs out.
NetDnsCacheEntry* MakeEntry(const unsigned char* address, const char* name, const Answer& answer)
{
    auto* e = static_cast<NetDnsCacheEntry*>(std::calloc(1, sizeof(NetDnsCacheEntry)));
    if (!e)
        return nullptr;
    // Stamped after the name service has answered, so a slow answer does not shorten the entry's
    // life.
    e->created = static_cast<time_t>(plat::NetTimeSeconds());
    if (name && !(e->queryName = strdup(name))) {
        FreeEntry(e);
        return nullptr;
    }
    // Stored even when nothing was found, so that a later look-up of the same address matches the
    // cached failure.
    if (address)
        std::memcpy(e->address, address, sizeof e->address);
    if (answer.found) {
        std::memcpy(e->address, answer.address, sizeof e->address);
        if (!(e->resolvedName = strdup(answer.name.c_str()))) {
            FreeEntry(e);
            return nullptr;
        }
    } else {
        e->negative = 1;
    }
    return e;
}

bool IsEmptyAddress(const unsigned char* a)
{
    return a[0] == 0 && a[1] == 0 && a[2] == 0 && a[3] == 0;
}

} // namespace

int NetDnsCacheLookup(const unsigned char* address, const char* name, char* nameBuffer,
                      size_t size, unsigned char* addressOut)
{
    CcMutexLock(g_mutex);
    NetDnsCacheEntry* match = FindEntry(address, name, plat::NetTimeSeconds());
    if (!match) {
        // Two threads that miss at the same time both ask and both add an entry; searches then
        // give the one linked first until it expires.
        CcMutexUnlock(g_mutex);
        if (!address && name && *name == '\0')
            return -1;
        Answer answer = Ask(address, name);
        NetDnsCacheEntry* e = MakeEntry(address, name, answer);
        if (!e)
            return -1;
        // Held from here until the outputs are written, since another thread's search could
        // otherwise free the entry while it is being copied.
        CcMutexLock(g_mutex);
        LinkAtHead(e);
        match = e;
    }
    int result = -1;
    if (!match->negative) {
        if (address && IsEmptyAddress(match->address))
            std::memcpy(match->address, address, sizeof match->address);
        if (addressOut)
            std::memcpy(addressOut, match->address, sizeof match->address);
        if (nameBuffer)
            CopyBounded(nameBuffer, match->resolvedName ? match->resolvedName : "", size, size);
        result = 0;
    }
    CcMutexUnlock(g_mutex);
    return result;
}
