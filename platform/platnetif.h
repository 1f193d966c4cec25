// platnetif.h - the machine's IPv4 interfaces, the WSAIoctl call that lists
// them, and the optional system libraries of the network layer.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

// One configured IPv4 address: address and netmask in network order, flags
// as the interface-list records give them (ws::kIff...).
struct NetInterfaceAddress {
    uint32_t address;
    uint32_t netmask;
    uint32_t flags;
};

// The IPv4 addresses of the interfaces that are up (getifaddrs), in the
// kernel's order, or the test list. 0, or -1 with the last error set.
int ListInterfaces(std::vector<NetInterfaceAddress>& out);
// Test seam: the list to report in place of the machine's (copied); null
// restores the machine's.
void SetInterfaceListOverride(const std::vector<NetInterfaceAddress>* list);

// WSAIoctl. Only kSioGetInterfaceList is served: as many whole 76-byte
// records as the output buffer holds, their byte count in *bytesReturned.
// The overlapped and completion arguments must be null. 0, or -1 with the
// last error set.
int WsaIoctl(int s, uint32_t code, void* in, uint32_t inLen, void* out, uint32_t outLen,
             uint32_t* bytesReturned, void* overlapped, void* completion);
typedef int (*WsaIoctlFn)(int, uint32_t, void*, uint32_t, void*, uint32_t, uint32_t*, void*, void*);

// LoadLibrary and GetProcAddress for the libraries the network layer may use
// by their Windows names (case ignored). Only "ws2_32.dll" is present here,
// with the entry "WSAIoctl"; the SNMP and ICMP libraries are absent.
typedef struct NetLibraryRecord* NetLibrary;
typedef void (*NetProc)();
NetLibrary LoadNetLibrary(const char* name);
NetProc NetLibraryEntry(NetLibrary library, const char* entry);
void FreeNetLibrary(NetLibrary library);

} // namespace plat
