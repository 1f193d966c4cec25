#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ccnetfdset.h"
#include "ccnetprobe.h"
#include "ccnetsock.h"
#include "elapsed.h"
#include "netlayer.h"

namespace {

namespace ws = plat::ws;

std::vector<unsigned char> Bytes(std::initializer_list<int> list)
{
    std::vector<unsigned char> out;
    for (int b : list)
        out.push_back(static_cast<unsigned char>(b));
    return out;
}

// The checksum as it lands on the wire.
std::vector<unsigned char> WireSum(const std::vector<unsigned char>& data)
{
    uint16_t sum = InternetChecksum(data.data(), static_cast<int32_t>(data.size()));
    unsigned char out[2];
    std::memcpy(out, &sum, 2);
    return {out[0], out[1]};
}

TEST(InternetChecksum, KnownVectors)
{
    EXPECT_EQ(InternetChecksum(std::vector<unsigned char>(12, 0).data(), 12), 0xFFFF);
    // RFC 1071's example: the sum is 0xDDF2, its complement 0x220D.
    EXPECT_EQ(WireSum(Bytes({0x00, 0x01, 0xF2, 0x03, 0xF4, 0xF5, 0xF6, 0xF7})),
              Bytes({0x22, 0x0D}));
    // An odd last byte counts as the high byte of a word padded with zero.
    EXPECT_EQ(WireSum(Bytes({0x00, 0x01, 0xF2})), WireSum(Bytes({0x00, 0x01, 0xF2, 0x00})));
    // A block holding its own checksum sums to zero.
    unsigned char echo[NET_ECHO_REQUEST_SIZE];
    NetBuildEchoRequest(echo, 0x1234, 0x0002, 0xDEADBEEF);
    EXPECT_EQ(InternetChecksum(echo, sizeof echo), 0);
}

// From 131076 bytes on, a 32-bit sum of words overflows before the carries are
// folded: every carry must still count.
TEST(InternetChecksum, NoCarryLostOnLongBlocks)
{
    std::vector<unsigned char> block(131076, 0xFF);
    block[65538] = 0x01;
    EXPECT_EQ(WireSum(block), Bytes({0xFE, 0x00}));
    std::vector<unsigned char> ones(1 << 20, 0xFF);
    EXPECT_EQ(InternetChecksum(ones.data(), static_cast<int32_t>(ones.size())), 0);
}

TEST(ProbeRequests, EchoRequestBytes)
{
    unsigned char echo[NET_ECHO_REQUEST_SIZE];
    NetBuildEchoRequest(echo, 0x0102, 0x0304, 0x0A0B0C0D);
    const uint32_t tick = 0x0A0B0C0D;
    unsigned char tickBytes[4];
    std::memcpy(tickBytes, &tick, 4);
    EXPECT_EQ(echo[0], 8);
    EXPECT_EQ(echo[1], 0);
    EXPECT_EQ(std::vector<unsigned char>(echo + 4, echo + 8), Bytes({0x01, 0x02, 0x03, 0x04}));
    EXPECT_EQ(std::memcmp(echo + 8, tickBytes, 4), 0);
    unsigned char zeroed[NET_ECHO_REQUEST_SIZE];
    std::memcpy(zeroed, echo, sizeof zeroed);
    zeroed[2] = zeroed[3] = 0;
    uint16_t sum = InternetChecksum(zeroed, sizeof zeroed);
    EXPECT_EQ(std::memcmp(echo + 2, &sum, 2), 0);
}

TEST(ProbeRequests, SnmpGetNextForMarlow)
{
    unsigned char request[200];
    ASSERT_EQ(NetBuildSnmpRequest("marlow", request, sizeof request), 33);
    EXPECT_EQ(std::vector<unsigned char>(request, request + 33),
              Bytes({0x30, 31, 0x02, 0x01, 0x00, 0x04, 6, 'm', 'a', 'r', 'l', 'o', 'w',
                     0xA1, 0x12, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00,
                     0x30, 0x07, 0x30, 0x05, 0x06, 0x01, 0x01, 0x05, 0x00}));
    EXPECT_EQ(NetBuildSnmpRequest(std::string(102, 'c').c_str(), request, sizeof request), 129);
    EXPECT_EQ(request[1], 127);
    // One byte more would not fit the message's one-byte lengths.
    EXPECT_EQ(NetBuildSnmpRequest(std::string(103, 'c').c_str(), request, sizeof request), -1);
    EXPECT_EQ(NetBuildSnmpRequest("marlow", request, 32), -1);
    EXPECT_EQ(NetBuildSnmpRequest(nullptr, request, sizeof request), -1);
}

NetSockAddr Loopback(const char* address, uint16_t port)
{
    NetSockAddrIn in = {};
    in.family = ws::kAfInet;
    in.port = htons(port);
    in.addr.addr = inet_addr(address);
    NetSockAddr a;
    std::memcpy(&a, &in, sizeof a);
    return a;
}

// A UDP socket of our own on a loopback address; -1 when it cannot be bound.
int BoundUdp(const char* address, uint16_t port)
{
    int s = plat::SockOpen(ws::kAfInet, ws::kSockDgram, 0);
    if (s < 0)
        return -1;
    NetSockAddr a = Loopback(address, port);
    if (plat::SockBind(s, &a, sizeof a) != 0) {
        plat::SockClose(s);
        return -1;
    }
    return s;
}

void SendTo(int s, const char* address, uint16_t port, const std::string& bytes)
{
    NetSockAddr a = Loopback(address, port);
    plat::SockSendTo(s, bytes.data(), static_cast<int>(bytes.size()), 0, &a, sizeof a);
}

class Probes : public NetStarted {
protected:
    void TearDown() override
    {
        for (int s : sockets_)
            plat::SockClose(s);
        NetStarted::TearDown();
    }
    int Keep(int s)
    {
        if (s >= 0)
            sockets_.push_back(s);
        return s;
    }
    // The probe's own UDP socket on 127.0.0.1, and its port.
    int ProbeSocket(uint16_t& port)
    {
        int s = Keep(BoundUdp("127.0.0.1", 0));
        EXPECT_GE(s, 0);
        port = s >= 0 ? BoundPort(s) : 0;
        return s;
    }

    std::vector<int> sockets_;
};

TEST_F(Probes, RefusedWithoutSending)
{
    uint16_t port;
    int s = ProbeSocket(port);
    EXPECT_EQ(NetSnmpProbe(s, "marlow", "127.0.0.1", nullptr, 1, 100, nullptr, 17), -1);
    EXPECT_EQ(NetSnmpProbeUdp(s, std::string(103, 'c').c_str(), "127.0.0.1", nullptr, 1, 100,
                              nullptr),
              -1);
    EXPECT_EQ(NetIpxDiagPing(s, "FFFFFFFF.0080c7123456", nullptr, 1, 100, nullptr), -1);
    EXPECT_EQ(NetIcmpDllPing(nullptr, "127.0.0.1", nullptr, 1, 100, nullptr), -1);
    EXPECT_EQ(NetPingDotted("localhost", 1, 100, nullptr), -1);
    // IPX sockets do not exist here.
    EXPECT_EQ(NetProbe("00000001.0080c7123456", nullptr, 1, 100, nullptr), -1);
}

// Answers one SNMP request on 127.0.0.1:161 from that address and port.
TEST_F(Probes, SnmpProbeAnsweredByAResponder)
{
    int responder = Keep(BoundUdp("127.0.0.1", 161));
    if (responder < 0)
        GTEST_SKIP() << "port 161 cannot be bound here (needs root)";
    std::atomic<bool> asked{false};
    std::string request;
    std::thread answer([&] {
        char buffer[512];
        NetSockAddr from;
        int len = sizeof from;
        NetFdSet readable;
        NetFdZero(&readable);
        NetFdAdd(responder, &readable);
        ws::TimeVal wait = {5, 0};
        if (plat::SockSelect(0, &readable, nullptr, nullptr, &wait) != 1)
            return;
        int n = plat::SockRecvFrom(responder, buffer, sizeof buffer, 0, &from, &len);
        if (n <= 0)
            return;
        request.assign(buffer, static_cast<size_t>(n));
        asked = true;
        plat::SockSendTo(responder, "answer", 6, 0, &from, len);
    });
    uint16_t port;
    int s = ProbeSocket(port);
    uint32_t rtt = 12345;
    int rc = NetSnmpProbeUdp(s, "marlow", "127.0.0.1", nullptr, 2, 2000, &rtt);
    answer.join();
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(asked);
    EXPECT_EQ(request.size(), 33u);
    EXPECT_LT(rtt, 2000u);
}

TEST_F(Probes, ASilentTargetGivesUpAfterTheTimeoutDespiteForeignDatagrams)
{
    uint16_t port;
    int s = ProbeSocket(port);
    int foreign = Keep(BoundUdp("127.0.0.1", 0));
    ASSERT_GE(foreign, 0);
    // Another host of the target's /16 answering from port 161 is not the
    // target either (where the port can be bound).
    int neighbour = Keep(BoundUdp("127.0.0.3", 161));
    // Nor is the target's own address on a port other than the agent's.
    int otherPort = Keep(BoundUdp("127.0.0.2", 0));
    ASSERT_GE(otherPort, 0);
    // A datagram every 200 ms from sources that are not the target.
    std::atomic<bool> stop{false};
    std::thread chatter([&] {
        for (int i = 0; i < 15 && !stop; ++i) {
            SendTo(foreign, "127.0.0.1", port, "noise");
            SendTo(otherPort, "127.0.0.1", port, "noise");
            if (neighbour >= 0)
                SendTo(neighbour, "127.0.0.1", port, "noise");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // Nothing listens on 127.0.0.2:161; timeout 0 and tries 0 mean one try of 1 s.
    auto start = TestClock::now();
    int rc = NetSnmpProbeUdp(s, "marlow", "127.0.0.2", nullptr, 0, 0, nullptr);
    long took = MsSince(start);
    stop = true;
    chatter.join();
    EXPECT_EQ(rc, -1);
    EXPECT_GE(took, 900);
    EXPECT_LT(took, 2500);
}

TEST_F(Probes, IcmpEchoToLoopback)
{
    int raw = NetSocket(ws::kAfInet, ws::kSockRaw, ws::kIpProtoIcmp);
    if (raw < 0)
        GTEST_SKIP() << "no raw sockets here (needs CAP_NET_RAW)";
    NetCloseSocket(raw);
    uint16_t sequence = 0, identifier = 0;
    NetEchoCounters(&sequence, &identifier);
    uint32_t rtt = 12345;
    EXPECT_EQ(NetPingDotted("127.0.0.1", 2, 1000, &rtt), 0);
    EXPECT_LT(rtt, 2000u);
    EXPECT_EQ(NetProbe("127.0.0.1", nullptr, 2, 1000, nullptr), 0);
    uint16_t sequence2 = 0, identifier2 = 0;
    NetEchoCounters(&sequence2, &identifier2);
    EXPECT_EQ(static_cast<uint16_t>(sequence2 - sequence), 2);
    EXPECT_EQ(static_cast<uint16_t>(identifier2 - identifier), 2);
}

TEST(ProbeCommunity, DefaultsToMarlow)
{
    EXPECT_STREQ(NetReadCommunity(), "marlow");
    NetSetReadCommunity("public");
    EXPECT_STREQ(NetReadCommunity(), "public");
    NetSetReadCommunity(nullptr);
    EXPECT_STREQ(NetReadCommunity(), "marlow");
}

} // namespace
