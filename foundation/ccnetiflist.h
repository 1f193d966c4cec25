// The list of the machine's local IPv4 interfaces, filled when the network
// layer starts, and the address tests built on it. One global list, made by
// NetInit and deleted by NetShutdown; it is read without a lock.
#pragma once

#include <cstdint>

#include "ccarray.h"
#include "ccnetenum.h"

// Fills itself at creation and again at every access while the last fill
// found nothing. A fill that finds nothing leaves the placeholder
// {0, 0xFFFFFFFF, 0xFFFFFFFF, 0} as the only entry; a later fill that
// succeeds replaces it.
class CcInterfaceListImpl {
public:
    CcInterfaceListImpl();
    CcInterfaceListImpl(const CcInterfaceListImpl&) = delete;
    CcInterfaceListImpl& operator=(const CcInterfaceListImpl&) = delete;

    // Refills first when the last fill found nothing.
    int32_t Count();
    const NetInterfaceEntry* At(int32_t index);
    int IpxAvailable();
    int TcpIpAvailable();

private:
    void Fill();
    void EnsureFilled();

    int m_initialised;
    int m_ipx;
    int m_tcpip;
    CcArray m_entries;
};

class CcInterfaceList {
public:
    CcInterfaceList();
    ~CcInterfaceList();
    CcInterfaceList(const CcInterfaceList&) = delete;
    CcInterfaceList& operator=(const CcInterfaceList&) = delete;

    int32_t Count();
    // 0 for an index out of range.
    uint32_t Address(int32_t index);
    uint32_t Network(int32_t index);
    // 0xFFFFFFFF for an index out of range.
    uint32_t Netmask(int32_t index);
    uint32_t Broadcast(int32_t index);
    // The TCP/IP flag for a service of the IPv4 family, the IPX flag for one
    // of the IPX family, else 0.
    int IsServiceFamilyAvailable(const char* service);

private:
    CcInterfaceListImpl* m_impl;
};

// NetInit and NetShutdown: make and delete the global list.
void NetCreateInterfaceList();
void NetDeleteInterfaceList();

// The global list while the layer is started, else null.
CcInterfaceList* NetInterfaceList();
// The first entry's address in network order; 0 when the layer is not
// started or there is no entry.
uint32_t NetPrimaryLocalAddress();
// 1 for 0, for 0xFFFFFFFF and for a local interface's broadcast or network
// address (host order); else 0, also without a list.
int NetIsBroadcastOrNetwork(uint32_t address);
// 0 for 192.0.0.192; 1 without a list; 0 inside [network, broadcast] of a
// local interface (placeholders skipped); else 1. Host order.
int NetIsRemoteAddress(uint32_t address);
// IsServiceFamilyAvailable of the global list; 0 when not started or
// without a list.
int NetIsServiceAvailable(const char* service);
