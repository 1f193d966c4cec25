/*
 * Exercises the calls that open, connect and close sockets against the real loopback interface.
 * The TCP tests let the system choose a port, read it back with BoundPort and aim the next call at
 * it, so they depend on no fixed port. The UDP query test gets its peer from Responder, which
 * answers from its own thread while the test waits. Error codes are read straight after the call
 * that failed, before another call can replace them.
 */
#include <atomic>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "ccnet.h"
#include "ccstring.h"
#include "netlayer.h"
#include "platnet.h"

namespace {

namespace ws = plat::ws;

class NetOpen : public NetStarted {};

TEST_F(NetOpen, APortInUseIsSeenAsInUse)
{
    int first = NetOpenListeningSocket(0, 0, 0);
    ASSERT_GE(first, 0);
    uint16_t port = BoundPort(first);
    EXPECT_NE(port, 0);
    // The free-port probe: a fresh socket bound to the any address.
    int family, type, protocol;
    ASSERT_EQ(NetLookupService("tcp", 0, &family, &type, &protocol, nullptr), 0);
    NetSockAddr a;
    ASSERT_EQ(NetMakeSocketAddress("0.0.0.0", family, port, &a), 0);
    int probe = NetSocket(family, type, protocol);
    EXPECT_EQ(NetBind(probe, &a, 16), -1);
    EXPECT_EQ(NetLastError(), ws::kWsaEaddrinuse);
    NetCloseSocket(probe);
    EXPECT_EQ(NetOpenBoundSocket("tcp", port, 1, 1), -1);
    EXPECT_EQ(NetLastError(), ws::kWsaEaddrinuse);
    NetCloseSocket(first);
}

TEST_F(NetOpen, ListenConnectAndCloseGracefully)
{
    // Port 0 leaves the choice of a free port to the system, and BoundPort then reports it.
    int l = NetOpenListeningSocket(0, 0, 1);
    ASSERT_GE(l, 0);
    // One thread can connect first and accept afterwards, because the system completes the
    // handshake for a listening socket and queues the connection.
    int c = NetConnectTcp(nullptr, BoundPort(l));
    ASSERT_GE(c, 0);
    int s = NetAccept(l, nullptr, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_EQ(NetSendAll(s, "bye", 3, 0), 3);
    NetCloseSocket(s);
    // The unread data and the peer's end are drained before the close.
    EXPECT_EQ(NetGracefulClose(c), 0);
    EXPECT_EQ(NetGracefulClose(-1), 0);
    NetCloseSocket(l);
}

TEST_F(NetOpen, ARefusedConnectIsReportedAsRefused)
{
    int l = NetOpenListeningSocket(0, 0, 0);
    uint16_t port = BoundPort(l);
    // The port was just in use and is now without a listener, so the connect below is refused. It
    // must be read before this close.
    NetCloseSocket(l);
    EXPECT_EQ(NetConnectTcp("127.0.0.1", port), -1);
    EXPECT_EQ(NetLastError(), ws::kWsaEconnrefused);
}

TEST_F(NetOpen, ServicesWithoutAFacilityFail)
{
    EXPECT_EQ(NetConnectSpx("00000001.0080c7123456", 5), -1);
    EXPECT_EQ(NetConnectIpx("00000001.0080c7123456", 5), -1);
    EXPECT_EQ(NetOpenBoundSocket("ipx", 0, 0, 0), -1);
    EXPECT_EQ(NetOpenBoundSocket("gopher", 0, 0, 0), -1);
    EXPECT_EQ(NetOpenSocketFor("gopher", nullptr, 5), -1);
    // The service is known here, so the address text causes the failure; the null address below is
    // accepted.
    EXPECT_EQ(NetOpenSocketFor("udp", "999.0.0.1", 5), -1);
    int s = NetOpenSocketFor("udp", nullptr, 5);
    EXPECT_GE(s, 0);
    NetCloseSocket(s);
}

TEST_F(NetOpen, MulticastOptions)
{
    int s = NetOpenUdpSocket(0, 1, 0);
    ASSERT_GE(s, 0);
    EXPECT_EQ(NetSetMulticastTtl(s, 4), 0);
    // Read back through the system call, so the check does not rest on the layer's own view of the
    // option.
    int ttl = 0;
    socklen_t n = sizeof ttl;
    ASSERT_EQ(::getsockopt(s, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, &n), 0);
    EXPECT_EQ(ttl, 4);
    EXPECT_EQ(NetMulticastMembership(s, "239.1.2.3", 2), -1);
    EXPECT_EQ(NetMulticastMembership(s, "not an address", 0), -1);
    NetCloseSocket(s);
}

// Answers each datagram with "pong:" and the bytes received.
class Responder {
public:
    Responder()
    {
        fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in a = {};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        // The socket is bound before the thread starts, so a query sent right after construction
        // waits in the socket's queue. The thread makes one receive and then ends.
        thread_ = std::thread([this] {
            char buf[64];
            sockaddr_in from;
            socklen_t fromLen = sizeof from;
            ssize_t n = ::recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
            if (n > 0) {
                received_ = std::string(buf, static_cast<size_t>(n));
                std::string reply = "pong:" + received_;
                ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLen);
            }
        });
    }
    // The join comes before the close and before the members go, since the thread uses fd_ and
    // received_.
    ~Responder()
    {
        ::shutdown(fd_, SHUT_RDWR);
        thread_.join();
        ::close(fd_);
    }
    int Port() const { return port_; }
    std::string received_;

private:
    int fd_;
    int port_ = 0;
    std::thread thread_;
};

TEST_F(NetOpen, UdpQueryGetsTheAnswerAsText)
{
    CcString reply("old");
    int port;
    {
        Responder r;
        port = r.Port();
        EXPECT_EQ(NetUdpQuery("127.0.0.1", port, 2, 5, reply), 1);
        // The reply echoes what was sent after "pong:", so the query is the single byte "*": 5 + 1
        // = 6 characters, and the old text is gone.
        EXPECT_STREQ(reply.GetBuffer(), "pong:*");
        EXPECT_EQ(reply.Length(), 6u);
    }
    // Each of these four calls has one empty or zero argument and returns 0; this first one is
    // also seen to empty the reply.
    EXPECT_EQ(NetUdpQuery("", port, 1, 1, reply), 0);
    EXPECT_EQ(reply.Length(), 0u);
    EXPECT_EQ(NetUdpQuery("127.0.0.1", port, 0, 1, reply), 0);
    EXPECT_EQ(NetUdpQuery("127.0.0.1", 0, 1, 1, reply), 0);
    EXPECT_EQ(NetUdpQuery("127.0.0.1", port, 1, 0, reply), 0);
}

} // namespace
