// The state of the name cache: a doubly linked list of look-up results,
// newest first, under the cache mutex that NetInit creates.
#pragma once

#include <cstdint>
#include <ctime>

struct NetDnsCacheEntry {
    NetDnsCacheEntry* next;
    NetDnsCacheEntry** backLink;   // the previous entry's next field, or the head
    char* queryName;               // the name asked for, or null
    char* resolvedName;            // the host record's official name, or null
    unsigned char address[4];      // IPv4, network order
    time_t created;                // seconds (time())
    int negative;                  // 1 when the look-up found nothing
};

// Creates the cache mutex: 0, or -1 when it cannot be created.
int NetCreateDnsCache();
// Frees every entry and the cache mutex; safe when the mutex was never made.
void NetFreeDnsCache();

// Puts an entry at the head (under the mutex); the cache owns it from then
// on, with its names (C heap). For the look-up that fills the cache.
void NetDnsCacheInsert(NetDnsCacheEntry* entry);
// The entries held, for tests and diagnostics.
int32_t NetDnsCacheCount();
