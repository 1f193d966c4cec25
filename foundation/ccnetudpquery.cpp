/*
 * Opens one UDP socket for the host and port and uses it for all tries, each being a send, a timed
 * select and one receive. The result of a try steers the loop: a reply ends it, a missing one
 * leads straight to the next try, and a refusal pauses first. Once opened, the socket is closed on
 * the single way out.
 */
#include "ccnetudpquery.h"

#include "ccnetaddress.h"
#include "ccnetfdset.h"
#include "ccnetopen.h"
#include "ccnetsock.h"
#include "ccnettransfer.h"
#include "ccstring.h"
#include "ccthread.h"

namespace ws = plat::ws;

namespace {

constexpr int kReceiveSize = 4096;

// One try: 1 with the reply, 0 without one, -1 when the peer refused.
int Try(int s, const char* host, int port, int seconds, CcString& reply)
{
    NetSockAddr to;
    if (NetMakeSocketAddress(host, ws::kAfInet, port, &to) != 0)
        return 0;
    if (NetSendTo(s, "*", 2, 0, &to, NET_SOCKADDR_SIZE) != 2)
        return 0;
    NetFdSet readable, except;
    NetFdZero(&readable);
    NetFdAdd(s, &readable);
    NetFdZero(&except);
    NetFdAdd(s, &except);
    NetTimeVal wait = {seconds, 0};
    if (NetSelect(0, &readable, nullptr, &except, &wait) <= 0 || !NetFdIsSet(s, &readable) ||
        NetFdIsSet(s, &except))
        return 0;
    char buffer[kReceiveSize];
    int n = NetRecv(s, buffer, sizeof buffer, 0);
    if (n < 0)
        return NetLastError() == ws::kWsaEconnrefused ? -1 : 0;
    if (n == 0)
        return 0;
    reply.AssignN(buffer, static_cast<uint32_t>(n < kReceiveSize ? n : kReceiveSize - 1));
    return 1;
}

} // namespace

int NetUdpQuery(const char* host, int port, int tries, int seconds, CcString& reply)
{
    // Emptied before the arguments are checked, so that a rejected call also leaves no old text
    // behind.
    reply.Free();
    if (!host || !*host || port <= 0 || tries <= 0 || seconds <= 0)
        return 0;
    int s = NetOpenUdpSocketFor(host, port);
    if (s == -1)
        return 0;
    int result = 0;
    for (int i = 0; i < tries && result == 0; ++i) {
        int rc = Try(s, host, port, seconds, reply);
        if (rc == 1)
            result = 1;
        else if (rc < 0)
            CcSleep(seconds * 1000);
    }
    NetCloseSocket(s);
    return result;
}
