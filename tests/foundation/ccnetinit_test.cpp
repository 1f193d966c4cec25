/*
 * Checks that NetInit brings up the library, switches, interface list and socket entry together,
 * and that the matching NetShutdown takes them down. Starts nest by count, and only the last
 * shutdown stops anything. A start that fails must leave the library's own count as it was. The
 * fixture sets one interface before any start and clears faults, leftover starts and switches
 * afterwards.
 */
#include <gtest/gtest.h>

#include "ccnet.h"
#include "ccprofile.h"
#include "libmachine.h"
#include "netlayer.h"
#include "platnet.h"

namespace {

namespace ws = plat::ws;

class NetInitTest : public LibMachine {
protected:
    void SetUp() override
    {
        LibMachine::SetUp();
        machine.SetInterfaces({Iface("192.168.5.20", "255.255.255.0")});
    }
    void TearDown() override
    {
        plat::SetNetStartupFault(0, 0);
        // A test that broke off may leave several starts open; the loop ends at the first refused
        // shutdown or when none is left.
        while (NetShutdown() == 0 && NetIsStarted()) {
        }
        for (int i = 0; i < NET_SWITCH_COUNT; ++i) {
            NetSwitch which = static_cast<NetSwitch>(i);
            // Parsing a null text gives a switch its default, so settings read from one test's INI
            // file do not reach the next.
            NetSetSwitch(which, NetParseSwitch(which, nullptr));
        }
        LibMachine::TearDown();
    }
    // True while the library runs: its INI cache takes a value.
    bool LibraryRuns()
    {
        return CcIniWriteString("S", "K", "V", "C:\\dist\\probe.ini") == 1;
    }
};

TEST_F(NetInitTest, StartsEverythingAndStopsItAgain)
{
    Put("C:\\dist\\kvvrd.ini", "[Settings]\nDNSLookup=Off\nAllowLargeSubnets=1\n");
    ASSERT_EQ(NetInit(), 0);
    EXPECT_TRUE(LibraryRuns());
    EXPECT_EQ(NetSwitchValue(NET_SWITCH_DNS_LOOKUP), 0);
    EXPECT_EQ(NetSwitchValue(NET_SWITCH_ALLOW_LARGE_SUBNETS), 1);
    // This switch is not in the INI file and shows its default.
    EXPECT_EQ(NetSwitchValue(NET_SWITCH_ALLOW_BROADCASTS), 1);
    ASSERT_NE(NetInterfaceList(), nullptr);
    EXPECT_EQ(NetPrimaryLocalAddress(), inet_addr("192.168.5.20"));
    EXPECT_NE(NetWsaIoctlEntry(), nullptr);
    EXPECT_FALSE(NetSnmpAgentLoaded());

    // The installer's free-port search nests its own start and stop.
    EXPECT_EQ(NetInit(), 0);
    EXPECT_EQ(NetStartCount(), 2);
    EXPECT_EQ(NetShutdown(), 0);
    EXPECT_NE(NetInterfaceList(), nullptr);
    EXPECT_EQ(NetShutdown(), 0);
    EXPECT_FALSE(NetIsStarted());
    EXPECT_EQ(NetInterfaceList(), nullptr);
    EXPECT_EQ(NetWsaIoctlEntry(), nullptr);
    EXPECT_FALSE(LibraryRuns());
    // One shutdown more than there were starts is refused.
    EXPECT_EQ(NetShutdown(), -1);
}

TEST_F(NetInitTest, AFailedStartGivesTheLibraryBack)
{
    // In the first case the socket start itself fails and its code is passed on. In the second it
    // succeeds but grants version 2.2, which NetInit turns down with -1.
    const struct { int fault; uint16_t granted; int rc; } cases[] = {
        {ws::kWsaSysNotReady, 0, ws::kWsaSysNotReady},
        {0, ws::MakeVersion(2, 2), -1},
    };
    for (const auto& c : cases) {
        // main has started the library; the failed NetInit leaves its
        // count as it was, so main's one CcLibTerm stops it.
        ASSERT_EQ(Start(), 1);
        plat::SetNetStartupFault(c.fault, c.granted);
        EXPECT_EQ(NetInit(), c.rc);
        EXPECT_FALSE(NetIsStarted());
        EXPECT_EQ(NetShutdown(), -1);
        EXPECT_TRUE(LibraryRuns());
        Stop();
        EXPECT_FALSE(LibraryRuns()) << c.fault;
    }
    plat::SetNetStartupFault(0, 0);
    // With the fault gone a normal start works, so the failed ones left nothing in its way.
    EXPECT_EQ(NetInit(), 0);
    EXPECT_EQ(NetShutdown(), 0);
}

TEST_F(NetInitTest, WithoutInterfacesThePlaceholderStands)
{
    machine.SetInterfaces({Iface("127.0.0.1", "255.0.0.0")});
    ASSERT_EQ(NetInit(), 0);
    ASSERT_NE(NetInterfaceList(), nullptr);
    EXPECT_EQ(NetInterfaceList()->Count(), 1);
    EXPECT_EQ(NetPrimaryLocalAddress(), 0u);
    EXPECT_EQ(NetShutdown(), 0);
}

} // namespace
