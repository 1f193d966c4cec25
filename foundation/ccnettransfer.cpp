/*
 * Puts checks in front of the platform's socket calls: each transfer or connect first asks whether
 * the layer is started, and NetSendAll and NetRecv also poll the socket's exception state. The
 * datagram send measures IPv4 destinations by their trailing one bits, taken from the address
 * itself or from the local interfaces' broadcast addresses. The timed connect combines
 * non-blocking mode, select and the socket's error option.
 */
#include "ccnettransfer.h"

#include <cstring>

#include "ccnetfdset.h"
#include "ccnetiflist.h"
#include "ccnetsock.h"
#include "ccnetstart.h"
#include "ccnetswitches.h"
#include "platnet.h"
#include "platsysinfo.h"

namespace ws = plat::ws;

namespace {

// Non-zero when a zero-time select reports an exception or fails.
int ExceptionPending(int s)
{
    NetFdSet except;
    NetFdZero(&except);
    NetFdAdd(s, &except);
    NetTimeVal zero = {0, 0};
    return NetSelect(0, nullptr, nullptr, &except, &zero) != 0;
}

// The version record, read once by the first datagram to an IPX address.
bool IsWindows9x()
{
    // Holds -1 until the version is read. A failed read is stored as 0, so it counts as not Win9x
    // and is not tried again.
    static int family = -1;
    if (family < 0) {
        plat::WindowsVersion v;
        family = plat::GetWindowsVersion(v) == 0 && v.family == plat::WindowsFamily::Win9x ? 1 : 0;
    }
    return family == 1;
}

bool LargeSubnetBroadcast(uint32_t hostAddr)
{
    CcInterfaceList* list = NetInterfaceList();
    if (!list)
        return false;
    // The all-ones address says nothing about the size of a subnet, so the interfaces' own
    // broadcast addresses decide for it.
    if (hostAddr != 0xFFFFFFFFu)
        return CountLowOneBits(hostAddr) >= 16;
    for (int32_t i = 0; i < list->Count(); ++i) {
        if (CountLowOneBits(list->Broadcast(i)) >= 16)
            return true;
    }
    return false;
}

} // namespace

int NetSendAll(int s, const char* bytes, int count, int flags)
{
    if (s == -1 || !bytes || !NetIsStarted())
        return -1;
    int sent = 0;
    while (sent < count) {
        if (ExceptionPending(s))
            return -1;
        // A short send goes on from where it stopped: if 60 of 100 bytes leave, the next pass
        // offers the other 40. Should that pass send nothing, the result is still 60.
        int n = plat::SockSend(s, bytes + sent, count - sent, flags);
        if (n <= 0)
            break;
        sent += n;
    }
    return sent > 0 ? sent : -1;
}

int NetRecv(int s, char* buffer, int size, int flags)
{
    if (!NetIsStarted() || ExceptionPending(s))
        return -1;
    return plat::SockRecv(s, buffer, size, flags);
}

int NetRecvFrom(int s, char* buffer, int size, int flags, NetSockAddr* from, int* fromLen)
{
    return NetIsStarted() ? plat::SockRecvFrom(s, buffer, size, flags, from, fromLen) : -1;
}

int NetSendTo(int s, const char* bytes, int count, int flags, const NetSockAddr* to, int toLen)
{
    if (!NetIsStarted())
        return -1;
    if (to && to->family == ws::kAfIpx && IsWindows9x()) {
        NetSockAddrIpx any;
        std::memset(&any, 0, sizeof any);
        any.family = ws::kAfIpx;
        // The result is not looked at: the datagram is sent whether or not this bind succeeds.
        plat::SockBind(s, reinterpret_cast<NetSockAddr*>(&any), sizeof any);
    }
    if (to && to->family == ws::kAfInet && toLen >= NET_SOCKADDR_SIZE &&
        !NetSwitchValue(NET_SWITCH_ALLOW_LARGE_SUBNETS)) {
        NetSockAddrIn in;
        std::memcpy(&in, to, sizeof in);
        if (LargeSubnetBroadcast(NetNtohl(in.addr.addr)))
            return -1;
    }
    return plat::SockSendTo(s, bytes, count, flags, to, toLen);
}

int NetConnectTimeout(int s, const NetSockAddr* addr, int len, const NetTimeVal* limit)
{
    if (!NetIsStarted())
        return -1;
    // Without non-blocking mode the connect itself could wait past the limit; this way the select
    // below does the waiting.
    uint32_t on = 1;
    if (NetIoctlSocket(s, ws::kFionbio, &on) != 0)
        return -1;
    if (NetConnect(s, addr, len) == 0)
        return 0;
    // These two codes mean the attempt is under way; any other is a real failure and stays in the
    // last error.
    int err = NetLastError();
    if (err != ws::kWsaEwouldblock && err != ws::kWsaEinprogress)
        return -1;
    NetFdSet writable;
    NetFdZero(&writable);
    NetFdAdd(s, &writable);
    int ready = NetSelect(0, nullptr, &writable, nullptr, limit);
    // Running out of time is not an error to select, so the code the caller will look for is set
    // here.
    if (ready == 0)
        NetSetLastError(ws::kWsaEtimedout);
    if (ready != 1)
        return -1;
    // A failed attempt makes the socket writable too: only SO_ERROR 0 means
    // connected.
    int pending = 0;
    int size = sizeof pending;
    if (NetGetSockOpt(s, ws::kSolSocket, ws::kSoError, reinterpret_cast<char*>(&pending), &size) != 0)
        return -1;
    if (pending != 0) {
        NetSetLastError(pending);
        return -1;
    }
    return 0;
}

// 0x0000FFFF gives 16, 0xFFFFFFFE gives 0 because bit 0 is clear, and all ones give 32.
int CountLowOneBits(uint32_t v)
{
    int n = 0;
    while (n < 32 && (v & 1u)) {
        ++n;
        v >>= 1;
    }
    return n;
}
