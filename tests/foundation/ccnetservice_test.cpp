/*
 * Checks the tables and parsers that turn text into socket parameters: service names into family,
 * type, protocol and port, address text into a kind, and address text with a port into a socket
 * address. Most checks are rows of input and expected result run through one loop. The look-up and
 * address-building tests run with the layer started, while the kind and unconfigured checks work
 * without it.
 */
#include <gtest/gtest.h>

#include "ccnetaddress.h"
#include "ccnetservice.h"
#include "ccnetsock.h"
#include "netlayer.h"

namespace {

class NetServices : public NetStarted {};

TEST_F(NetServices, LookUpByNameAndVariant)
{
    // The columns after rc are the expected outputs. Names match in any case, and the variant
    // picks a port where the service has several: printtcp gives 9100 for 0 and 1, 9101 for 2 and
    // 9102 for 3, and refuses 4. For http the variant 7 changes nothing.
    const struct {
        const char* name;
        int variant;
        int rc, family, type, protocol, port;
    } cases[] = {
        {"TCP", 0, 0, 2, 1, 0, 0},
        {"http", 7, 0, 2, 1, 0, 80},
        {"snmpudp", 0, 0, 2, 2, 0, 161},
        {"slp", 0, 0, 2, 2, 17, 427},
        {"ping", 0, 0, 2, 3, 1, 0},
        {"spx2packet", 0, 0, 6, 5, 1257, 0},
        {"yrktcp", 0, 0, 2, 1, 0, 55559},
        {"scanspx", 0, 0, 6, 1, 1256, 16397},
        {"printtcp", 0, 0, 2, 1, 0, 9100},
        {"printtcp", 1, 0, 2, 1, 0, 9100},
        {"printtcp", 2, 0, 2, 1, 0, 9101},
        {"PrintTcp", 3, 0, 2, 1, 0, 9102},
        {"rcfg", 3, 0, 6, 1, 1256, 16428},
        {"scantcp", 2, 0, 2, 1, 0, 9291},
        {"printspx", 2, 0, 6, 1, 1256, 16412},
        // A refused variant still fills the outputs from the row.
        {"printtcp", 4, -1, 2, 1, 0, 0},
        {"scantcp", -1, -1, 2, 1, 0, 0},
    };
    for (const auto& c : cases) {
        // No row expects -9, so an output the call left unwritten shows up.
        int family = -9, type = -9, protocol = -9, port = -9;
        EXPECT_EQ(NetLookupService(c.name, c.variant, &family, &type, &protocol, &port), c.rc)
            << c.name << " " << c.variant;
        EXPECT_EQ(family, c.family) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(protocol, c.protocol) << c.name;
        EXPECT_EQ(port, c.port) << c.name << " " << c.variant;
    }
    int port = -9;
    EXPECT_EQ(NetLookupService("gopher", 0, nullptr, nullptr, nullptr, &port), -1);
    // An unknown name leaves the outputs alone, unlike a refused variant, which sets the port to
    // 0.
    EXPECT_EQ(port, -9);
    EXPECT_EQ(NetLookupService(nullptr, 0, nullptr, nullptr, nullptr, &port), -1);
}

TEST(NetAddressKinds, InTheirOrder)
{
    const struct { const char* text; int kind; } cases[] = {
        {"0080c7123456", 3},
        {"00000001.0080c7123456", 1},
        {"00000001:0080C7123456", 1},
        {"0000000.10080c7123456", 0},
        {"10.0.0.1", 2},
        {"999.1.1.1", 2},
        {"10.0.0", 0},
        {"10.0:0.1", 0},
        {"box.example", 4},
        {"abcdef123456", 3},
        {"1host", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NetAddressKind(c.text), c.kind) << (c.text ? c.text : "(null)");
}

TEST_F(NetServices, SocketAddressesFromText)
{
    NetSockAddr a;
    ASSERT_EQ(NetMakeSocketAddress("0.0.0.0", 2, 8000, &a), 0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&a);
    EXPECT_EQ(a.family, 2);
    // 8000 is 0x1F40, stored high byte first.
    EXPECT_EQ(bytes[2], 0x1F);
    EXPECT_EQ(bytes[3], 0x40);
    for (int i = 4; i < 16; ++i)
        EXPECT_EQ(bytes[i], 0) << i;

    const struct { const char* text; uint32_t host; } ipv4[] = {
        {"255.255.255.255", 0xFFFFFFFFu}, {"127.0.0.1", 0x7F000001u}, {"LocalHost", 0x7F000001u},
        {"10.1.2.3", 0x0A010203u},
    };
    for (const auto& c : ipv4) {
        ASSERT_EQ(NetMakeSocketAddress(c.text, 2, 1, &a), 0) << c.text;
        EXPECT_EQ(NetNtohl(AsIn(a).addr.addr), c.host) << c.text;
    }
    // Its kind is 2, but the range is checked here and 999 does not fit a byte.
    EXPECT_EQ(NetMakeSocketAddress("999.1.1.1", 2, 1, &a), -1);
    EXPECT_EQ(NetMakeSocketAddress(nullptr, 2, 1, &a), -1);

    ASSERT_EQ(NetMakeSocketAddress("0000ABCD.0080c7123456", 6, 0x4455, &a), 0);
    NetSockAddrIpx ipx;
    std::memcpy(&ipx, &a, sizeof ipx);
    EXPECT_EQ(ipx.family, 6);
    const unsigned char network[] = {0x00, 0x00, 0xAB, 0xCD};
    const unsigned char node[] = {0x00, 0x80, 0xC7, 0x12, 0x34, 0x56};
    EXPECT_EQ(std::memcmp(ipx.network, network, 4), 0);
    EXPECT_EQ(std::memcmp(ipx.node, node, 6), 0);
    EXPECT_EQ(NetNtohs(ipx.socket), 0x4455);
    // In turn: a node of ten digits, an X in the network, a g in the node, and no text.
    for (const char* bad : {"0000ABCD.0080c71234", "0000ABCX.0080c7123456", "0000ABCD.0080c712345g", ""})
        EXPECT_EQ(NetMakeSocketAddress(bad, 6, 1, &a), -1) << bad;

    // For a family other than 2 and 6 the text is not parsed and the port 99 is not stored; the
    // call still succeeds.
    ASSERT_EQ(NetMakeSocketAddress("anything", 17, 99, &a), 0);
    EXPECT_EQ(a.family, 17);
    EXPECT_EQ(AsIn(a).port, 0);
}

TEST(NetUnconfigured, ZeroAndTheAutoconfigurationAddress)
{
    EXPECT_EQ(NetIsUnconfiguredAddress(0), 1);
    EXPECT_EQ(NetIsUnconfiguredAddress(htonl(0xC00000C0u)), 1);
    EXPECT_EQ(NetIsUnconfiguredAddress(htonl(0x7F000001u)), 0);
}

} // namespace
