/*
 * Carries socket options and two ioctl commands from WinSock numbers and layouts to the host's and
 * back. SockSetOpt and SockGetOpt first look the option up in kOptions, then convert its value
 * according to the Kind of the row, so a new option of a known layout needs only a new row. Caller
 * buffers are plain bytes of unknown alignment and are copied with memcpy. On a get, the caller's
 * length is the room on entry and the size written on success; on failure it is left alone.
 */
#include "platnet.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/time.h>

#include "platnetaddr.h"

namespace plat {

namespace {

// How an option's value is laid out on each side.
enum class Kind { Int, Linger, Millis, Error, Mreq };

// The ws pair is the search key; level and name are what the host call receives.
struct Option {
    int wsLevel;
    int wsName;
    int level;
    int name;
    Kind kind;
};

const Option kOptions[] = {
    {ws::kSolSocket, ws::kSoDebug, SOL_SOCKET, SO_DEBUG, Kind::Int},
    {ws::kSolSocket, ws::kSoAcceptConn, SOL_SOCKET, SO_ACCEPTCONN, Kind::Int},
    {ws::kSolSocket, ws::kSoReuseAddr, SOL_SOCKET, SO_REUSEADDR, Kind::Int},
    {ws::kSolSocket, ws::kSoKeepAlive, SOL_SOCKET, SO_KEEPALIVE, Kind::Int},
    {ws::kSolSocket, ws::kSoDontRoute, SOL_SOCKET, SO_DONTROUTE, Kind::Int},
    {ws::kSolSocket, ws::kSoBroadcast, SOL_SOCKET, SO_BROADCAST, Kind::Int},
    {ws::kSolSocket, ws::kSoLinger, SOL_SOCKET, SO_LINGER, Kind::Linger},
    {ws::kSolSocket, ws::kSoOobInline, SOL_SOCKET, SO_OOBINLINE, Kind::Int},
    {ws::kSolSocket, ws::kSoSndBuf, SOL_SOCKET, SO_SNDBUF, Kind::Int},
    {ws::kSolSocket, ws::kSoRcvBuf, SOL_SOCKET, SO_RCVBUF, Kind::Int},
    {ws::kSolSocket, ws::kSoSndLoWat, SOL_SOCKET, SO_SNDLOWAT, Kind::Int},
    {ws::kSolSocket, ws::kSoRcvLoWat, SOL_SOCKET, SO_RCVLOWAT, Kind::Int},
    {ws::kSolSocket, ws::kSoSndTimeo, SOL_SOCKET, SO_SNDTIMEO, Kind::Millis},
    {ws::kSolSocket, ws::kSoRcvTimeo, SOL_SOCKET, SO_RCVTIMEO, Kind::Millis},
    {ws::kSolSocket, ws::kSoError, SOL_SOCKET, SO_ERROR, Kind::Error},
    {ws::kSolSocket, ws::kSoType, SOL_SOCKET, SO_TYPE, Kind::Int},
    {ws::kIpProtoIp, ws::kIpOptions, IPPROTO_IP, IP_OPTIONS, Kind::Int},
    {ws::kIpProtoIp, ws::kIpMulticastIf, IPPROTO_IP, IP_MULTICAST_IF, Kind::Int},
    {ws::kIpProtoIp, ws::kIpMulticastTtl, IPPROTO_IP, IP_MULTICAST_TTL, Kind::Int},
    {ws::kIpProtoIp, ws::kIpMulticastLoop, IPPROTO_IP, IP_MULTICAST_LOOP, Kind::Int},
    {ws::kIpProtoIp, ws::kIpAddMembership, IPPROTO_IP, IP_ADD_MEMBERSHIP, Kind::Mreq},
    {ws::kIpProtoIp, ws::kIpDropMembership, IPPROTO_IP, IP_DROP_MEMBERSHIP, Kind::Mreq},
    {ws::kIpProtoIp, ws::kIpTtl, IPPROTO_IP, IP_TTL, Kind::Int},
    {ws::kIpProtoIp, ws::kIpTos, IPPROTO_IP, IP_TOS, Kind::Int},
    {ws::kIpProtoTcp, ws::kTcpNoDelay, IPPROTO_TCP, TCP_NODELAY, Kind::Int},
};

// The option, or null with the last error set.
const Option* FindOption(int level, int name)
{
    // Tells two failures apart: a known level with an unknown name gives kWsaEnoprotoopt, a level
    // without a row kWsaEinval.
    bool knownLevel = false;
    for (const Option& o : kOptions) {
        if (o.wsLevel != level)
            continue;
        knownLevel = true;
        if (o.wsName == name)
            return &o;
    }
    NetFail(knownLevel ? ws::kWsaEnoprotoopt : ws::kWsaEinval);
    return nullptr;
}

int32_t ReadInt32(const char* value)
{
    int32_t v;
    std::memcpy(&v, value, sizeof v);
    return v;
}

void WriteInt32(char* value, int32_t v)
{
    std::memcpy(value, &v, sizeof v);
}

// The WinSock socket type for a host one (the same small numbers).
int WsType(int hostType)
{
    switch (hostType) {
    case SOCK_STREAM: return ws::kSockStream;
    case SOCK_DGRAM: return ws::kSockDgram;
    case SOCK_RAW: return ws::kSockRaw;
    case SOCK_RDM: return ws::kSockRdm;
    case SOCK_SEQPACKET: return ws::kSockSeqPacket;
    default: return hostType;
    }
}

} // namespace

int SockSetOpt(int s, int level, int name, const char* value, int len)
{
    // The lookup comes before the pointer check, so an unknown option is reported as such even
    // with a null value.
    const Option* o = FindOption(level, name);
    if (!o)
        return -1;
    if (!value)
        return NetFail(ws::kWsaEfault);
    int rc;
    switch (o->kind) {
    case Kind::Linger: {
        // A longer buffer is accepted here and in the other cases; only the leading bytes are
        // used.
        if (len < static_cast<int>(sizeof(ws::Linger)))
            return NetFail(ws::kWsaEfault);
        ws::Linger w;
        std::memcpy(&w, value, sizeof w);
        // Any nonzero onoff becomes 1. The host struct has int fields and the WinSock one 16-bit
        // fields, so the bytes cannot be passed through.
        linger l{w.onoff ? 1 : 0, w.linger};
        rc = ::setsockopt(s, o->level, o->name, &l, sizeof l);
        break;
    }
    case Kind::Millis: {
        if (len < 4)
            return NetFail(ws::kWsaEfault);
        // Read as unsigned, so a value with the top bit set is a long timeout and not a negative
        // one. 1500 splits into 1 s and 500000 us; 0 stays zero, which the host takes as no
        // timeout.
        uint32_t ms = static_cast<uint32_t>(ReadInt32(value));
        timeval tv{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
        rc = ::setsockopt(s, o->level, o->name, &tv, sizeof tv);
        break;
    }
    case Kind::Mreq: {
        if (len < static_cast<int>(sizeof(ws::IpMreq)))
            return NetFail(ws::kWsaEfault);
        ws::IpMreq w;
        std::memcpy(&w, value, sizeof w);
        ip_mreq m;
        m.imr_multiaddr.s_addr = w.multiaddr.addr;
        m.imr_interface.s_addr = w.interface.addr;
        rc = ::setsockopt(s, o->level, o->name, &m, sizeof m);
        break;
    }
    case Kind::Error:
        return NetFail(ws::kWsaEnoprotoopt);
    // default shares this branch so that rc is set on every path that reaches the return.
    case Kind::Int:
    default: {
        if (len < 4)
            return NetFail(ws::kWsaEfault);
        int v = ReadInt32(value);
        rc = ::setsockopt(s, o->level, o->name, &v, sizeof v);
        break;
    }
    }
    return rc == 0 ? 0 : NetFailErrno();
}

int SockGetOpt(int s, int level, int name, char* value, int* len)
{
    const Option* o = FindOption(level, name);
    if (!o)
        return -1;
    if (!value || !len)
        return NetFail(ws::kWsaEfault);
    switch (o->kind) {
    case Kind::Linger: {
        if (*len < static_cast<int>(sizeof(ws::Linger)))
            return NetFail(ws::kWsaEfault);
        linger l;
        socklen_t n = sizeof l;
        if (::getsockopt(s, o->level, o->name, &l, &n) != 0)
            return NetFailErrno();
        ws::Linger w{static_cast<uint16_t>(l.l_onoff ? 1 : 0), static_cast<uint16_t>(l.l_linger)};
        std::memcpy(value, &w, sizeof w);
        *len = sizeof w;
        return 0;
    }
    case Kind::Millis: {
        if (*len < 4)
            return NetFail(ws::kWsaEfault);
        timeval tv;
        socklen_t n = sizeof tv;
        if (::getsockopt(s, o->level, o->name, &tv, &n) != 0)
            return NetFailErrno();
        // The reverse of the split in SockSetOpt: 2 s and 250000 us give 2250. A remainder below
        // one millisecond is dropped.
        WriteInt32(value, static_cast<int32_t>(tv.tv_sec * 1000 + tv.tv_usec / 1000));
        *len = 4;
        return 0;
    }
    // Joining and leaving a group are actions with no value to read back.
    case Kind::Mreq:
        return NetFail(ws::kWsaEnoprotoopt);
    case Kind::Error:
    case Kind::Int:
    default: {
        if (*len < 4)
            return NetFail(ws::kWsaEfault);
        // Starts at zero so that bytes the host does not fill are defined.
        int v = 0;
        socklen_t n = sizeof v;
        if (::getsockopt(s, o->level, o->name, &v, &n) != 0)
            return NetFailErrno();
        // The pending error is a host errno and must be translated; 0, no error, stays 0. Reading
        // it clears it on the host, so a second get does not see it again.
        if (o->kind == Kind::Error)
            v = WsaFromErrno(v);
        else if (o->level == SOL_SOCKET && o->name == SO_TYPE)
            v = WsType(v);
        WriteInt32(value, v);
        *len = 4;
        return 0;
    }
    }
}

int SockIoctl(int s, uint32_t cmd, uint32_t* arg)
{
    if (!arg)
        return NetFail(ws::kWsaEfault);
    if (cmd == ws::kFionbio) {
        int flags = ::fcntl(s, F_GETFL);
        if (flags < 0)
            return NetFailErrno();
        // Changes one bit of the flags just read, so the other status flags of the descriptor
        // survive.
        flags = *arg ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
        return ::fcntl(s, F_SETFL, flags) == 0 ? 0 : NetFailErrno();
    }
    if (cmd == ws::kFionread) {
        // FIONREAD writes an int, hence the local before *arg is set.
        int n = 0;
        if (::ioctl(s, FIONREAD, &n) != 0)
            return NetFailErrno();
        *arg = static_cast<uint32_t>(n);
        return 0;
    }
    return NetFail(ws::kWsaEinval);
}

} // namespace plat
