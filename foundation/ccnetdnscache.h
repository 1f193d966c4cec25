// The state of the name cache: a doubly linked list of look-up results,
// newest first, under the cache mutex that NetInit creates.
#pragma once

#include <cstddef>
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

// The cached look-up of an IPv4 address (4 bytes, network order) or a name
// (either may be null). Entries 600 s old or older are dropped; among the
// rest, one whose query or resolved name equals the name (case ignored) or
// whose address equals the address matches, the oldest such winning.
// Without a match the name service is asked (by address; else by name, a
// dotted name by its address) outside the lock and the answer cached, found
// or not. 0 with the entry's address and resolved name (bounded) written to
// the outputs that are given, or -1: for a cached failure, an empty name, or
// no memory. A given address fills the entry's address only where it had
// none, so a look-up never rewrites what a name resolved to.
int NetDnsCacheLookup(const unsigned char* address, const char* name, char* nameBuffer,
                      size_t size, unsigned char* addressOut);

// Puts an entry at the head (under the mutex); the cache owns it from then
// on, with its names (C heap). For the look-up that fills the cache.
void NetDnsCacheInsert(NetDnsCacheEntry* entry);
// The entries held, for tests and diagnostics.
int32_t NetDnsCacheCount();
