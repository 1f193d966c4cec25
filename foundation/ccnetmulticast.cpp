/*
 * Turns multicast requests into IP-level socket options and hands back the result of
 * NetSetSockOpt.
 */
#include "ccnetmulticast.h"

#include "ccnetsock.h"

namespace ws = plat::ws;

int NetSetMulticastTtl(int s, int ttl)
{
    return NetSetSockOpt(s, ws::kIpProtoIp, ws::kIpMulticastTtl, reinterpret_cast<const char*>(&ttl), sizeof ttl);
}

int NetMulticastMembership(int s, const char* group, int leave)
{
    int option;
    if (leave == 0)
        option = ws::kIpAddMembership;
    else if (leave == 1)
        option = ws::kIpDropMembership;
    else
        return -1;
    ws::IpMreq request;
    request.multiaddr.addr = NetInetAddr(group);
    request.interface.addr = ws::kInaddrAny;
    // The parse result doubles as the error mark, so it is tested before the socket's membership
    // is touched.
    if (request.multiaddr.addr == ws::kInaddrNone)
        return -1;
    return NetSetSockOpt(s, ws::kIpProtoIp, option, reinterpret_cast<const char*>(&request), sizeof request);
}
