/*
 * Opens sockets from a service name, which supplies the family, type and protocol. The address is
 * built before the socket is made, so a failure up to that point leaves nothing to close; later
 * failures that end the call go through CloseFailed. The short wrappers only fix the service name.
 * A returned socket belongs to the caller, who must close it.
 */
#include "ccnetopen.h"

#include "ccnetaddress.h"
#include "ccnetservice.h"
#include "ccnetsock.h"
#include "ccnettypes.h"

namespace ws = plat::ws;

namespace {

struct ServiceSocket {
    int family;
    int type;
    int protocol;
};

bool Lookup(const char* service, ServiceSocket& out)
{
    return NetLookupService(service, 0, &out.family, &out.type, &out.protocol, nullptr) == 0;
}

// Closes the socket and gives -1, keeping the failure's last error.
int CloseFailed(int s)
{
    // The error is read first and put back last, because closing the socket may replace it.
    int err = NetLastError();
    NetCloseSocket(s);
    NetSetLastError(err);
    return -1;
}

// The socket for the service and the host's address with the port, or -1.
int SocketAndAddress(const char* service, const char* host, int port, NetSockAddr& addr)
{
    ServiceSocket svc;
    if (!Lookup(service, svc))
        return -1;
    if (NetMakeSocketAddress(host ? host : "localhost", svc.family, port, &addr) != 0)
        return -1;
    return NetSocket(svc.family, svc.type, svc.protocol);
}

} // namespace

int NetOpenBoundSocket(const char* service, int port, int nonBlocking, int reuseAddress)
{
    ServiceSocket svc;
    if (!Lookup(service, svc))
        return -1;
    const char* any;
    if (svc.family == ws::kAfInet)
        any = "0.0.0.0";
    else if (svc.family == ws::kAfIpx)
        any = "00000000.000000000000";
    else
        return -1;
    NetSockAddr addr;
    if (NetMakeSocketAddress(any, svc.family, port, &addr) != 0)
        return -1;
    int s = NetSocket(svc.family, svc.type, svc.protocol);
    if (s == -1)
        return -1;
    if (nonBlocking) {
        uint32_t on = 1;
        if (NetIoctlSocket(s, ws::kFionbio, &on) != 0)
            return CloseFailed(s);
    }
    // The option has to be set before the bind, as that is the call it affects.
    if (reuseAddress) {
        int on = 1;
        NetSetSockOpt(s, ws::kSolSocket, ws::kSoReuseAddr, reinterpret_cast<const char*>(&on), sizeof on);
    }
    if (NetBind(s, &addr, NET_SOCKADDR_SIZE) != 0)
        return CloseFailed(s);
    return s;
}

int NetOpenUdpSocket(int port, int nonBlocking, int reuseAddress)
{
    return NetOpenBoundSocket("udp", port, nonBlocking, reuseAddress);
}

int NetOpenListeningSocket(int port, int nonBlocking, int reuseAddress)
{
    int s = NetOpenBoundSocket("tcp", port, nonBlocking, reuseAddress);
    if (s == -1)
        return -1;
    // NetOpenBoundSocket has already handed the socket over, so a failure here must close it.
    if (NetListen(s, 5) != 0)
        return CloseFailed(s);
    return s;
}

int NetOpenSocketFor(const char* service, const char* host, int port)
{
    NetSockAddr addr;
    // The address is dropped on return: the socket is neither bound nor connected, and the caller
    // must name the target again when sending.
    return SocketAndAddress(service, host, port, addr);
}

int NetOpenUdpSocketFor(const char* host, int port)
{
    return NetOpenSocketFor("udp", host, port);
}

int NetConnectTo(const char* service, const char* host, int port)
{
    NetSockAddr addr;
    int s = SocketAndAddress(service, host, port, addr);
    if (s == -1)
        return -1;
    // For a datagram service this only fixes the peer and sends nothing, so success does not show
    // that the host is there.
    if (NetConnect(s, &addr, NET_SOCKADDR_SIZE) != 0)
        return CloseFailed(s);
    return s;
}

int NetConnectTcp(const char* host, int port)
{
    return NetConnectTo("tcp", host, port);
}

int NetConnectSpx(const char* host, int port)
{
    return NetConnectTo("spxstream", host, port);
}

int NetConnectUdp(const char* host, int port)
{
    return NetConnectTo("udp", host, port);
}

int NetConnectIpx(const char* host, int port)
{
    return NetConnectTo("ipx", host, port);
}
