/*
 * Translates IPv4 socket addresses between the WinSock layout and the host's, and reports failures
 * by setting the last WinSock error and giving -1. Port and address are copied without swapping,
 * as both layouts hold them in network byte order.
 */
#include "platnetaddr.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>

#include "platnet.h"

namespace plat {

int NetFail(int wsaCode)
{
    NetSetLastErrorCode(wsaCode);
    return -1;
}

int NetFailErrno()
{
    return NetFail(WsaFromErrno(errno));
}

int HostAddrFromWs(const ws::SockAddr* addr, int len, sockaddr_storage& out, socklen_t& outLen)
{
    // The family field must fit before it is read; the full length is asked for only once the
    // family is known to be IPv4.
    if (!addr || len < static_cast<int>(sizeof(uint16_t)))
        return NetFail(ws::kWsaEfault);
    if (addr->family != ws::kAfInet)
        return NetFail(ws::kWsaEafnosupport);
    if (len < static_cast<int>(sizeof(ws::SockAddrIn)))
        return NetFail(ws::kWsaEfault);
    ws::SockAddrIn in;
    std::memcpy(&in, addr, sizeof in);
    std::memset(&out, 0, sizeof out);
    sockaddr_in host;
    std::memset(&host, 0, sizeof host);
    host.sin_family = AF_INET;
    host.sin_port = in.port;
    host.sin_addr.s_addr = in.addr.addr;
    std::memcpy(&out, &host, sizeof host);
    outLen = sizeof host;
    return 0;
}

int WsAddrFromHost(const sockaddr_storage& in, socklen_t inLen, ws::SockAddr* addr, int* len)
{
    // Both null means the caller does not want the address.
    if (!len)
        return addr ? NetFail(ws::kWsaEfault) : 0;
    if (!addr)
        return NetFail(ws::kWsaEfault);
    ws::SockAddrIn out;
    std::memset(&out, 0, sizeof out);
    if (inLen == 0) {
        // No address came with the data (a stream socket): all zero.
    } else if (in.ss_family == AF_INET && inLen >= sizeof(sockaddr_in)) {
        sockaddr_in host;
        std::memcpy(&host, &in, sizeof host);
        out.family = ws::kAfInet;
        out.port = host.sin_port;
        out.addr.addr = host.sin_addr.s_addr;
    } else {
        return NetFail(ws::kWsaEafnosupport);
    }
    // Checked before the copy, so too small a room leaves both *addr and *len as they were.
    if (*len < static_cast<int>(sizeof out))
        return NetFail(ws::kWsaEfault);
    std::memcpy(addr, &out, sizeof out);
    *len = sizeof out;
    return 0;
}

} // namespace plat
