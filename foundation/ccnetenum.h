// Enumerating the local IPv4 interfaces: through WSAIoctl's interface list,
// else by walking the MIB-II address table of the SNMP agent.
#pragma once

#include <cstdint>

// Four values in host order: address, netmask, broadcast (all host bits
// set) and network (all host bits cleared).
struct NetInterfaceEntry {
    uint32_t address;
    uint32_t netmask;
    uint32_t broadcast;
    uint32_t network;
};

// entries may be null; *count is the capacity in and the number found out.
// 0 when at least one interface was found, else -1 (also when the layer is
// not started). With a null array only the valid candidates are counted,
// duplicates included.
int NetEnumInterfaces(NetInterfaceEntry* entries, int32_t* count);
// The WSAIoctl method: -1 when WSAIoctl is not loaded or nothing was found.
int NetEnumInterfacesIoctl(NetInterfaceEntry* entries, int32_t* count);
// The MIB-II method: -1 when the agent is not loaded or nothing was found.
int NetEnumInterfacesSnmp(NetInterfaceEntry* entries, int32_t* count);

// 1 when the mask (host order) is neither 0 nor all ones and its one bits
// run contiguously from the top bit.
int IsValidNetmask(uint32_t mask);

// The candidate rules both methods share, over one address and netmask in
// host order. A candidate with an invalid mask or the address 127.0.0.1 is
// skipped; so is one whose network and broadcast equal those of an entry
// already taken (only when entries are kept). Returns false once the
// capacity is reached, so the caller stops.
class NetInterfaceCollector {
public:
    NetInterfaceCollector(NetInterfaceEntry* entries, int32_t capacity);
    bool Offer(uint32_t address, uint32_t netmask);
    int32_t Taken() const { return m_taken; }

private:
    NetInterfaceEntry* m_entries;
    int32_t m_capacity;
    int32_t m_taken;
};

// Reads the candidates of a WSAIoctl interface list of the given byte count:
// 76-byte records when the count divides by 76, else 52-byte ones when it
// divides by 52, else none.
void NetReadInterfaceRecords(const unsigned char* buffer, uint32_t bytes, NetInterfaceCollector& collector);
