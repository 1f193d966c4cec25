/*
 * Checks the plat socket layer, which takes WinSock-style constants, addresses and error codes and
 * runs them on the host's sockets. The helpers build loopback addresses, open a listener on a port
 * the system picks and read that port back, so no test needs a fixed port or an outside network. A
 * failing call returns -1 and leaves its reason in plat::NetLastErrorCode(), which the tests read
 * before making another plat call. The tests are single-threaded and play both ends of a
 * connection in turn.
 */
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platnet.h"

namespace {

namespace ws = plat::ws;

// Takes the port in host order; 0 lets bind pick a free one. The address is built as SockAddrIn
// and copied by bytes, which avoids reading one struct through a pointer to another, and
// SockAddrIn must be at least as large as SockAddr for that copy.
ws::SockAddr Loopback(uint16_t port)
{
    ws::SockAddrIn in;
    std::memset(&in, 0, sizeof in);
    in.family = ws::kAfInet;
    in.port = htons(port);
    in.addr.addr = htonl(INADDR_LOOPBACK);
    ws::SockAddr a;
    std::memcpy(&a, &in, sizeof a);
    return a;
}

// Works only on a bound socket. The result is back in host order, so it can go straight into
// Loopback.
uint16_t PortOf(int s)
{
    ws::SockAddr a;
    int len = sizeof a;
    EXPECT_EQ(plat::SockName(s, &a, &len), 0);
    ws::SockAddrIn in;
    std::memcpy(&in, &a, sizeof in);
    return ntohs(in.port);
}

// A loopback listener on a port the system chose.
int Listener()
{
    // The checks below are not fatal, so the descriptor is returned even when bind or listen
    // fails. The caller closes it.
    int s = plat::SockOpen(ws::kAfInet, ws::kSockStream, 0);
    ws::SockAddr a = Loopback(0);
    EXPECT_EQ(plat::SockBind(s, &a, sizeof a), 0);
    EXPECT_EQ(plat::SockListen(s, 5), 0);
    return s;
}

// Asks the host directly, with the host's own level and option numbers. A set and a get through
// plat could share the same wrong number and still agree; this read would show it.
int IntOption(int s, int level, int name)
{
    int v = -1;
    socklen_t n = sizeof v;
    EXPECT_EQ(::getsockopt(s, level, name, &v, &n), 0);
    return v;
}

TEST(NetErrors, ErrnoAndResolverResultsMapByName)
{
    const struct { int err; int wsa; } errnos[] = {
        {0, 0}, {EACCES, 10013}, {EAGAIN, 10035}, {EINPROGRESS, 10036}, {EADDRINUSE, 10048},
        {ECONNREFUSED, 10061}, {ETIMEDOUT, 10060}, {ENOTSOCK, 10038}, {EAFNOSUPPORT, 10047},
    };
    for (const auto& c : errnos)
        EXPECT_EQ(plat::WsaFromErrno(c.err), c.wsa) << c.err;
    // EAI_SYSTEM means that the real cause is in errno, so its two rows differ only by the second
    // value: ECONNREFUSED gives 10061 and ENETUNREACH gives 10051.
    const struct { int gai; int err; int wsa; } gais[] = {
        {0, 0, 0}, {EAI_NONAME, 0, 11001}, {EAI_AGAIN, 0, 11002}, {EAI_FAIL, 0, 11003},
        {EAI_NODATA, 0, 11004}, {EAI_ADDRFAMILY, 0, 11004}, {EAI_SYSTEM, ECONNREFUSED, 10061},
        {EAI_SYSTEM, ENETUNREACH, 10051},
    };
    for (const auto& c : gais)
        EXPECT_EQ(plat::WsaFromGaiError(c.gai, c.err), c.wsa) << c.gai;
}

TEST(NetStartupHost, GrantsOneOneUnlessTold)
{
    uint16_t granted = 0;
    EXPECT_EQ(plat::NetStartupHost(ws::MakeVersion(1, 1), granted), 0);
    EXPECT_EQ(granted, ws::MakeVersion(1, 1));
    // Asking for 2.2 is no error: the call succeeds and grants 1.1, so a caller has to look at
    // granted and not just at the return value.
    EXPECT_EQ(plat::NetStartupHost(ws::MakeVersion(2, 2), granted), 0);
    EXPECT_EQ(granted, ws::MakeVersion(1, 1));
    plat::SetNetStartupFault(0, ws::MakeVersion(2, 0));
    EXPECT_EQ(plat::NetStartupHost(ws::MakeVersion(1, 1), granted), 0);
    EXPECT_EQ(granted, ws::MakeVersion(2, 0));
    plat::SetNetStartupFault(ws::kWsaSysNotReady, 0);
    EXPECT_EQ(plat::NetStartupHost(ws::MakeVersion(1, 1), granted), ws::kWsaSysNotReady);
    // Puts the defaults back so that no forced result can reach another test in this process; the
    // checks after it confirm the normal answer.
    plat::SetNetStartupFault(0, 0);
    EXPECT_EQ(plat::NetStartupHost(ws::MakeVersion(1, 1), granted), 0);
    EXPECT_EQ(granted, ws::MakeVersion(1, 1));
}

TEST(NetSockets, FamiliesAndProtocolsWithoutHostCounterpartFail)
{
    const struct { int family, type, protocol, wsa; } cases[] = {
        {ws::kAfIpx, ws::kSockDgram, ws::kNsProtoIpx, ws::kWsaEafnosupport},
        {ws::kAfIpx, ws::kSockStream, ws::kNsProtoSpx, ws::kWsaEafnosupport},
        {ws::kAfInet, ws::kSockDgram, ws::kNsProtoIpx, ws::kWsaEprotonosupport},
        {ws::kAfInet, 9, 0, ws::kWsaEsocktnosupport},
        {ws::kAfUnspec, ws::kSockStream, 0, ws::kWsaEafnosupport},
    };
    for (const auto& c : cases) {
        // Cleared for each row, because neighbouring rows can expect the same code and a leftover
        // one would then pass.
        plat::NetSetLastErrorCode(0);
        EXPECT_EQ(plat::SockOpen(c.family, c.type, c.protocol), -1);
        EXPECT_EQ(plat::NetLastErrorCode(), c.wsa) << c.family << "/" << c.protocol;
    }
    int s = plat::SockOpen(ws::kAfInet, ws::kSockDgram, ws::kIpProtoUdp);
    ASSERT_GE(s, 0);
    ws::SockAddrIpx ipx;
    std::memset(&ipx, 0, sizeof ipx);
    ipx.family = ws::kAfIpx;
    EXPECT_EQ(plat::SockBind(s, reinterpret_cast<ws::SockAddr*>(&ipx), sizeof ipx), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEafnosupport);
    ws::SockAddr a = Loopback(0);
    // The length is checked too: 8 bytes cannot hold the 16-byte address, which gives kWsaEfault
    // although the contents are valid.
    EXPECT_EQ(plat::SockBind(s, &a, 8), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEfault);
    EXPECT_EQ(plat::SockClose(s), 0);
}

TEST(NetSockets, OptionsReachTheHostUnderTheirHostNumbers)
{
    int s = plat::SockOpen(ws::kAfInet, ws::kSockDgram, 0);
    ASSERT_GE(s, 0);
    int one = 1;
    EXPECT_EQ(plat::SockSetOpt(s, ws::kSolSocket, ws::kSoReuseAddr, reinterpret_cast<char*>(&one), 4), 0);
    EXPECT_EQ(IntOption(s, SOL_SOCKET, SO_REUSEADDR), 1);
    EXPECT_EQ(plat::SockSetOpt(s, ws::kSolSocket, ws::kSoBroadcast, reinterpret_cast<char*>(&one), 4), 0);
    EXPECT_EQ(IntOption(s, SOL_SOCKET, SO_BROADCAST), 1);
    // WinSock's 3 is the multicast time to live, the host's 3 would be IP_HDRINCL.
    int ttl = 7;
    EXPECT_EQ(plat::SockSetOpt(s, ws::kIpProtoIp, ws::kIpMulticastTtl, reinterpret_cast<char*>(&ttl), 4), 0);
    EXPECT_EQ(IntOption(s, IPPROTO_IP, IP_MULTICAST_TTL), 7);
    EXPECT_EQ(IntOption(s, IPPROTO_IP, IP_HDRINCL), 0);

    int v = 0, len = 4;
    EXPECT_EQ(plat::SockGetOpt(s, ws::kSolSocket, ws::kSoType, reinterpret_cast<char*>(&v), &len), 0);
    EXPECT_EQ(v, ws::kSockDgram);
    // WinSock passes this timeout as a 32-bit count of milliseconds, while the host uses a
    // timeval. 1500 therefore has to become 1 s and 500000 us, and come back as 1500.
    uint32_t ms = 1500;
    EXPECT_EQ(plat::SockSetOpt(s, ws::kSolSocket, ws::kSoRcvTimeo, reinterpret_cast<char*>(&ms), 4), 0);
    ms = 0;
    len = 4;
    EXPECT_EQ(plat::SockGetOpt(s, ws::kSolSocket, ws::kSoRcvTimeo, reinterpret_cast<char*>(&ms), &len), 0);
    EXPECT_EQ(ms, 1500u);

    // Three different refusals: an unknown option at a known level, an unknown level with a known
    // option, and a value of 2 bytes where an int is needed.
    const struct { int level, name, len, wsa; } bad[] = {
        {ws::kSolSocket, 0x4242, 4, ws::kWsaEnoprotoopt},
        {77, ws::kSoReuseAddr, 4, ws::kWsaEinval},
        {ws::kSolSocket, ws::kSoReuseAddr, 2, ws::kWsaEfault},
    };
    for (const auto& c : bad) {
        EXPECT_EQ(plat::SockSetOpt(s, c.level, c.name, reinterpret_cast<char*>(&one), c.len), -1);
        EXPECT_EQ(plat::NetLastErrorCode(), c.wsa) << c.level << "/" << c.name;
    }
    EXPECT_EQ(plat::SockClose(s), 0);
}

TEST(NetSockets, PortInUseAndRefusedConnectGiveWinSockCodes)
{
    int l = Listener();
    uint16_t port = PortOf(l);
    int s = plat::SockOpen(ws::kAfInet, ws::kSockStream, 0);
    ws::SockAddr a = Loopback(port);
    EXPECT_EQ(plat::SockBind(s, &a, sizeof a), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEaddrinuse);
    plat::SockClose(s);
    plat::SockClose(l);

    // Nothing listens on the port now: a blocking connect is refused, and a
    // non-blocking one leaves the refusal in SO_ERROR in WinSock form.
    s = plat::SockOpen(ws::kAfInet, ws::kSockStream, 0);
    EXPECT_EQ(plat::SockConnect(s, &a, sizeof a), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEconnrefused);
    plat::SockClose(s);
    s = plat::SockOpen(ws::kAfInet, ws::kSockStream, 0);
    uint32_t on = 1;
    ASSERT_EQ(plat::SockIoctl(s, ws::kFionbio, &on), 0);
    if (plat::SockConnect(s, &a, sizeof a) != 0) {
        // A connect that is still pending must say so. The socket turns writable once the attempt
        // ends, so the select waits for that, and only then does SO_ERROR hold the outcome.
        EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEinprogress);
        ws::FdSet w{1, {s}};
        ws::TimeVal t{5, 0};
        EXPECT_EQ(plat::SockSelect(0, nullptr, &w, nullptr, &t), 1);
    }
    int err = 0, len = 4;
    EXPECT_EQ(plat::SockGetOpt(s, ws::kSolSocket, ws::kSoError, reinterpret_cast<char*>(&err), &len), 0);
    EXPECT_EQ(err, ws::kWsaEconnrefused);
    plat::SockClose(s);
}

TEST(NetSockets, SelectKeepsOnlyReadySockets)
{
    int l = Listener();
    int c = plat::SockOpen(ws::kAfInet, ws::kSockStream, 0);
    ws::SockAddr a = Loopback(PortOf(l));
    // This blocking connect returns before anyone accepts, because the host completes the
    // handshake into the listener's backlog. That is what lets one thread do both sides.
    ASSERT_EQ(plat::SockConnect(c, &a, sizeof a), 0);
    ws::SockAddr peer;
    int peerLen = sizeof peer;
    int s = plat::SockAccept(l, &peer, &peerLen);
    ASSERT_GE(s, 0);
    EXPECT_EQ(peerLen, 16);
    EXPECT_EQ(peer.family, ws::kAfInet);

    // SockSelect rewrites the sets in place. Nothing has been sent yet, so both sockets drop out
    // and count falls to 0; the set must be filled again before the next call.
    ws::FdSet r{2, {s, c}};
    ws::TimeVal zero{0, 0};
    EXPECT_EQ(plat::SockSelect(0, &r, nullptr, nullptr, &zero), 0);
    EXPECT_EQ(r.count, 0u);
    ASSERT_EQ(plat::SockSend(c, "hi", 2, 0), 2);
    r = ws::FdSet{2, {c, s}};
    ws::TimeVal t{5, 0};
    EXPECT_EQ(plat::SockSelect(0, &r, nullptr, nullptr, &t), 1);
    ASSERT_EQ(r.count, 1u);
    // The ready socket was second in {c, s} and has moved to the front, so a caller must search
    // the set and not rely on positions.
    EXPECT_EQ(r.fds[0], s);
    // Each set counts on its own: readable s, writable c and s.
    r = ws::FdSet{2, {c, s}};
    ws::FdSet w{2, {c, s}};
    EXPECT_EQ(plat::SockSelect(0, &r, &w, nullptr, &zero), 3);
    EXPECT_EQ(r.count, 1u);
    EXPECT_EQ(w.count, 2u);
    uint32_t waiting = 0;
    EXPECT_EQ(plat::SockIoctl(s, ws::kFionread, &waiting), 0);
    EXPECT_EQ(waiting, 2u);

    // With no set at all the host's select would simply wait out the time; the WinSock rule makes
    // it an error.
    EXPECT_EQ(plat::SockSelect(0, nullptr, nullptr, nullptr, &zero), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEinval);
    // Duplicating and closing yields a descriptor number that was just valid and is no longer
    // open.
    int closed = ::dup(s);
    ::close(closed);
    ws::FdSet bad{1, {closed}};
    EXPECT_EQ(plat::SockSelect(0, &bad, nullptr, nullptr, &zero), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEnotsock);
    plat::SockClose(s);
    plat::SockClose(c);
    plat::SockClose(l);
}

TEST(NetSockets, SendingToAGonePeerFailsWithoutSignal)
{
    int l = Listener();
    int c = plat::SockOpen(ws::kAfInet, ws::kSockStream, 0);
    ws::SockAddr a = Loopback(PortOf(l));
    ASSERT_EQ(plat::SockConnect(c, &a, sizeof a), 0);
    int s = plat::SockAccept(l, nullptr, nullptr);
    ASSERT_GE(s, 0);
    plat::SockClose(s);
    plat::SockClose(l);
    char block[4096] = {};
    int rc = 0;
    // The first send can still succeed, since the host takes the data before the peer's reset
    // arrives, so the loop goes on until one fails. By default a host send to a broken connection
    // may raise SIGPIPE, which would end the test program here.
    for (int i = 0; i < 100 && rc >= 0; ++i)
        rc = plat::SockSend(c, block, sizeof block, 0);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEconnreset);
    plat::SockClose(c);
}

TEST(NetSockets, DatagramsCarryWinSockAddresses)
{
    int r = plat::SockOpen(ws::kAfInet, ws::kSockDgram, ws::kIpProtoUdp);
    int s = plat::SockOpen(ws::kAfInet, ws::kSockDgram, ws::kIpProtoUdp);
    ws::SockAddr a = Loopback(0);
    ASSERT_EQ(plat::SockBind(r, &a, sizeof a), 0);
    ASSERT_EQ(plat::SockBind(s, &a, sizeof a), 0);
    ws::SockAddr to = Loopback(PortOf(r));
    ASSERT_EQ(plat::SockSendTo(s, "*", 2, 0, &to, sizeof to), 2);
    char buf[16];
    ws::SockAddr from;
    // Too small for the sender's address, so the call fails. kMsgPeek leaves the datagram queued,
    // which is why the next receive still gets its 2 bytes.
    int fromLen = 8;
    EXPECT_EQ(plat::SockRecvFrom(r, buf, sizeof buf, ws::kMsgPeek, &from, &fromLen), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEfault);
    fromLen = sizeof from;
    EXPECT_EQ(plat::SockRecvFrom(r, buf, sizeof buf, 0, &from, &fromLen), 2);
    ws::SockAddrIn in;
    std::memcpy(&in, &from, sizeof in);
    EXPECT_EQ(in.family, ws::kAfInet);
    EXPECT_EQ(ntohs(in.port), PortOf(s));
    EXPECT_EQ(in.addr.addr, htonl(INADDR_LOOPBACK));
    // s has no connected peer either, so this code shows that the unsupported flag is judged
    // first.
    EXPECT_EQ(plat::SockSend(s, "x", 1, 0x80), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEopnotsupp);
    plat::SockClose(r);
    plat::SockClose(s);
}

TEST(NetSockets, DottedAddresses)
{
    EXPECT_EQ(plat::InetAddr("10.1.2.3"), htonl(0x0A010203));
    EXPECT_EQ(plat::InetAddr("nonsense"), ws::kInaddrNone);
    EXPECT_EQ(plat::InetAddr(nullptr), ws::kInaddrNone);
    char buf[16];
    EXPECT_EQ(plat::InetToText(htonl(0xC0A80101), buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "192.168.1.1");
    // The text has 11 characters and needs a twelfth byte for the terminator: 11 is refused and 12
    // is just enough.
    EXPECT_EQ(plat::InetToText(htonl(0xC0A80101), buf, 11), -1);
    EXPECT_EQ(plat::InetToText(htonl(0xC0A80101), buf, 12), 0);
}

} // namespace
