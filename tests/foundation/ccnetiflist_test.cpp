/*
 * Checks how network interfaces are collected and what is answered from them: which candidates are
 * taken, how raw records are read, and which addresses count as remote, broadcast or network.
 * Tests set the machine's interfaces first and then build the list, since a list that has found an
 * interface does not look again. While none is found, a placeholder entry stands in and each
 * access tries once more. Entries hold addresses in host order, whereas the primary local address
 * comes in network order, hence the mix of HostAddr and inet_addr.
 */
#include <gtest/gtest.h>

#include "ccnetenum.h"
#include "ccnetgateway.h"
#include "ccnetiflist.h"
#include "ccnetsock.h"
#include "netlayer.h"

namespace {

class NetInterfaces : public NetStarted {};

TEST_F(NetInterfaces, CandidateRules)
{
    SetInterfaces({
        Iface("10.1.2.3", "255.0.0.0"),
        Iface("10.9.9.9", "255.0.0.0"),          // same network and broadcast: skipped
        Iface("127.0.0.1", "255.0.0.0"),
        Iface("192.168.7.1", "0.0.0.0"),
        Iface("192.168.7.2", "255.255.255.255"),
        Iface("192.168.7.3", "255.0.255.0"),
        Iface("127.0.0.2", "255.0.0.0"),          // only 127.0.0.1 itself is skipped
        Iface("172.16.0.9", "255.255.0.0"),
    });
    NetInterfaceEntry found[8];
    // The count goes in as the room in the array and comes out as the number of entries filled.
    int32_t count = 8;
    ASSERT_EQ(NetEnumInterfaces(found, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(found[0].address, HostAddr("10.1.2.3"));
    EXPECT_EQ(found[0].netmask, 0xFF000000u);
    EXPECT_EQ(found[0].broadcast, HostAddr("10.255.255.255"));
    EXPECT_EQ(found[0].network, HostAddr("10.0.0.0"));
    EXPECT_EQ(found[1].address, HostAddr("127.0.0.2"));
    EXPECT_EQ(found[2].address, HostAddr("172.16.0.9"));

    count = 2;
    ASSERT_EQ(NetEnumInterfaces(found, &count), 0);
    EXPECT_EQ(count, 2);
    // Without an array the valid candidates are counted, duplicates included.
    count = 0;
    ASSERT_EQ(NetEnumInterfaces(nullptr, &count), 0);
    EXPECT_EQ(count, 4);

    SetInterfaces({Iface("127.0.0.1", "255.0.0.0")});
    count = 8;
    EXPECT_EQ(NetEnumInterfaces(found, &count), -1);
    EXPECT_EQ(count, 0);
}

TEST(NetNetmasks, Validity)
{
    // A valid mask is a run of ones from the top bit followed by at least one zero. 0x7FFFFFFF
    // lacks the top bit and 0xFFFFFF01 has a one after the gap.
    const struct { uint32_t mask; int valid; } cases[] = {
        {0, 0}, {0xFFFFFFFFu, 0}, {0xFF00FF00u, 0}, {0x7FFFFFFFu, 0}, {0xFFFFFF01u, 0},
        {0x80000000u, 1}, {0xFF000000u, 1}, {0xFFFFFFFEu, 1}, {0xFFFFFC00u, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidNetmask(c.mask), c.valid) << std::hex << c.mask;
}

TEST(NetInterfaceRecords, ShortRecordsAndOddCounts)
{
    // Two 52-byte records: address at 8, netmask at 40.
    unsigned char buf[104] = {};
    const uint32_t words[][2] = {{inet_addr("10.0.0.1"), inet_addr("255.255.255.0")},
                                 {inet_addr("10.0.1.1"), inet_addr("255.255.255.0")}};
    for (int i = 0; i < 2; ++i) {
        // The second record starts at 52, so its address lies at 60 and its netmask at 92.
        std::memcpy(buf + 52 * i + 8, &words[i][0], 4);
        std::memcpy(buf + 52 * i + 40, &words[i][1], 4);
    }
    NetInterfaceEntry found[4];
    NetInterfaceCollector collector(found, 4);
    NetReadInterfaceRecords(buf, sizeof buf, collector);
    ASSERT_EQ(collector.Taken(), 2);
    EXPECT_EQ(found[1].address, HostAddr("10.0.1.1"));
    NetInterfaceCollector none(found, 4);
    // 100 bytes are not a whole number of 52-byte records, and then nothing is taken, although the
    // first record would fit.
    NetReadInterfaceRecords(buf, 100, none);
    EXPECT_EQ(none.Taken(), 0);
}

TEST_F(NetInterfaces, PlaceholderUntilAFillFindsAnInterface)
{
    MakeList({Iface("127.0.0.1", "255.0.0.0")});
    CcInterfaceList* list = NetInterfaceList();
    ASSERT_NE(list, nullptr);
    SetInterfaces({Iface("127.0.0.1", "255.0.0.0")});
    // The one entry is the placeholder: address 0 with a mask and broadcast of all ones.
    EXPECT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Address(0), 0u);
    EXPECT_EQ(list->Netmask(0), 0xFFFFFFFFu);
    EXPECT_EQ(list->Broadcast(0), 0xFFFFFFFFu);
    EXPECT_EQ(NetPrimaryLocalAddress(), 0u);

    // The network came up: the next access refills, and the placeholder goes.
    SetInterfaces({Iface("192.168.5.20", "255.255.255.0"), Iface("10.2.0.1", "255.255.0.0")});
    EXPECT_EQ(list->Count(), 2);
    EXPECT_EQ(NetPrimaryLocalAddress(), inet_addr("192.168.5.20"));
    EXPECT_EQ(list->Network(1), HostAddr("10.2.0.0"));
    // Filled once found: later changes are not seen.
    SetInterfaces({Iface("10.3.0.1", "255.0.0.0")});
    EXPECT_EQ(list->Count(), 2);
}

TEST_F(NetInterfaces, AccessorsOutOfRange)
{
    MakeList({Iface("10.1.2.3", "255.0.0.0")});
    CcInterfaceList* list = NetInterfaceList();
    ASSERT_NE(list, nullptr);
    // An index out of range, negative or past the end, gives the placeholder's values: all ones
    // for broadcast and mask, 0 for address and network.
    EXPECT_EQ(list->Broadcast(99), 0xFFFFFFFFu);
    EXPECT_EQ(list->Netmask(-1), 0xFFFFFFFFu);
    EXPECT_EQ(list->Address(-1), 0u);
    EXPECT_EQ(list->Network(1), 0u);
    EXPECT_EQ(list->IsServiceFamilyAvailable("tcp"), 1);
    EXPECT_EQ(list->IsServiceFamilyAvailable("snmpudp"), 1);
    EXPECT_EQ(list->IsServiceFamilyAvailable("ipx"), 0);
    EXPECT_EQ(list->IsServiceFamilyAvailable("gopher"), 0);
    EXPECT_EQ(NetIsServiceAvailable("udp"), 1);
}

TEST_F(NetInterfaces, RemoteAndBroadcastTests)
{
    EXPECT_EQ(NetIsRemoteAddress(HostAddr("10.200.0.1")), 1);   // no list yet
    EXPECT_EQ(NetIsBroadcastOrNetwork(HostAddr("10.255.255.255")), 0);
    MakeList({Iface("10.1.2.3", "255.0.0.0")});
    const struct { const char* addr; int remote; int broadcastOrNetwork; } cases[] = {
        {"10.200.0.1", 0, 0},
        {"11.0.0.1", 1, 0},
        {"10.255.255.255", 0, 1},
        {"10.0.0.0", 0, 1},
        {"192.0.0.192", 0, 0},
        {"0.0.0.0", 1, 1},
        {"255.255.255.255", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetIsRemoteAddress(HostAddr(c.addr)), c.remote) << c.addr;
        EXPECT_EQ(NetIsBroadcastOrNetwork(HostAddr(c.addr)), c.broadcastOrNetwork) << c.addr;
    }
}

TEST_F(NetInterfaces, ThePlaceholderMakesNothingLocal)
{
    MakeList({});
    EXPECT_EQ(NetIsRemoteAddress(HostAddr("10.1.1.1")), 1);
    // Address 0 equals the placeholder's own address and must still count as remote.
    EXPECT_EQ(NetIsRemoteAddress(0), 1);
}

} // namespace

// The route table is read through the MIB-II agent, which this platform does
// not have: with interfaces up, and before the layer starts, there is no
// gateway.
TEST_F(NetInterfaces, NoDefaultGatewayWithoutTheAgent)
{
    MakeList({Iface("192.168.5.20", "255.255.255.0")});
    ASSERT_FALSE(NetSnmpAgentLoaded());
    EXPECT_EQ(NetDefaultGateway(), 0u);
    NetDeleteInterfaceList();
    NetUnloadLibraries();
    // Starts are counted, so cleanup repeats until the count is used up.
    while (NetIsStarted())
        NetCleanup();
    EXPECT_EQ(NetDefaultGateway(), 0u);
}
