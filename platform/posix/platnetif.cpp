/*
 * Lists the machine's IPv4 interface addresses and packs them into the fixed-size records a
 * WinSock caller expects from kSioGetInterfaceList. Data runs from getifaddrs, or from a list set
 * by SetInterfaceListOverride, through ListInterfaces into WsaIoctl, which writes the caller's
 * buffer. WsaIoctl can also be reached by name: LoadNetLibrary gives a handle to a static table
 * and NetLibraryEntry finds the function in it. The override flag and list are shared by all
 * threads under one mutex.
 */
#include "platnetif.h"

#include <cstring>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>

#include "platnet.h"
#include "platnetaddr.h"
#include "platnetdefs.h"

namespace plat {

namespace {

std::mutex& OverrideMutex()
{
    static std::mutex m;
    return m;
}

// Guarded by OverrideMutex together with the list. A separate flag is needed because an empty
// override is valid and means no interfaces.
bool g_hasOverride = false;

std::vector<NetInterfaceAddress>& OverrideList()
{
    static std::vector<NetInterfaceAddress> list;
    return list;
}

uint32_t WsFlags(unsigned hostFlags)
{
    uint32_t f = 0;
    if (hostFlags & IFF_UP)
        f |= ws::kIffUp;
    if (hostFlags & IFF_BROADCAST)
        f |= ws::kIffBroadcast;
    if (hostFlags & IFF_LOOPBACK)
        f |= ws::kIffLoopback;
    if (hostFlags & IFF_POINTOPOINT)
        f |= ws::kIffPointToPoint;
    if (hostFlags & IFF_MULTICAST)
        f |= ws::kIffMulticast;
    return f;
}

// The caller must have checked for AF_INET. The bytes stay in network order, and memcpy avoids
// reading the sockaddr through a pointer of another type.
uint32_t InAddrOf(const sockaddr* sa)
{
    sockaddr_in in;
    std::memcpy(&in, sa, sizeof in);
    return in.sin_addr.s_addr;
}

// A socket-address slot of a record: family, port 0, the address.
void PutAddress(unsigned char* slot, uint32_t addr)
{
    ws::SockAddrIn in;
    std::memset(&in, 0, sizeof in);
    in.family = ws::kAfInet;
    in.addr.addr = addr;
    std::memcpy(slot, &in, sizeof in);
}

int IsSocket(int s)
{
    int type;
    socklen_t n = sizeof type;
    return ::getsockopt(s, SOL_SOCKET, SO_TYPE, &type, &n) == 0;
}

struct NetLibraryEntryRow {
    const char* name;
    NetProc proc;
};

} // namespace

struct NetLibraryRecord {
    const char* name;
    const NetLibraryEntryRow* entries;
    size_t count;
};

namespace {

const NetLibraryEntryRow kWs2Entries[] = {
    {"WSAIoctl", reinterpret_cast<NetProc>(&WsaIoctl)},
};

NetLibraryRecord kWs2 = {"ws2_32.dll", kWs2Entries, sizeof kWs2Entries / sizeof kWs2Entries[0]};

} // namespace

int ListInterfaces(std::vector<NetInterfaceAddress>& out)
{
    {
        std::lock_guard<std::mutex> lock(OverrideMutex());
        // Override entries are returned as given, without the filter for up interfaces below.
        if (g_hasOverride) {
            out = OverrideList();
            return 0;
        }
    }
    out.clear();
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return NetFailErrno();
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // Only live addresses: a down interface cannot carry the machine's name.
        if (!i->ifa_addr || !i->ifa_netmask || i->ifa_addr->sa_family != AF_INET || !(i->ifa_flags & IFF_UP))
            continue;
        out.push_back(NetInterfaceAddress{InAddrOf(i->ifa_addr), InAddrOf(i->ifa_netmask), WsFlags(i->ifa_flags)});
    }
    ::freeifaddrs(list);
    return 0;
}

void SetInterfaceListOverride(const std::vector<NetInterfaceAddress>* list)
{
    std::lock_guard<std::mutex> lock(OverrideMutex());
    g_hasOverride = list != nullptr;
    OverrideList() = list ? *list : std::vector<NetInterfaceAddress>();
}

int WsaIoctl(int s, uint32_t code, void*, uint32_t, void* out, uint32_t outLen, uint32_t* bytesReturned,
             void* overlapped, void* completion)
{
    if (overlapped || completion)
        return NetFail(ws::kWsaEopnotsupp);
    if (code != ws::kSioGetInterfaceList)
        return NetFail(ws::kWsaEinval);
    if (!bytesReturned || (!out && outLen > 0))
        return NetFail(ws::kWsaEfault);
    // The list does not depend on the socket, so without this test a bad descriptor would go
    // unnoticed.
    if (!IsSocket(s))
        return NetFail(ws::kWsaEnotsock);
    std::vector<NetInterfaceAddress> list;
    if (ListInterfaces(list) != 0)
        return -1;
    // Whole records only: a buffer of two records and a few spare bytes gives 2. If the list is
    // longer, the first ones that fit are written and the call still succeeds; only room for none
    // is an error.
    uint32_t fits = outLen / ws::kInterfaceRecordSize;
    if (!list.empty() && fits == 0)
        return NetFail(ws::kWsaEfault);
    uint32_t n = static_cast<uint32_t>(list.size()) < fits ? static_cast<uint32_t>(list.size()) : fits;
    unsigned char* p = static_cast<unsigned char*>(out);
    for (uint32_t i = 0; i < n; ++i, p += ws::kInterfaceRecordSize) {
        const NetInterfaceAddress& a = list[i];
        std::memset(p, 0, ws::kInterfaceRecordSize);
        std::memcpy(p, &a.flags, sizeof a.flags);
        PutAddress(p + ws::kInterfaceAddressSlot, a.address);
        PutAddress(p + ws::kInterfaceBroadcastSlot, a.address | ~a.netmask);
        PutAddress(p + ws::kInterfaceNetmaskSlot, a.netmask);
    }
    *bytesReturned = n * ws::kInterfaceRecordSize;
    return 0;
}

NetLibrary LoadNetLibrary(const char* name)
{
    if (name && ::strcasecmp(name, kWs2.name) == 0)
        return &kWs2;
    return nullptr;
}

NetProc NetLibraryEntry(NetLibrary library, const char* entry)
{
    if (!library || !entry)
        return nullptr;
    for (size_t i = 0; i < library->count; ++i) {
        if (std::strcmp(library->entries[i].name, entry) == 0)
            return library->entries[i].proc;
    }
    return nullptr;
}

// The handle points at a static record, so there is nothing to release and entries already fetched
// stay valid.
void FreeNetLibrary(NetLibrary)
{
}

} // namespace plat
