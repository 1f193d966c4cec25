// Address texts: their kind, and socket addresses built from them.
#pragma once

#include <cstdint>

#include "ccnettypes.h"

enum NetAddressKindCode {
    NET_ADDRESS_OTHER = 0,
    NET_ADDRESS_IPX = 1,       // 8 hex digits, "." or ":", 12 hex digits
    NET_ADDRESS_DOTTED = 2,    // decimal with exactly three dots
    NET_ADDRESS_NODE = 3,      // 12 hex digits (a hardware or node address)
    NET_ADDRESS_HOSTNAME = 4,  // starts with an ASCII letter
};

// The kind of the text, tested in the order node, IPX, dotted, host name;
// 0 for anything else and for an empty or null text. Numbers are not
// range-checked.
int NetAddressKind(const char* text);

// Builds the 16-byte socket address of the text for the family with the
// port. IPv4: dotted texts are converted ("255.255.255.255", "0.0.0.0" and
// "127.0.0.1" directly), "localhost" (case ignored) is the loopback address,
// any other name is resolved (NetResolveName, first address). IPX: 8 hex
// digits of network and, from the tenth character, 12 of node. Another
// family: only the family is set. 0, or -1 (also when not started).
int NetMakeSocketAddress(const char* text, int family, int port, NetSockAddr* out);

// 1 for 0 and for 192.0.0.192 (network order), else 0.
int NetIsUnconfiguredAddress(uint32_t addr);
