/*
 * Checks name and address look-ups against a table of canned answers and a clock the tests move by
 * hand. A look-up passes the switch, the unconfigured-address check and the back-off before it
 * reaches the resolver, and the resolver's counters show whether it got there. The back-off
 * outlives a single test, so the fixture clears it at the end of each one.
 */
#include <gtest/gtest.h>

#include "ccnetlookup.h"
#include "ccnetresolve.h"
#include "ccnetsock.h"
#include "ccnetswitches.h"
#include "tableresolver.h"
#include "netlayer.h"
#include "platnetdb.h"

namespace {

namespace ws = plat::ws;

// A plain global, because the clock is handed over as a function pointer. Its value carries over
// between tests, so tests about waiting set it first.
uint32_t g_now = 1000;
uint32_t Now() { return g_now; }

class NetResolve : public NetStarted {
protected:
    void SetUp() override
    {
        NetStarted::SetUp();
        resolver_.names["box"] = {"box.example", htonl(0x0A000005)};
        resolver_.names["127.0.0.1"] = {"localhost", htonl(0x7F000001)};
        resolver_.names["quiet"] = {"", htonl(0x0A000006)};
        machine_.SetResolver(&resolver_);
        machine_.SetNetClock(&Now);
    }
    void TearDown() override
    {
        // Whatever a test left of the back-off, a plain answer clears it.
        NetSetSwitch(NET_SWITCH_DNS_LOOKUP, 1);
        NetHostEnt h;
        NetResolveName("127.0.0.1", &h, nullptr);
        NetStarted::TearDown();
    }
    // A network failure: starts the back-off.
    void FailOnce()
    {
        resolver_.nameError = ws::kWsaEnetdown;
        NetHostEnt h;
        EXPECT_EQ(NetResolveName("unreachable", &h, nullptr), nullptr);
        // Back to a plain "not found", so that later misses do not start another back-off.
        resolver_.nameError = ws::kWsaHostNotFound;
    }
    bool Resolves(const char* name)
    {
        NetHostEnt h;
        return NetResolveName(name, &h, nullptr) != nullptr;
    }

    // The machine holds a pointer to this, so a test can change the answers between two look-ups.
    TableResolver resolver_;
};

TEST_F(NetResolve, FindsNamesAndRefusesTheUnconfiguredOnes)
{
    NetHostEnt h;
    ASSERT_EQ(NetResolveName("box", &h, nullptr), &h);
    EXPECT_STREQ(h.name, "box.example");
    uint32_t a;
    std::memcpy(&a, h.addrList[0], 4);
    EXPECT_EQ(a, htonl(0x0A000005));

    int asked = resolver_.asked;
    EXPECT_EQ(NetResolveName("0.0.0.0", &h, nullptr), nullptr);
    EXPECT_EQ(NetResolveName("192.0.0.192", &h, nullptr), nullptr);
    uint32_t unconfigured = htonl(0xC00000C0u);
    EXPECT_EQ(NetResolveAddress(reinterpret_cast<char*>(&unconfigured), 4, 2, &h, nullptr), nullptr);
    EXPECT_EQ(resolver_.asked, asked);

    // A record without a name is not found, and no failure.
    EXPECT_EQ(NetResolveName("quiet", &h, nullptr), nullptr);
    EXPECT_EQ(NetLastError(), 0);
    EXPECT_TRUE(Resolves("box"));
}

TEST_F(NetResolve, LookUpWrappersCopyTheRecord)
{
    resolver_.addresses[htonl(0x0A000008)] = "";
    NetHostEnt h = {};
    uint32_t a = htonl(0x0A000008);
    // A stale error is planted so that the 0 below proves the call cleared it.
    NetSetLastError(ws::kWsaEnetdown);
    EXPECT_EQ(NetGetHostByAddr(reinterpret_cast<char*>(&a), 4, 2, &h), nullptr);
    EXPECT_EQ(NetLastError(), 0);
    resolver_.addresses[a] = "eight.example";
    ASSERT_EQ(NetGetHostByAddr(reinterpret_cast<char*>(&a), 4, 2, &h), &h);
    EXPECT_STREQ(h.name, "eight.example");
    EXPECT_EQ(h.length, 4);
    EXPECT_EQ(NetGetHostByName("box", nullptr), nullptr);

    NetServEnt serv;
    ASSERT_EQ(NetGetServByName("smtp", "tcp", &serv), &serv);
    EXPECT_EQ(NetNtohs(static_cast<uint16_t>(serv.port)), 25);
    NetProtoEnt proto;
    ASSERT_EQ(NetGetProtoByNumber(17, &proto), &proto);
    EXPECT_STREQ(proto.name, "udp");
}

TEST_F(NetResolve, OffSwitchAsksNothing)
{
    NetSetSwitch(NET_SWITCH_DNS_LOOKUP, 0);
    EXPECT_FALSE(Resolves("box"));
    EXPECT_FALSE(Resolves("127.0.0.1"));
    EXPECT_EQ(resolver_.asked, 0);
}

TEST_F(NetResolve, DottedNamesNotFoundGoByAddress)
{
    resolver_.addresses[htonl(0x0A000007)] = "seven.example";
    NetHostEnt h;
    ASSERT_NE(NetResolveName("10.0.0.7", &h, nullptr), nullptr);
    EXPECT_STREQ(h.name, "seven.example");
    EXPECT_EQ(resolver_.byAddress, 1);
    EXPECT_FALSE(Resolves("10.0.0.8"));
    EXPECT_FALSE(Resolves("no.dots.but.letters"));
    EXPECT_EQ(resolver_.byAddress, 2);
}

TEST_F(NetResolve, PlainAnswersDoNotStartTheBackOff)
{
    for (int code : {ws::kWsaHostNotFound, ws::kWsaTryAgain, ws::kWsaNoRecovery, ws::kWsaNoData}) {
        resolver_.nameError = code;
        EXPECT_FALSE(Resolves("missing")) << code;
        resolver_.nameError = ws::kWsaHostNotFound;
        // The clock has not moved, so a back-off started by the code above would make this fail.
        EXPECT_TRUE(Resolves("box")) << code;
    }
}

TEST_F(NetResolve, ANetworkFailureStopsLookUpsForSixtySeconds)
{
    g_now = 5000;
    FailOnce();
    int asked = resolver_.asked;
    // 5000 + 59999 = 64999, one millisecond short of the full wait.
    g_now += 59999;
    EXPECT_FALSE(Resolves("box"));
    uint32_t addr = htonl(0x0A000005);
    NetHostEnt h;
    EXPECT_EQ(NetResolveAddress(reinterpret_cast<char*>(&addr), 4, 2, &h, nullptr), nullptr);
    EXPECT_EQ(resolver_.asked, asked);
    // Loopback is still asked, and a plain answer ends the back-off.
    EXPECT_TRUE(Resolves("127.0.0.1"));
    // The clock still stands at 64999, so it was the loopback answer and not the time that ended
    // the wait.
    EXPECT_TRUE(Resolves("box"));
}

TEST_F(NetResolve, TheWaitCountsAcrossTheTickWrap)
{
    // This is 32768 ticks before the wrap, so adding 59999 gives 27231. The unsigned difference is
    // still 59999 and the wait holds; one tick more makes 60000 and ends it.
    g_now = 0xFFFF8000u;
    FailOnce();
    int asked = resolver_.asked;
    g_now += 59999;   // wrapped past 0
    EXPECT_FALSE(Resolves("box"));
    EXPECT_EQ(resolver_.asked, asked);
    g_now += 1;
    EXPECT_TRUE(Resolves("box"));
}

} // namespace
