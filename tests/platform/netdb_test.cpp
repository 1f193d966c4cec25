/*
 * Checks the WinSock-style lookups of hosts, protocols, services and interfaces, and the tick
 * count. TempMachine swaps in a table resolver, a fixed interface list and a fake clock, so most
 * results do not depend on the host; the loopback and host interface tests ask the real system.
 * Lookups return a pointer to a record or null, and the reason for a failure is read from
 * NetLastErrorCode. Interface records are checked as raw bytes at their WinSock offsets.
 */
#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>

#include "platnet.h"
#include "platnetdb.h"
#include "platnetif.h"
#include "tempmachine.h"

namespace {

namespace ws = plat::ws;

// Answers from a few fixed entries. 0 means the record was filled in; another value is a WinSock
// error code, which the lookup must pass on as the last error.
class TableResolver : public plat::NetResolver {
public:
    int ByName(const std::string& name, plat::ResolvedHost& out) override
    {
        lastName = name;
        if (name == "box.example") {
            out.name = "box.example.net";
            // Addresses are in network order: 0x0A000001 is stored as the bytes 0A 00 00 01.
            out.addresses = {htonl(0x0A000001), htonl(0x0A000002)};
            return 0;
        }
        if (name == "nameless") {
            out.hasName = false;
            out.addresses = {htonl(0x0A000003)};
            return 0;
        }
        return ws::kWsaHostNotFound;
    }
    int ByAddress(uint32_t addr, plat::ResolvedHost& out) override
    {
        if (addr != htonl(0x0A000001))
            return ws::kWsaTryAgain;
        out.name = "box.example.net";
        out.addresses = {addr};
        return 0;
    }
    std::string lastName;
};

// memcpy is used because an entry is only a char pointer with no promise of alignment. Entry i
// must exist, as the null that ends the list is not checked.
uint32_t AddressAt(const ws::HostEnt* h, int i)
{
    uint32_t a;
    std::memcpy(&a, h->addrList[i], sizeof a);
    return a;
}

TEST(NetHostLookups, RecordsComeFromTheResolver)
{
    TempMachine m;
    TableResolver r;
    m.SetResolver(&r);
    const ws::HostEnt* h = plat::NetHostByName("box.example");
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->name, "box.example.net");
    // A host without aliases has an empty list, not a null one, so callers may walk it without a
    // check.
    EXPECT_EQ(h->aliases[0], nullptr);
    EXPECT_EQ(h->addrType, ws::kAfInet);
    EXPECT_EQ(h->length, 4);
    EXPECT_EQ(AddressAt(h, 0), htonl(0x0A000001));
    EXPECT_EQ(AddressAt(h, 1), htonl(0x0A000002));
    EXPECT_EQ(h->addrList[2], nullptr);

    h = plat::NetHostByName("nameless");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->name, nullptr);

    // Cleared so that the code read below must come from this lookup.
    plat::NetSetLastErrorCode(0);
    EXPECT_EQ(plat::NetHostByName("unknown"), nullptr);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaHostNotFound);

    uint32_t a = htonl(0x0A000001);
    h = plat::NetHostByAddr(reinterpret_cast<char*>(&a), 4, ws::kAfInet);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->name, "box.example.net");
    a = htonl(0x0A000009);
    EXPECT_EQ(plat::NetHostByAddr(reinterpret_cast<char*>(&a), 4, ws::kAfInet), nullptr);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaTryAgain);
    // The resolver would answer kWsaTryAgain for this address, so the other code shows that the
    // family is checked first.
    EXPECT_EQ(plat::NetHostByAddr(reinterpret_cast<char*>(&a), 4, ws::kAfIpx), nullptr);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEafnosupport);
}

TEST(NetHostLookups, EachThreadKeepsItsOwnRecord)
{
    TempMachine m;
    TableResolver r;
    m.SetResolver(&r);
    const ws::HostEnt* mine = plat::NetHostByName("box.example");
    ASSERT_NE(mine, nullptr);
    // A record shared between threads would now have a null name, as "nameless" has none. The join
    // makes sure the other lookup is done before the first record is looked at again.
    std::thread([] { EXPECT_NE(plat::NetHostByName("nameless"), nullptr); }).join();
    EXPECT_STREQ(mine->name, "box.example.net");
}

TEST(NetHostLookups, TheSystemResolverAnswersForLoopback)
{
    // A numeric address, so no name server is needed.
    const ws::HostEnt* h = plat::NetHostByName("127.0.0.1");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(AddressAt(h, 0), htonl(0x7F000001));
}

TEST(NetHostName, IsTheComputerName)
{
    TempMachine m;
    m.SetComputerName("QUORVBOX");
    char buf[16];
    EXPECT_EQ(plat::NetHostName(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "QUORVBOX");
    // QUORVBOX has 8 characters and needs 9 bytes with its terminator: 8 must fail rather than cut
    // the name, and 9 is just enough.
    EXPECT_EQ(plat::NetHostName(buf, 8), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEfault);
    EXPECT_EQ(plat::NetHostName(buf, 9), 0);
}

TEST(NetDatabases, ProtocolsAndServices)
{
    const ws::ProtoEnt* p = plat::NetProtoByName("udp");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->proto, 17);
    p = plat::NetProtoByNumber(6);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(p->name, "tcp");
    EXPECT_EQ(plat::NetProtoByName("no-such-protocol"), nullptr);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaNoData);

    const ws::ServEnt* s = plat::NetServByName("smtp", "tcp");
    ASSERT_NE(s, nullptr);
    // The port is held in network order; the cast hands ntohs the plain unsigned 16 bits.
    EXPECT_EQ(ntohs(static_cast<uint16_t>(s->port)), 25);
    EXPECT_STREQ(s->proto, "tcp");
    s = plat::NetServByPort(htons(25), "tcp");
    ASSERT_NE(s, nullptr);
    EXPECT_STREQ(s->name, "smtp");
    EXPECT_EQ(plat::NetServByName("no-such-service", nullptr), nullptr);
}

// The clock is a plain function pointer that carries no state, so its value lives in a global.
uint32_t g_ticks = 0;
uint32_t FakeTicks() { return g_ticks; }

TEST(NetTickCount, CanBeReplaced)
{
    TempMachine m;
    uint32_t before = plat::NetTickCount();
    g_ticks = 0xFFFFFFF0u;
    m.SetNetClock(&FakeTicks);
    EXPECT_EQ(plat::NetTickCount(), 0xFFFFFFF0u);
    // Null brings back the real clock.
    m.SetNetClock(nullptr);
    // Unsigned subtraction stays right even if the counter wraps between the two readings.
    EXPECT_LT(plat::NetTickCount() - before, 60000u);
}

uint32_t Word(const unsigned char* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

TEST(NetInterfaces, ListedAsWinSockRecords)
{
    TempMachine m;
    std::vector<plat::NetInterfaceAddress> list;
    for (uint32_t i = 0; i < 25; ++i)
        list.push_back({htonl(0x0A000001 + (i << 8)), htonl(0xFFFFFF00), ws::kIffUp | ws::kIffBroadcast});
    m.SetInterfaces(list);
    int s = plat::SockOpen(ws::kAfInet, ws::kSockDgram, 0);
    ASSERT_GE(s, 0);
    plat::NetLibrary lib = plat::LoadNetLibrary("WS2_32.DLL");
    ASSERT_NE(lib, nullptr);
    auto ioctl = reinterpret_cast<plat::WsaIoctlFn>(plat::NetLibraryEntry(lib, "WSAIoctl"));
    ASSERT_NE(ioctl, nullptr);
    // One record is 76 bytes: 4 of flags, then three 24-byte address fields. Within a field the
    // IPv4 address starts at 4, so the address is at 8, the broadcast address at 32 and the mask
    // at 56.
    unsigned char buf[1520];
    uint32_t bytes = 0;
    ASSERT_EQ(ioctl(s, ws::kSioGetInterfaceList, buf, sizeof buf, buf, sizeof buf, &bytes, nullptr, nullptr), 0);
    // 1520 bytes hold 20 records; the rest are left out.
    EXPECT_EQ(bytes, 20u * 76u);
    EXPECT_EQ(Word(buf + 76 + 8), htonl(0x0A000101));
    // The broadcast address is derived, as the list does not supply it: 0A000101 with the host
    // bits outside FFFFFF00 set gives 0A0001FF.
    EXPECT_EQ(Word(buf + 76 + 32), htonl(0x0A0001FF));
    EXPECT_EQ(Word(buf + 76 + 56), htonl(0xFFFFFF00));
    EXPECT_EQ(Word(buf + 76), ws::kIffUp | ws::kIffBroadcast);

    // One byte short of a single record. A list too long for the buffer is cut, but room for no
    // record at all is an error.
    EXPECT_EQ(ioctl(s, ws::kSioGetInterfaceList, buf, 75, buf, 75, &bytes, nullptr, nullptr), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEfault);
    EXPECT_EQ(ioctl(s, 0x12345678u, buf, 76, buf, 76, &bytes, nullptr, nullptr), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEinval);
    plat::SockClose(s);
    // The code and buffer are valid here, so only the closed socket can be refused.
    EXPECT_EQ(ioctl(s, ws::kSioGetInterfaceList, buf, 76, buf, 76, &bytes, nullptr, nullptr), -1);
    EXPECT_EQ(plat::NetLastErrorCode(), ws::kWsaEnotsock);

    m.SetInterfaces({});
    s = plat::SockOpen(ws::kAfInet, ws::kSockDgram, 0);
    // No interfaces is a success with 0 bytes, distinct from the failures above.
    EXPECT_EQ(ioctl(s, ws::kSioGetInterfaceList, buf, sizeof buf, buf, sizeof buf, &bytes, nullptr, nullptr), 0);
    EXPECT_EQ(bytes, 0u);
    plat::SockClose(s);
    // Freed last, since ioctl was obtained from this library.
    plat::FreeNetLibrary(lib);
}

TEST(NetInterfaces, TheHostListHoldsOnlyLiveIpv4Addresses)
{
    std::vector<plat::NetInterfaceAddress> list;
    // No list is installed, so this reads the real host, which must have its loopback interface
    // up.
    ASSERT_EQ(plat::ListInterfaces(list), 0);
    bool loopback = false;
    for (const auto& i : list) {
        EXPECT_TRUE(i.flags & ws::kIffUp);
        loopback = loopback || i.address == htonl(0x7F000001);
    }
    EXPECT_TRUE(loopback);
}

TEST(NetLibraries, OnlyTheInterfaceListingIsPresent)
{
    for (const char* absent : {"snmpapi.dll", "inetmib1.dll", "icmp.dll", "wsock32.dll"})
        EXPECT_EQ(plat::LoadNetLibrary(absent), nullptr) << absent;
    // Lower case here and upper case in the test above: the library name is matched in both forms.
    plat::NetLibrary lib = plat::LoadNetLibrary("ws2_32.dll");
    EXPECT_EQ(plat::NetLibraryEntry(lib, "WSAIoctlEx"), nullptr);
    // A failed load can be passed straight on: a null library has no entries.
    EXPECT_EQ(plat::NetLibraryEntry(nullptr, "WSAIoctl"), nullptr);
}

} // namespace
