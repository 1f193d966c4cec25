/*
 * Puts the start check in front of the platform's socket calls and otherwise hands arguments and
 * results through unchanged. The exceptions are the broadcast option, which a switch can suppress,
 * the local socket name, whose any address is replaced, and the address text, which goes through a
 * local buffer. The byte-order functions are computed here from single bytes and need no started
 * layer.
 */
#include "ccnetsock.h"

#include <cstring>

#include "ccbounded.h"
#include "ccnetiflist.h"
#include "ccnetstart.h"
#include "ccnetswitches.h"
#include "platnet.h"
#include "platnetdb.h"

namespace ws = plat::ws;

int NetSocket(int family, int type, int protocol)
{
    return NetIsStarted() ? plat::SockOpen(family, type, protocol) : -1;
}

int NetCloseSocket(int s)
{
    return NetIsStarted() ? plat::SockClose(s) : -1;
}

int NetShutdownSocket(int s, int how)
{
    return NetIsStarted() ? plat::SockShutdown(s, how) : -1;
}

int NetBind(int s, const NetSockAddr* addr, int len)
{
    return NetIsStarted() ? plat::SockBind(s, addr, len) : -1;
}

int NetListen(int s, int backlog)
{
    return NetIsStarted() ? plat::SockListen(s, backlog) : -1;
}

int NetAccept(int s, NetSockAddr* addr, int* len)
{
    return NetIsStarted() ? plat::SockAccept(s, addr, len) : -1;
}

int NetConnect(int s, const NetSockAddr* addr, int len)
{
    return NetIsStarted() ? plat::SockConnect(s, addr, len) : -1;
}

int NetSelect(int nfds, NetFdSet* readSet, NetFdSet* writeSet, NetFdSet* exceptSet,
              const NetTimeVal* timeout)
{
    return NetIsStarted() ? plat::SockSelect(nfds, readSet, writeSet, exceptSet, timeout) : -1;
}

int NetGetSockOpt(int s, int level, int name, char* value, int* len)
{
    return NetIsStarted() ? plat::SockGetOpt(s, level, name, value, len) : -1;
}

int NetSetSockOpt(int s, int level, int name, const char* value, int len)
{
    if (!NetIsStarted())
        return -1;
    // The start check comes first, so a stopped layer gives -1 even with broadcasts off. The value
    // is not looked at: with the switch off, a request to clear the option is skipped as well.
    if (level == ws::kSolSocket && name == ws::kSoBroadcast &&
        !NetSwitchValue(NET_SWITCH_ALLOW_BROADCASTS))
        return 0;
    return plat::SockSetOpt(s, level, name, value, len);
}

int NetGetPeerName(int s, NetSockAddr* addr, int* len)
{
    return NetIsStarted() ? plat::SockPeerName(s, addr, len) : -1;
}

int NetGetSockName(int s, NetSockAddr* addr, int* len)
{
    if (!NetIsStarted())
        return -1;
    int rc = plat::SockName(s, addr, len);
    // The family is read only after a success, since a failed call need not have filled the
    // record.
    if (rc != 0 || addr->family != ws::kAfInet)
        return rc;
    NetSockAddrIn in;
    std::memcpy(&in, addr, sizeof in);
    if (in.addr.addr == ws::kInaddrAny) {
        in.addr.addr = NetPrimaryLocalAddress();
        std::memcpy(addr, &in, sizeof in);
    }
    return 0;
}

int NetGetHostName(char* name, int len)
{
    return NetIsStarted() ? plat::NetHostName(name, len) : -1;
}

uint32_t NetInetAddr(const char* text)
{
    return NetIsStarted() ? plat::InetAddr(text) : ws::kInaddrNone;
}

char* NetAddressToText(uint32_t addr, char* buffer, uint32_t size)
{
    if (!NetIsStarted() || !buffer || size == 0)
        return nullptr;
    char text[16];
    if (plat::InetToText(addr, text, sizeof text) != 0)
        return nullptr;
    return CopyBounded(buffer, text, sizeof text, size);
}

char* NetAddressToText(NetInAddr addr, char* buffer, uint32_t size)
{
    return NetAddressToText(addr.addr, buffer, size);
}

// While the layer is not started this is -1 too, so a caller checking the reason for a guarded
// call's -1 does not get an old error code.
int NetLastError()
{
    return NetIsStarted() ? plat::NetLastErrorCode() : -1;
}

void NetSetLastError(int code)
{
    plat::NetSetLastErrorCode(code);
}

// Network order is the bytes from the most significant down, whatever the
// host's own order is.
uint16_t NetHtons(uint16_t v)
{
    // 8080 is 0x1F90 and is stored as the bytes 1F 90; a little-endian host sees the result as
    // 0x901F, a big-endian one as 0x1F90 again.
    const unsigned char bytes[2] = {static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    uint16_t out;
    std::memcpy(&out, bytes, sizeof out);
    return out;
}

uint32_t NetHtonl(uint32_t v)
{
    const unsigned char bytes[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                    static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    uint32_t out;
    std::memcpy(&out, bytes, sizeof out);
    return out;
}

uint16_t NetNtohs(uint16_t v)
{
    // The inverse of NetHtons: the bytes in memory order are taken as most significant first, so
    // 00 50 gives 80 on any host.
    unsigned char bytes[2];
    std::memcpy(bytes, &v, sizeof bytes);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

uint32_t NetNtohl(uint32_t v)
{
    unsigned char bytes[4];
    std::memcpy(bytes, &v, sizeof bytes);
    // Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

int NetIoctlSocket(int s, uint32_t cmd, uint32_t* arg)
{
    return plat::SockIoctl(s, cmd, arg);
}
