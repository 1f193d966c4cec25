/*
 * Wraps the host's socket calls behind functions that take WinSock constants and address layouts.
 * The usual path is to translate the arguments, refuse what has no host counterpart, make the host
 * call, then return its result or report the error through NetFail or NetFailErrno. Addresses pass
 * through a sockaddr_storage in both directions. Startup only negotiates a version and holds no
 * host resource; two atomics let SetNetStartupFault force its outcome.
 */
#include "platnet.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platnetaddr.h"

namespace plat {

namespace {

// A nonzero fault makes NetStartupHost fail with that code; a nonzero grant replaces the 1.1 it
// would hand out. Zero in either means normal behaviour.
std::atomic<int> g_startFault{0};
std::atomic<uint16_t> g_startGrant{0};

// WinSock socket types and protocols to the host's; -1 when the host has none.
int HostType(int type)
{
    switch (type) {
    case ws::kSockStream: return SOCK_STREAM;
    case ws::kSockDgram: return SOCK_DGRAM;
    case ws::kSockRaw: return SOCK_RAW;
    case ws::kSockRdm: return SOCK_RDM;
    case ws::kSockSeqPacket: return SOCK_SEQPACKET;
    default: return -1;
    }
}

int HostProtocol(int protocol)
{
    switch (protocol) {
    case ws::kIpProtoIp: return 0;
    case ws::kIpProtoIcmp: return IPPROTO_ICMP;
    case ws::kIpProtoTcp: return IPPROTO_TCP;
    case ws::kIpProtoUdp: return IPPROTO_UDP;
    case ws::kIpProtoRaw: return IPPROTO_RAW;
    default:
        // The other IP protocol numbers are the IANA ones on both sides;
        // the IPX and SPX numbers (1000 and up) have no host counterpart.
        return protocol > 0 && protocol < 256 ? protocol : -1;
    }
}

// send/recv flags; -1 for a flag the host cannot honour.
int HostFlags(int flags)
{
    // A single unknown bit refuses the whole call, so a flag is never silently dropped.
    if (flags & ~(ws::kMsgOob | ws::kMsgPeek | ws::kMsgDontRoute))
        return -1;
    int host = 0;
    if (flags & ws::kMsgOob)
        host |= MSG_OOB;
    if (flags & ws::kMsgPeek)
        host |= MSG_PEEK;
    if (flags & ws::kMsgDontRoute)
        host |= MSG_DONTROUTE;
    return host;
}

// A length that cannot be negative; -1 when it is.
bool BadLength(int len)
{
    return len < 0;
}

// Pass the result of the host call directly, since errno is read here. The cast cannot overflow:
// the lengths came in as non-negative ints.
int ResultOrFail(ssize_t n)
{
    return n < 0 ? NetFailErrno() : static_cast<int>(n);
}

} // namespace

int NetStartupHost(uint16_t requested, uint16_t& granted)
{
    granted = 0;
    if (int fault = g_startFault.load())
        return fault;
    // The layer speaks 1.1: a higher request is served as 1.1, 1.0 as 1.0.
    int major = requested & 0xFF;
    // The major version is in the low byte: 0x0202 is 2.2 and is granted 1.1 unless g_startGrant
    // is set, 0x0001 is 1.0 and is granted as asked, 0x0100 has major 0 and is refused.
    int minor = (requested >> 8) & 0xFF;
    if (major < 1)
        return ws::kWsaVerNotSupported;
    if (major == 1 && minor == 0) {
        granted = requested;
        return 0;
    }
    // A 1.0 request has already returned, so the override does not reach it.
    uint16_t grant = g_startGrant.load();
    granted = grant ? grant : ws::MakeVersion(1, 1);
    return 0;
}

// NetStartupHost acquires nothing on the host, so there is nothing to undo.
int NetCleanupHost()
{
    return 0;
}

void SetNetStartupFault(int result, uint16_t granted)
{
    g_startFault = result;
    g_startGrant = granted;
}

int SockOpen(int family, int type, int protocol)
{
    if (family != ws::kAfInet)
        return NetFail(ws::kWsaEafnosupport);
    int hostType = HostType(type);
    if (hostType < 0)
        return NetFail(ws::kWsaEsocktnosupport);
    int hostProtocol = HostProtocol(protocol);
    if (hostProtocol < 0)
        return NetFail(ws::kWsaEprotonosupport);
    // Close-on-exec keeps the socket out of programs this process starts later.
    int s = ::socket(AF_INET, hostType | SOCK_CLOEXEC, hostProtocol);
    return s < 0 ? NetFailErrno() : s;
}

int SockClose(int s)
{
    if (s < 0)
        return NetFail(ws::kWsaEnotsock);
    // The descriptor is gone even when close reports an error.
    return ::close(s) == 0 || errno == EINTR ? 0 : NetFailErrno();
}

int SockShutdown(int s, int how)
{
    int hostHow;
    switch (how) {
    case ws::kSdReceive: hostHow = SHUT_RD; break;
    case ws::kSdSend: hostHow = SHUT_WR; break;
    case ws::kSdBoth: hostHow = SHUT_RDWR; break;
    default: return NetFail(ws::kWsaEinval);
    }
    return ::shutdown(s, hostHow) == 0 ? 0 : NetFailErrno();
}

int SockBind(int s, const ws::SockAddr* addr, int len)
{
    sockaddr_storage host;
    socklen_t hostLen;
    // The bare -1 relies on HostAddrFromWs having recorded the error.
    if (HostAddrFromWs(addr, len, host, hostLen) != 0)
        return -1;
    return ::bind(s, reinterpret_cast<sockaddr*>(&host), hostLen) == 0 ? 0 : NetFailErrno();
}

int SockListen(int s, int backlog)
{
    return ::listen(s, backlog) == 0 ? 0 : NetFailErrno();
}

int SockAccept(int s, ws::SockAddr* addr, int* len)
{
    sockaddr_storage host;
    socklen_t hostLen = sizeof host;
    int c;
    do {
        c = ::accept4(s, reinterpret_cast<sockaddr*>(&host), &hostLen, SOCK_CLOEXEC);
    } while (c < 0 && errno == EINTR);
    if (c < 0)
        return NetFailErrno();
    // The caller would never learn the descriptor, so on failure the accepted connection is
    // closed. The code is saved first and recorded again, so the address error is what the caller
    // sees.
    if (WsAddrFromHost(host, hostLen, addr, len) != 0) {
        int code = NetLastErrorCode();
        ::close(c);
        return NetFail(code);
    }
    return c;
}

int SockConnect(int s, const ws::SockAddr* addr, int len)
{
    sockaddr_storage host;
    socklen_t hostLen;
    if (HostAddrFromWs(addr, len, host, hostLen) != 0)
        return -1;
    return ::connect(s, reinterpret_cast<sockaddr*>(&host), hostLen) == 0 ? 0 : NetFailErrno();
}

namespace {

// getpeername or getsockname into the WinSock layout.
int AddressOf(int (*query)(int, sockaddr*, socklen_t*), int s, ws::SockAddr* addr, int* len)
{
    if (!addr || !len)
        return NetFail(ws::kWsaEfault);
    sockaddr_storage host;
    socklen_t hostLen = sizeof host;
    if (query(s, reinterpret_cast<sockaddr*>(&host), &hostLen) != 0)
        return NetFailErrno();
    return WsAddrFromHost(host, hostLen, addr, len);
}

} // namespace

int SockPeerName(int s, ws::SockAddr* addr, int* len)
{
    return AddressOf(::getpeername, s, addr, len);
}

int SockName(int s, ws::SockAddr* addr, int* len)
{
    return AddressOf(::getsockname, s, addr, len);
}

int SockSend(int s, const char* data, int len, int flags)
{
    int hostFlags = HostFlags(flags);
    if (hostFlags < 0)
        return NetFail(ws::kWsaEopnotsupp);
    if (BadLength(len) || (!data && len > 0))
        return NetFail(ws::kWsaEfault);
    // Without MSG_NOSIGNAL a send to a closed peer raises SIGPIPE, which ends the process by
    // default. With it the call fails with EPIPE, which WsaFromErrno turns into kWsaEconnreset.
    return ResultOrFail(::send(s, data, static_cast<size_t>(len), hostFlags | MSG_NOSIGNAL));
}

int SockRecv(int s, char* buffer, int len, int flags)
{
    int hostFlags = HostFlags(flags);
    if (hostFlags < 0)
        return NetFail(ws::kWsaEopnotsupp);
    if (BadLength(len) || (!buffer && len > 0))
        return NetFail(ws::kWsaEfault);
    // 0 is passed on as a result and not a failure: on a stream socket it means the peer has
    // finished sending.
    return ResultOrFail(::recv(s, buffer, static_cast<size_t>(len), hostFlags));
}

int SockSendTo(int s, const char* data, int len, int flags, const ws::SockAddr* to, int toLen)
{
    int hostFlags = HostFlags(flags);
    if (hostFlags < 0)
        return NetFail(ws::kWsaEopnotsupp);
    if (BadLength(len) || (!data && len > 0))
        return NetFail(ws::kWsaEfault);
    // No destination: send to the connected peer, and toLen is ignored.
    if (!to)
        return ResultOrFail(::send(s, data, static_cast<size_t>(len), hostFlags | MSG_NOSIGNAL));
    sockaddr_storage host;
    socklen_t hostLen;
    if (HostAddrFromWs(to, toLen, host, hostLen) != 0)
        return -1;
    return ResultOrFail(::sendto(s, data, static_cast<size_t>(len), hostFlags | MSG_NOSIGNAL,
                                 reinterpret_cast<sockaddr*>(&host), hostLen));
}

int SockRecvFrom(int s, char* buffer, int len, int flags, ws::SockAddr* from, int* fromLen)
{
    int hostFlags = HostFlags(flags);
    if (hostFlags < 0)
        return NetFail(ws::kWsaEopnotsupp);
    if (BadLength(len) || (!buffer && len > 0))
        return NetFail(ws::kWsaEfault);
    sockaddr_storage host;
    socklen_t hostLen = sizeof host;
    // recvfrom need not write an address, on a connected stream socket for example, and the zeroes
    // then keep the conversion from reading indeterminate bytes.
    std::memset(&host, 0, sizeof host);
    ssize_t n = ::recvfrom(s, buffer, static_cast<size_t>(len), hostFlags,
                           reinterpret_cast<sockaddr*>(&host), &hostLen);
    if (n < 0)
        return NetFailErrno();
    if (from && WsAddrFromHost(host, hostLen, from, fromLen) != 0)
        return -1;
    return static_cast<int>(n);
}

uint32_t InetAddr(const char* text)
{
    in_addr a;
    // inet_aton returns 0 on failure. It also takes short forms: "127.1" is 127.0.0.1. The result
    // is in network order.
    if (!text || ::inet_aton(text, &a) == 0)
        return ws::kInaddrNone;
    return a.s_addr;
}

int InetToText(uint32_t addr, char* buffer, size_t size)
{
    char text[INET_ADDRSTRLEN];
    in_addr a;
    a.s_addr = addr;
    if (!buffer || !::inet_ntop(AF_INET, &a, text, sizeof text))
        return -1;
    size_t n = std::strlen(text);
    if (n + 1 > size)
        return -1;
    std::memcpy(buffer, text, n + 1);
    return 0;
}

} // namespace plat
