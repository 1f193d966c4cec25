/*
 * Builds a table of local IPv4 interfaces by trying a fixed list of methods until one returns 0.
 * The ioctl method fetches raw records through a temporary socket, NetReadInterfaceRecords picks
 * the record size and converts to host order, and the collector filters and stores the candidates.
 * The layer must be started and WSAIoctl already loaded, or nothing is found.
 */
#include "ccnetenum.h"

#include <cstring>

#include "ccnetlibs.h"
#include "ccnetservice.h"
#include "ccnetsock.h"
#include "ccnetstart.h"
#include "platnetdefs.h"

namespace {

constexpr uint32_t kLoopback = 0x7F000001u;
constexpr uint32_t kIoctlBufferSize = 1520;

struct RecordLayout {
    uint32_t size;
    uint32_t addressAt;
    uint32_t netmaskAt;
};

// The order decides ambiguous counts: 988 bytes is both 13 records of 76 and 19 of 52, and is read
// as 13 of 76.
const RecordLayout kLayouts[] = {
    {76, 8, 56},
    {52, 8, 40},
};

uint32_t HostWordAt(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return NetNtohl(v);
}

// A method that is always tried first and never finds anything.
int EnumInterfacesNone(NetInterfaceEntry*, int32_t*)
{
    return -1;
}

} // namespace

int IsValidNetmask(uint32_t mask)
{
    if (mask == 0 || mask == 0xFFFFFFFFu)
        return 0;
    // 0xFFFFFF00 inverts to 0xFF, and 0xFF & 0x100 is 0, so it passes. 0xFF00FF00 inverts to
    // 0x00FF00FF, which leaves 0x00FF0000 and fails.
    uint32_t inverted = ~mask;
    // The host bits must be one run from bit 0: inverted + 1 is a power of two.
    return (inverted & (inverted + 1)) == 0 ? 1 : 0;
}

NetInterfaceCollector::NetInterfaceCollector(NetInterfaceEntry* entries, int32_t capacity)
    : m_entries(entries), m_capacity(capacity), m_taken(0)
{
}

bool NetInterfaceCollector::Offer(uint32_t address, uint32_t netmask)
{
    if (!IsValidNetmask(netmask) || address == kLoopback)
        return true;
    NetInterfaceEntry e = {address, netmask, address | ~netmask, address & netmask};
    // Capacity plays no part when only counting, so the caller is never told to stop.
    if (!m_entries) {
        ++m_taken;
        return true;
    }
    for (int32_t i = 0; i < m_taken; ++i) {
        if (m_entries[i].network == e.network && m_entries[i].broadcast == e.broadcast)
            return true;
    }
    if (m_taken >= m_capacity)
        return false;
    m_entries[m_taken++] = e;
    // False comes as soon as the last slot is filled, not one candidate later; the entry just
    // offered has still been stored.
    return m_taken < m_capacity;
}

void NetReadInterfaceRecords(const unsigned char* buffer, uint32_t bytes, NetInterfaceCollector& collector)
{
    if (!buffer || bytes == 0)
        return;
    for (const RecordLayout& layout : kLayouts) {
        if (bytes % layout.size != 0)
            continue;
        for (uint32_t at = 0; at + layout.size <= bytes; at += layout.size) {
            if (!collector.Offer(HostWordAt(buffer + at + layout.addressAt),
                                 HostWordAt(buffer + at + layout.netmaskAt)))
                break;
        }
        return;
    }
}

int NetEnumInterfaces(NetInterfaceEntry* entries, int32_t* count)
{
    if (!count || !NetIsStarted())
        return -1;
    int32_t capacity = *count;
    int (*const methods[])(NetInterfaceEntry*, int32_t*) = {
        EnumInterfacesNone, NetEnumInterfacesIoctl, NetEnumInterfacesSnmp,
    };
    // Each method overwrites *count, so the capacity is put back before the next one runs.
    for (auto method : methods) {
        *count = capacity;
        if (method(entries, count) == 0)
            return 0;
    }
    *count = 0;
    return -1;
}

int NetEnumInterfacesIoctl(NetInterfaceEntry* entries, int32_t* count)
{
    plat::WsaIoctlFn ioctl = NetWsaIoctlEntry();
    if (!count || !ioctl)
        return -1;
    int family, type, protocol;
    if (NetLookupService("snmpudp", 0, &family, &type, &protocol, nullptr) != 0)
        return -1;
    int s = NetSocket(family, type, protocol);
    if (s == -1)
        return -1;
    unsigned char buffer[kIoctlBufferSize] = {};
    uint32_t bytes = 0;
    int rc = ioctl(s, plat::ws::kSioGetInterfaceList, buffer, sizeof buffer, buffer, sizeof buffer, &bytes,
                   nullptr, nullptr);
    NetCloseSocket(s);
    NetInterfaceCollector collector(entries, *count);
    // A byte count beyond the buffer is read as 0, so parsing never runs past the array.
    if (rc == 0)
        NetReadInterfaceRecords(buffer, bytes > sizeof buffer ? 0 : bytes, collector);
    *count = collector.Taken();
    return collector.Taken() > 0 ? 0 : -1;
}

int NetEnumInterfacesSnmp(NetInterfaceEntry*, int32_t* count)
{
    // The MIB-II agent is never present on this platform (see NetLoadLibraries),
    // so there is no address table to walk.
    if (count)
        *count = 0;
    return -1;
}
