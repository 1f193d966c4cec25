// platnetdefs.h - the numbers and record layouts of WinSock 1.1, which the
// network layer's callers speak. The socket calls of platnet.h translate them
// to the host's and back; no WinSock number reaches the kernel unchanged.
#pragma once

#include <cstdint>

namespace plat {
namespace ws {

// Socket handles are ints; this is INVALID_SOCKET and SOCKET_ERROR.
constexpr int kInvalidSocket = -1;
constexpr int kSocketError = -1;

// Address families.
constexpr int kAfUnspec = 0;
constexpr int kAfInet = 2;
constexpr int kAfIpx = 6;

// Socket types.
constexpr int kSockStream = 1;
constexpr int kSockDgram = 2;
constexpr int kSockRaw = 3;
constexpr int kSockRdm = 4;
constexpr int kSockSeqPacket = 5;

// Protocols: the IP numbers below 256; IPX and SPX from 1000 on.
constexpr int kIpProtoIp = 0;
constexpr int kIpProtoIcmp = 1;
constexpr int kIpProtoTcp = 6;
constexpr int kIpProtoUdp = 17;
constexpr int kIpProtoRaw = 255;
constexpr int kNsProtoIpx = 1000;
constexpr int kNsProtoSpx = 1256;
constexpr int kNsProtoSpxII = 1257;

// Option levels and names.
constexpr int kSolSocket = 0xFFFF;
constexpr int kSoDebug = 0x0001;
constexpr int kSoAcceptConn = 0x0002;
constexpr int kSoReuseAddr = 0x0004;
constexpr int kSoKeepAlive = 0x0008;
constexpr int kSoDontRoute = 0x0010;
constexpr int kSoBroadcast = 0x0020;
constexpr int kSoLinger = 0x0080;
constexpr int kSoOobInline = 0x0100;
constexpr int kSoSndBuf = 0x1001;
constexpr int kSoRcvBuf = 0x1002;
constexpr int kSoSndLoWat = 0x1003;
constexpr int kSoRcvLoWat = 0x1004;
constexpr int kSoSndTimeo = 0x1005;   // milliseconds, as a 32-bit value
constexpr int kSoRcvTimeo = 0x1006;
constexpr int kSoError = 0x1007;      // the pending error as a WinSock code
constexpr int kSoType = 0x1008;

// IP-level options (WinSock 1.1 numbering).
constexpr int kIpOptions = 1;
constexpr int kIpMulticastIf = 2;
constexpr int kIpMulticastTtl = 3;
constexpr int kIpMulticastLoop = 4;
constexpr int kIpAddMembership = 5;
constexpr int kIpDropMembership = 6;
constexpr int kIpTtl = 7;
constexpr int kIpTos = 8;

constexpr int kTcpNoDelay = 1;

// shutdown() directions.
constexpr int kSdReceive = 0;
constexpr int kSdSend = 1;
constexpr int kSdBoth = 2;

// send/recv flags.
constexpr int kMsgOob = 0x1;
constexpr int kMsgPeek = 0x2;
constexpr int kMsgDontRoute = 0x4;

// ioctlsocket and WSAIoctl codes.
constexpr uint32_t kFionbio = 0x8004667Eu;
constexpr uint32_t kFionread = 0x4004667Fu;
constexpr uint32_t kSioGetInterfaceList = 0x4004747Fu;

// Interface flags of the interface-list records.
constexpr uint32_t kIffUp = 0x1;
constexpr uint32_t kIffBroadcast = 0x2;
constexpr uint32_t kIffLoopback = 0x4;
constexpr uint32_t kIffPointToPoint = 0x8;
constexpr uint32_t kIffMulticast = 0x10;

// The layout of one interface-list record (INTERFACE_INFO): flags, then the
// address, broadcast and netmask, each in a 24-byte socket-address slot.
constexpr uint32_t kInterfaceRecordSize = 76;
constexpr uint32_t kInterfaceAddressSlot = 4;
constexpr uint32_t kInterfaceBroadcastSlot = 28;
constexpr uint32_t kInterfaceNetmaskSlot = 52;

constexpr uint32_t kInaddrAny = 0x00000000u;
constexpr uint32_t kInaddrNone = 0xFFFFFFFFu;

// Error codes given by the last-error query.
constexpr int kWsaEintr = 10004;
constexpr int kWsaEbadf = 10009;
constexpr int kWsaEacces = 10013;
constexpr int kWsaEfault = 10014;
constexpr int kWsaEinval = 10022;
constexpr int kWsaEmfile = 10024;
constexpr int kWsaEwouldblock = 10035;
constexpr int kWsaEinprogress = 10036;
constexpr int kWsaEalready = 10037;
constexpr int kWsaEnotsock = 10038;
constexpr int kWsaEdestaddrreq = 10039;
constexpr int kWsaEmsgsize = 10040;
constexpr int kWsaEprototype = 10041;
constexpr int kWsaEnoprotoopt = 10042;
constexpr int kWsaEprotonosupport = 10043;
constexpr int kWsaEsocktnosupport = 10044;
constexpr int kWsaEopnotsupp = 10045;
constexpr int kWsaEpfnosupport = 10046;
constexpr int kWsaEafnosupport = 10047;
constexpr int kWsaEaddrinuse = 10048;
constexpr int kWsaEaddrnotavail = 10049;
constexpr int kWsaEnetdown = 10050;
constexpr int kWsaEnetunreach = 10051;
constexpr int kWsaEnetreset = 10052;
constexpr int kWsaEconnaborted = 10053;
constexpr int kWsaEconnreset = 10054;
constexpr int kWsaEnobufs = 10055;
constexpr int kWsaEisconn = 10056;
constexpr int kWsaEnotconn = 10057;
constexpr int kWsaEshutdown = 10058;
constexpr int kWsaEtoomanyrefs = 10059;
constexpr int kWsaEtimedout = 10060;
constexpr int kWsaEconnrefused = 10061;
constexpr int kWsaEloop = 10062;
constexpr int kWsaEnametoolong = 10063;
constexpr int kWsaEhostdown = 10064;
constexpr int kWsaEhostunreach = 10065;
constexpr int kWsaSysNotReady = 10091;
constexpr int kWsaVerNotSupported = 10092;
constexpr int kWsaNotInitialised = 10093;
constexpr int kWsaHostNotFound = 11001;
constexpr int kWsaTryAgain = 11002;
constexpr int kWsaNoRecovery = 11003;
constexpr int kWsaNoData = 11004;

// Version words: the low byte is the major version, the high byte the minor.
constexpr uint16_t MakeVersion(int major, int minor)
{
    return static_cast<uint16_t>((major & 0xFF) | ((minor & 0xFF) << 8));
}

// A socket address: the family in host order, then 14 bytes of its data.
struct SockAddr {
    uint16_t family;
    char data[14];
};

struct InAddr {
    uint32_t addr;   // network order
};

struct SockAddrIn {
    uint16_t family;
    uint16_t port;   // network order
    InAddr addr;
    char zero[8];
};

struct SockAddrIpx {
    uint16_t family;
    unsigned char network[4];
    unsigned char node[6];
    uint16_t socket;   // network order
};

constexpr int kFdSetSize = 64;

// A descriptor set: a count, then up to 64 handles.
struct FdSet {
    uint32_t count;
    int fds[kFdSetSize];
};

struct TimeVal {
    int32_t sec;
    int32_t usec;
};

struct Linger {
    uint16_t onoff;
    uint16_t linger;   // seconds
};

struct IpMreq {
    InAddr multiaddr;
    InAddr interface;
};

// Name-service records; the pointers point into per-thread storage, valid
// until the same thread's next look-up of the same kind.
struct HostEnt {
    char* name;
    char** aliases;
    int16_t addrType;
    int16_t length;
    char** addrList;
};

struct ServEnt {
    char* name;
    char** aliases;
    int16_t port;   // network order
    char* proto;
};

struct ProtoEnt {
    char* name;
    char** aliases;
    int16_t proto;
};

static_assert(sizeof(SockAddr) == 16, "socket address is 16 bytes");
static_assert(sizeof(SockAddrIn) == 16, "IPv4 socket address is 16 bytes");
static_assert(sizeof(SockAddrIpx) == 14, "IPX socket address is 14 bytes");

} // namespace ws
} // namespace plat
