/*
 * Tests the socket wrappers on real sockets: which destinations NetSendTo turns down, how the
 * broadcast option follows its switch, and how stream sockets connect, transfer data and report
 * their names. The interface list made by MakeList and the global switches are shared state that
 * decides several outcomes, so tests set what they need and TearDown puts the switches back.
 * Datagram tests use NetTransfer directly, while NetStreams adds a loopback listener that is ready
 * before the test body runs.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ccnetaddress.h"
#include "ccnetsock.h"
#include "ccnetswitches.h"
#include "ccnettransfer.h"
#include "netlayer.h"
#include "platnet.h"

namespace {

namespace ws = plat::ws;

// Written as the last error before a send; if it is still there afterwards, the call set no error
// of its own.
constexpr int kUntouched = 4242;

class NetTransfer : public NetStarted {
protected:
    void TearDown() override
    {
        // The switches are not tied to a fixture object, so without this the 1 set in
        // LargeSubnetBroadcastsAreRefused would carry over into later tests of the same process.
        NetSetSwitch(NET_SWITCH_ALLOW_LARGE_SUBNETS, 0);
        NetSetSwitch(NET_SWITCH_ALLOW_BROADCASTS, 1);
        NetStarted::TearDown();
    }
    int Udp()
    {
        // Family 2 is IPv4 and type 2 is a datagram socket; the stream sockets further down use
        // type 1.
        int s = NetSocket(2, 2, 0);
        EXPECT_GE(s, 0);
        return s;
    }
    // True when NetSendTo refused the destination without trying to send.
    bool Refused(const char* dotted)
    {
        int s = Udp();
        NetSockAddr to;
        EXPECT_EQ(NetMakeSocketAddress(dotted, 2, 9, &to), 0);
        // Set only after the socket and address calls, which may change the last error themselves,
        // and read again before NetCloseSocket for the same reason.
        NetSetLastError(kUntouched);
        int rc = NetSendTo(s, "x", 1, 0, &to, sizeof to);
        // A result of -1 alone is not enough: a send that the system rejects, for want of a route
        // for example, also gives -1 but replaces 4242 with a real error. That keeps the answer
        // independent of the host's own network.
        bool refused = rc == -1 && NetLastError() == kUntouched;
        NetCloseSocket(s);
        return refused;
    }
};

TEST_F(NetTransfer, LargeSubnetBroadcastsAreRefused)
{
    MakeList({Iface("192.168.1.10", "255.255.255.0")});
    EXPECT_TRUE(Refused("10.255.255.255"));
    EXPECT_TRUE(Refused("10.0.255.255"));   // an ordinary host inside 10/8 too
    EXPECT_FALSE(Refused("192.168.1.255"));
    EXPECT_FALSE(Refused("255.255.255.255"));
    NetDeleteInterfaceList();
    MakeList({Iface("172.16.0.9", "255.255.0.0")});
    EXPECT_TRUE(Refused("255.255.255.255"));
    // The list stays the same here; the switch alone lifts both refusals.
    NetSetSwitch(NET_SWITCH_ALLOW_LARGE_SUBNETS, 1);
    EXPECT_FALSE(Refused("255.255.255.255"));
    EXPECT_FALSE(Refused("10.255.255.255"));
}

// The refusals depend on the interface list: this test makes none, and the addresses refused above
// go through.
TEST_F(NetTransfer, NothingIsRefusedWithoutAList)
{
    EXPECT_FALSE(Refused("10.255.255.255"));
    EXPECT_FALSE(Refused("255.255.255.255"));
}

TEST_F(NetTransfer, DatagramsReachALoopbackPeer)
{
    MakeList({Iface("192.168.1.10", "255.255.255.0")});
    int r = Udp();
    NetSockAddr a;
    // Port 0 lets the system pick a free port, so there is no clash with others in use. BoundPort
    // reads the choice back for the sender's address.
    ASSERT_EQ(NetMakeSocketAddress("127.0.0.1", 2, 0, &a), 0);
    ASSERT_EQ(NetBind(r, &a, sizeof a), 0);
    ASSERT_EQ(NetMakeSocketAddress("127.0.0.1", 2, BoundPort(r), &a), 0);
    int s = Udp();
    // Two bytes are sent, the asterisk and the literal's terminating zero, hence the 2 here and in
    // the receive.
    ASSERT_EQ(NetSendTo(s, "*", 2, 0, &a, sizeof a), 2);
    char buf[8];
    NetSockAddr from;
    int fromLen = sizeof from;
    EXPECT_EQ(NetRecvFrom(r, buf, sizeof buf, 0, &from, &fromLen), 2);
    EXPECT_EQ(AsIn(from).addr.addr, NetHtonl(0x7F000001u));
    NetCloseSocket(s);
    NetCloseSocket(r);
}

TEST_F(NetTransfer, BroadcastOptionFollowsTheSwitch)
{
    int s = Udp();
    int on = 1;
    NetSetSwitch(NET_SWITCH_ALLOW_BROADCASTS, 0);
    // With the switch off the request for 1 still reports success; only reading the option back
    // shows that it did not take effect.
    EXPECT_EQ(NetSetSockOpt(s, ws::kSolSocket, ws::kSoBroadcast, reinterpret_cast<char*>(&on), 4), 0);
    // Starts at -1 so that a query which writes nothing cannot pass for the expected 0.
    int v = -1;
    int len = 4;
    ASSERT_EQ(NetGetSockOpt(s, ws::kSolSocket, ws::kSoBroadcast, reinterpret_cast<char*>(&v), &len), 0);
    EXPECT_EQ(v, 0);
    NetSetSwitch(NET_SWITCH_ALLOW_BROADCASTS, 1);
    EXPECT_EQ(NetSetSockOpt(s, ws::kSolSocket, ws::kSoBroadcast, reinterpret_cast<char*>(&on), 4), 0);
    ASSERT_EQ(NetGetSockOpt(s, ws::kSolSocket, ws::kSoBroadcast, reinterpret_cast<char*>(&v), &len), 0);
    EXPECT_EQ(v, 1);
    NetCloseSocket(s);
}

// A connected pair over loopback: client, server side.
struct Pair {
    int client = -1;
    int server = -1;
};

// Adds a stream socket listening on a loopback port; to_ holds its address for the tests to
// connect to.
class NetStreams : public NetTransfer {
protected:
    void SetUp() override
    {
        NetTransfer::SetUp();
        listener_ = NetSocket(2, 1, 0);
        NetSockAddr a;
        ASSERT_EQ(NetMakeSocketAddress("127.0.0.1", 2, 0, &a), 0);
        ASSERT_EQ(NetBind(listener_, &a, sizeof a), 0);
        ASSERT_EQ(NetListen(listener_, 5), 0);
        // This address can be built only after the bind, since the port was requested as 0 and is
        // known once the system has picked it.
        ASSERT_EQ(NetMakeSocketAddress("127.0.0.1", 2, BoundPort(listener_), &to_), 0);
    }
    void TearDown() override
    {
        NetCloseSocket(listener_);
        NetTransfer::TearDown();
    }
    // The address of a loopback port that nothing listens on.
    NetSockAddr ClosedPort()
    {
        int s = NetSocket(2, 1, 0);
        NetSockAddr a;
        EXPECT_EQ(NetMakeSocketAddress("127.0.0.1", 2, 0, &a), 0);
        EXPECT_EQ(NetBind(s, &a, sizeof a), 0);
        EXPECT_EQ(NetMakeSocketAddress("127.0.0.1", 2, BoundPort(s), &a), 0);
        // The socket closes without ever having listened, so its port number is real but a
        // connection to it is refused.
        NetCloseSocket(s);
        return a;
    }

    int listener_ = -1;
    NetSockAddr to_;
};

TEST_F(NetStreams, SendAllAndReceive)
{
    int c = NetSocket(2, 1, 0);
    ASSERT_EQ(NetConnect(c, &to_, sizeof to_), 0);
    // One thread can connect first and accept later, because the system completes the connection
    // and queues it on the listener.
    int s = NetAccept(listener_, nullptr, nullptr);
    ASSERT_GE(s, 0);
    // None of these three refused calls may put bytes on the stream, or the receive below would
    // not find exactly "abc".
    EXPECT_EQ(NetSendAll(c, "abc", 0, 0), -1);
    EXPECT_EQ(NetSendAll(c, nullptr, 3, 0), -1);
    EXPECT_EQ(NetSendAll(-1, "abc", 3, 0), -1);
    EXPECT_EQ(NetSendAll(c, "abc", 3, 0), 3);
    // Zeroed because the three bytes arrive without a terminator, and EXPECT_STREQ needs one.
    char buf[8] = {};
    EXPECT_EQ(NetRecv(s, buf, sizeof buf, 0), 3);
    EXPECT_STREQ(buf, "abc");
    // Out-of-band data is an exception: both helpers refuse to go on.
    ASSERT_EQ(::send(c, "!", 1, MSG_OOB), 1);
    NetFdSet except = {1, {s}};
    // Waits up to five seconds, so the urgent byte has reached the server side before the two
    // helpers are tried on it.
    NetTimeVal wait = {5, 0};
    ASSERT_EQ(NetSelect(0, nullptr, nullptr, &except, &wait), 1);
    EXPECT_EQ(NetRecv(s, buf, sizeof buf, 0), -1);
    EXPECT_EQ(NetSendAll(s, "x", 1, 0), -1);
    NetCloseSocket(s);
    NetCloseSocket(c);
}

TEST_F(NetStreams, ConnectWithALimit)
{
    int c = NetSocket(2, 1, 0);
    NetTimeVal limit = {5, 0};
    EXPECT_EQ(NetConnectTimeout(c, &to_, sizeof to_, &limit), 0);
    uint32_t waiting = 0;
    EXPECT_EQ(NetIoctlSocket(c, ws::kFionread, &waiting), 0);
    NetCloseSocket(c);

    NetSockAddr closed = ClosedPort();
    c = NetSocket(2, 1, 0);
    EXPECT_EQ(NetConnectTimeout(c, &closed, sizeof closed, &limit), -1);
    // The refusal comes back as the Winsock error code, which tells it apart from running out of
    // the five seconds.
    EXPECT_EQ(NetLastError(), ws::kWsaEconnrefused);
    NetCloseSocket(c);
    EXPECT_EQ(NetConnectTimeout(-1, &closed, sizeof closed, &limit), -1);
}

TEST_F(NetStreams, SockNameKeepsABoundAddress)
{
    MakeList({Iface("192.168.5.20", "255.255.255.0")});
    NetSockAddr a;
    int len = sizeof a;
    ASSERT_EQ(NetGetSockName(listener_, &a, &len), 0);
    EXPECT_EQ(AsIn(a).addr.addr, NetHtonl(0x7F000001u));
    int any = NetSocket(2, 2, 0);
    ASSERT_EQ(NetMakeSocketAddress("0.0.0.0", 2, 0, &a), 0);
    ASSERT_EQ(NetBind(any, &a, sizeof a), 0);
    ASSERT_EQ(NetGetSockName(any, &a, &len), 0);
    EXPECT_EQ(AsIn(a).addr.addr, inet_addr("192.168.5.20"));
    EXPECT_NE(AsIn(a).port, 0);
    NetCloseSocket(any);
}

TEST_F(NetTransfer, HostNameAndAddressText)
{
    machine_.SetComputerName("QVBOX");
    char buf[2048];
    ASSERT_EQ(NetGetHostName(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "QVBOX");
    EXPECT_EQ(NetAddressToText(inet_addr("10.20.30.40"), buf, sizeof buf), buf);
    EXPECT_STREQ(buf, "10.20.30.40");
    NetInAddr in = {inet_addr("1.2.3.4")};
    char small[5];
    EXPECT_EQ(NetAddressToText(in, small, sizeof small), small);
    EXPECT_STREQ(small, "1.2.");
    EXPECT_EQ(NetInetAddr("1.2.3.4"), inet_addr("1.2.3.4"));
    // The failure value has the same bits as the address 255.255.255.255.
    EXPECT_EQ(NetInetAddr("x"), 0xFFFFFFFFu);
}

} // namespace
