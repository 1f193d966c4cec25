/*
 * Covers the start count of the network layer, the guards that depend on it, and small helpers
 * that need no start: handle sets, bit counting and byte order. The tests use no fixture, because
 * they need the layer stopped when they begin. Each one that starts it or plants a startup fault
 * must therefore undo that before it ends, or the tests after it fail.
 */
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "ccnetaddress.h"
#include "ccnetfdset.h"
#include "ccnetiflist.h"
#include "ccnetlookup.h"
#include "ccnetservice.h"
#include "ccnetsock.h"
#include "ccnetstart.h"
#include "ccnettransfer.h"
#include "platnet.h"

namespace {

namespace ws = plat::ws;

TEST(NetStartup, NestsOnOneCount)
{
    ASSERT_FALSE(NetIsStarted());
    EXPECT_EQ(NetCleanup(), -1);
    EXPECT_EQ(NetStartup(), 0);
    EXPECT_EQ(NetStartup(), 0);
    EXPECT_EQ(NetStartCount(), 2);
    EXPECT_EQ(NetCleanup(), 0);
    // The first cleanup only lowers the count from 2 to 1; the layer stops when it reaches 0.
    EXPECT_TRUE(NetIsStarted());
    EXPECT_EQ(NetCleanup(), 0);
    EXPECT_FALSE(NetIsStarted());
    EXPECT_EQ(NetCleanup(), -1);
}

TEST(NetStartup, AnotherVersionOrAFailedStartLeavesTheLayerStopped)
{
    // The start itself succeeds here but reports version 2.2, which the layer turns down with -1.
    // In the second case the start fails, and its own error code is passed on.
    plat::SetNetStartupFault(0, ws::MakeVersion(2, 2));
    EXPECT_EQ(NetStartup(), -1);
    EXPECT_FALSE(NetIsStarted());
    plat::SetNetStartupFault(ws::kWsaSysNotReady, 0);
    EXPECT_EQ(NetStartup(), ws::kWsaSysNotReady);
    EXPECT_FALSE(NetIsStarted());
    // The fault stays set until it is cleared, and would break later starts.
    plat::SetNetStartupFault(0, 0);
}

TEST(NetGuards, EveryGuardedCallFailsBeforeTheStart)
{
    ASSERT_FALSE(NetIsStarted());
    NetSockAddr a = {};
    int len = sizeof a;
    char buf[64];
    NetFdSet set = {};
    NetTimeVal zero = {0, 0};
    int v = 0;
    NetHostEnt host;
    NetServEnt serv;
    NetProtoEnt proto;
    const std::function<int()> calls[] = {
        [] { return NetSocket(2, 1, 0); },
        [] { return NetCloseSocket(3); },
        [] { return NetShutdownSocket(3, 1); },
        [&] { return NetBind(3, &a, len); },
        [] { return NetListen(3, 5); },
        [&] { return NetAccept(3, &a, &len); },
        [&] { return NetConnect(3, &a, len); },
        [&] { return NetSelect(0, &set, nullptr, nullptr, &zero); },
        [&] { return NetGetSockOpt(3, ws::kSolSocket, ws::kSoType, reinterpret_cast<char*>(&v), &len); },
        [&] { return NetSetSockOpt(3, ws::kSolSocket, ws::kSoReuseAddr, reinterpret_cast<char*>(&v), 4); },
        [&] { return NetGetPeerName(3, &a, &len); },
        [&] { return NetGetSockName(3, &a, &len); },
        [&] { return NetGetHostName(buf, sizeof buf); },
        [] { return static_cast<int>(NetInetAddr("10.0.0.1")); },
        [] { return NetLastError(); },
        [&] { return NetSendAll(3, "x", 1, 0); },
        [&] { return NetRecv(3, buf, sizeof buf, 0); },
        [&] { return NetRecvFrom(3, buf, sizeof buf, 0, &a, &len); },
        [&] { return NetSendTo(3, "x", 1, 0, &a, len); },
        [&] { return NetConnectTimeout(3, &a, len, &zero); },
        [] { return NetLookupService("tcp", 0, nullptr, nullptr, nullptr, nullptr); },
        [&] { return NetMakeSocketAddress("0.0.0.0", 2, 80, &a); },
    };
    for (size_t i = 0; i < sizeof calls / sizeof calls[0]; ++i)
        EXPECT_EQ(calls[i](), -1) << "call " << i;
    // Calls that return a pointer report the closed guard as null, and the local address as 0.
    EXPECT_EQ(NetAddressToText(0x0100007Fu, buf, sizeof buf), nullptr);
    EXPECT_EQ(NetGetHostByName("localhost", &host), nullptr);
    EXPECT_EQ(NetGetHostByAddr("\x7f\0\0\x01", 4, 2, &host), nullptr);
    EXPECT_EQ(NetGetServByName("smtp", "tcp", &serv), nullptr);
    EXPECT_EQ(NetGetServByPort(NetHtons(25), "tcp", &serv), nullptr);
    EXPECT_EQ(NetGetProtoByName("udp", &proto), nullptr);
    EXPECT_EQ(NetGetProtoByNumber(17, &proto), nullptr);
    EXPECT_EQ(NetInterfaceList(), nullptr);
    EXPECT_EQ(NetPrimaryLocalAddress(), 0u);
}

TEST(NetFdSets, AddRemoveAndTest)
{
    NetFdSet set;
    NetFdZero(&set);
    NetFdAdd(-1, &set);
    EXPECT_EQ(set.count, 0u);
    // Duplicates are kept, so adding 5, 6, 5, 7 makes four entries.
    for (int s : {5, 6, 5, 7})
        NetFdAdd(s, &set);
    EXPECT_EQ(set.count, 4u);
    // Only the first 5 goes and the rest move down in order, leaving 6, 5, 7.
    EXPECT_EQ(NetFdRemove(5, &set), 0);
    ASSERT_EQ(set.count, 3u);
    EXPECT_EQ(set.fds[0], 6);
    EXPECT_EQ(set.fds[1], 5);
    EXPECT_EQ(set.fds[2], 7);
    // Removing a handle that is not in the set is no error and changes nothing.
    EXPECT_EQ(NetFdRemove(9, &set), 0);
    EXPECT_EQ(set.count, 3u);
    EXPECT_TRUE(NetFdIsSet(7, &set));
    EXPECT_FALSE(NetFdIsSet(9, &set));
    NetFdZero(&set);
    // The set holds 64 handles, so 0 to 63 are kept and 64 to 69 are dropped without a report.
    for (int s = 0; s < 70; ++s)
        NetFdAdd(s, &set);
    EXPECT_EQ(set.count, 64u);
    EXPECT_FALSE(NetFdIsSet(64, &set));
}

TEST(NetBits, CountLowOneBits)
{
    // Counting starts at the lowest bit and stops at the first zero: 2 is binary 10 and gives 0,
    // and 0xFFFF7FFF has bit 15 clear and gives 15 despite the ones above it.
    const struct { uint32_t v; int n; } cases[] = {
        {0, 0}, {1, 1}, {2, 0}, {0xFF, 8}, {0x0000FFFF, 16}, {0xFFFF7FFF, 15}, {0xFFFFFFFF, 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CountLowOneBits(c.v), c.n) << std::hex << c.v;
}

// Network order puts the most significant byte first, and back again.
TEST(NetBits, ByteOrder)
{
    // Copies the value as it lies in memory, so the expected order is the same on any host.
    const auto bytes = [](const void* p, size_t n) {
        const unsigned char* b = static_cast<const unsigned char*>(p);
        return std::vector<unsigned char>(b, b + n);
    };
    const uint16_t s = NetHtons(0x1234);
    const uint32_t l = NetHtonl(0x0A0B0C0Du);
    EXPECT_EQ(bytes(&s, 2), (std::vector<unsigned char>{0x12, 0x34}));
    EXPECT_EQ(bytes(&l, 4), (std::vector<unsigned char>{0x0A, 0x0B, 0x0C, 0x0D}));
    EXPECT_EQ(NetNtohs(s), 0x1234);
    EXPECT_EQ(NetNtohl(l), 0x0A0B0C0Du);
}

} // namespace
