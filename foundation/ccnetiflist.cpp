/*
 * Holds the enumerated interfaces with two flags for whether ipx and tcp sockets can be made, and
 * answers address questions from them. The public list forwards to an implementation that refills
 * itself on access until one fill succeeds. NetInterfaceList hides the global list unless the
 * layer is started, so the free functions each handle a null list. Addresses are in host order,
 * except the result of NetPrimaryLocalAddress.
 */
#include "ccnetiflist.h"

#include <new>

#include "ccnetservice.h"
#include "ccnetsock.h"
#include "ccnetstart.h"
#include "platnetdefs.h"

namespace {

constexpr int32_t kFillCapacity = 32;
constexpr uint32_t kUnconfigured = 0xC00000C0u;   // 192.0.0.192
// No enumerated entry can equal this, because the collector refuses an all-ones netmask.
const NetInterfaceEntry kPlaceholder = {0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0};

CcInterfaceList* g_list = nullptr;

bool IsPlaceholder(const NetInterfaceEntry& e)
{
    return e.address == kPlaceholder.address && e.netmask == kPlaceholder.netmask &&
           e.broadcast == kPlaceholder.broadcast && e.network == kPlaceholder.network;
}

// 1 when a socket of the service can be made (it is closed at once).
int CanMakeSocket(const char* service)
{
    int family, type, protocol;
    if (NetLookupService(service, 0, &family, &type, &protocol, nullptr) != 0)
        return 0;
    int s = NetSocket(family, type, protocol);
    if (s == -1)
        return 0;
    NetCloseSocket(s);
    return 1;
}

} // namespace

CcInterfaceListImpl::CcInterfaceListImpl()
    : m_initialised(0), m_ipx(0), m_tcpip(0), m_entries(sizeof(NetInterfaceEntry), 1, 2.0f)
{
    Fill();
}

void CcInterfaceListImpl::Fill()
{
    // Both flags are probed again on each fill, even when the enumeration then finds nothing.
    m_ipx = CanMakeSocket("ipx");
    m_tcpip = CanMakeSocket("tcp");
    NetInterfaceEntry found[kFillCapacity];
    int32_t count = kFillCapacity;
    if (NetEnumInterfaces(found, &count) == 0) {
        // A placeholder from an earlier empty fill must not stay entry 0.
        m_entries.Clear();
        // Enumeration order is kept, so the first interface found becomes entry 0, the one
        // NetPrimaryLocalAddress reports.
        for (int32_t i = 0; i < count; ++i)
            m_entries.InsertAt(m_entries.Count(), &found[i]);
        // Nothing resets this, so after one good fill the object keeps its entries and flags until
        // it is deleted.
        m_initialised = 1;
    } else if (m_entries.Count() == 0) {
        // The test for an empty array keeps repeated failed fills from adding a second
        // placeholder.
        m_entries.InsertAt(0, &kPlaceholder);
    }
}

void CcInterfaceListImpl::EnsureFilled()
{
    if (!m_initialised)
        Fill();
}

int32_t CcInterfaceListImpl::Count()
{
    EnsureFilled();
    return m_entries.Count();
}

const NetInterfaceEntry* CcInterfaceListImpl::At(int32_t index)
{
    EnsureFilled();
    return static_cast<const NetInterfaceEntry*>(m_entries.GetAt(index));
}

int CcInterfaceListImpl::IpxAvailable()
{
    EnsureFilled();
    return m_ipx;
}

int CcInterfaceListImpl::TcpIpAvailable()
{
    EnsureFilled();
    return m_tcpip;
}

// When memory runs out m_impl stays null, and the accessors then give the same values as for an
// index out of range.
CcInterfaceList::CcInterfaceList() : m_impl(new (std::nothrow) CcInterfaceListImpl)
{
}

CcInterfaceList::~CcInterfaceList()
{
    delete m_impl;
}

int32_t CcInterfaceList::Count()
{
    return m_impl ? m_impl->Count() : 0;
}

uint32_t CcInterfaceList::Address(int32_t index)
{
    const NetInterfaceEntry* e = m_impl ? m_impl->At(index) : nullptr;
    return e ? e->address : 0;
}

uint32_t CcInterfaceList::Network(int32_t index)
{
    const NetInterfaceEntry* e = m_impl ? m_impl->At(index) : nullptr;
    return e ? e->network : 0;
}

uint32_t CcInterfaceList::Netmask(int32_t index)
{
    const NetInterfaceEntry* e = m_impl ? m_impl->At(index) : nullptr;
    return e ? e->netmask : 0xFFFFFFFFu;
}

uint32_t CcInterfaceList::Broadcast(int32_t index)
{
    const NetInterfaceEntry* e = m_impl ? m_impl->At(index) : nullptr;
    return e ? e->broadcast : 0xFFFFFFFFu;
}

int CcInterfaceList::IsServiceFamilyAvailable(const char* service)
{
    int family;
    if (!m_impl || NetLookupService(service, 0, &family, nullptr, nullptr, nullptr) != 0)
        return 0;
    if (family == plat::ws::kAfInet)
        return m_impl->TcpIpAvailable();
    if (family == plat::ws::kAfIpx)
        return m_impl->IpxAvailable();
    return 0;
}

void NetCreateInterfaceList()
{
    // A list already present is replaced, so pointers obtained earlier from NetInterfaceList stop
    // being valid here.
    delete g_list;
    g_list = new (std::nothrow) CcInterfaceList;
}

void NetDeleteInterfaceList()
{
    delete g_list;
    g_list = nullptr;
}

CcInterfaceList* NetInterfaceList()
{
    return NetIsStarted() ? g_list : nullptr;
}

uint32_t NetPrimaryLocalAddress()
{
    CcInterfaceList* list = NetInterfaceList();
    if (!list || list->Count() == 0)
        return 0;
    // The placeholder's address is 0, so a fill that found nothing also gives 0.
    return NetHtonl(list->Address(0));
}

int NetIsBroadcastOrNetwork(uint32_t address)
{
    // Answered before the list is fetched, so these two hold even while the layer is stopped.
    if (address == 0 || address == 0xFFFFFFFFu)
        return 1;
    CcInterfaceList* list = NetInterfaceList();
    if (!list)
        return 0;
    // The placeholder needs no skipping here: its broadcast and network are the two values
    // answered above.
    for (int32_t i = 0; i < list->Count(); ++i) {
        if (address == list->Broadcast(i) || address == list->Network(i))
            return 1;
    }
    return 0;
}

int NetIsRemoteAddress(uint32_t address)
{
    if (address == kUnconfigured)
        return 0;
    CcInterfaceList* list = NetInterfaceList();
    if (!list)
        return 1;
    for (int32_t i = 0; i < list->Count(); ++i) {
        NetInterfaceEntry e = {list->Address(i), list->Netmask(i), list->Broadcast(i), list->Network(i)};
        // The placeholder spans 0 to 0xFFFFFFFF and would make every address look local.
        if (IsPlaceholder(e))
            continue;
        if (address >= e.network && address <= e.broadcast)
            return 0;
    }
    return 1;
}

int NetIsServiceAvailable(const char* service)
{
    CcInterfaceList* list = NetInterfaceList();
    return list ? list->IsServiceFamilyAvailable(service) : 0;
}
