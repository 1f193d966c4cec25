/*
 * Checks the cache of name and address look-ups, first as a bare linked list and then through real
 * look-ups. The look-up fixture puts a table in place of the resolver and a settable clock in
 * place of the time, so the number of questions asked shows whether an answer came from the cache.
 * An entry is found by the name asked for, the name it resolved to, or its address. Failures are
 * kept too, until they are 600 seconds old. The cache must be created before use, by hand or
 * through NetInit.
 */
#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "ccnetdnscache.h"
#include "ccnetinit.h"
#include "tableresolver.h"
#include "netlayer.h"
#include "platnettime.h"

namespace {

// Builds an entry from heap blocks, as the cache frees entry and names itself; after the insert
// the test must not free them. calloc leaves the remaining fields zero, and a null name gives an
// entry without a query name, which the free must cope with.
NetDnsCacheEntry* Entry(const char* name)
{
    auto* e = static_cast<NetDnsCacheEntry*>(std::calloc(1, sizeof(NetDnsCacheEntry)));
    e->queryName = name ? strdup(name) : nullptr;
    e->resolvedName = strdup("resolved.example");
    return e;
}

TEST(NetDnsCache, FreeReleasesEveryEntryAndTheMutex)
{
    // Before the mutex exists (NetInit failed early) the free is harmless.
    NetFreeDnsCache();
    ASSERT_EQ(NetCreateDnsCache(), 0);
    NetDnsCacheEntry* first = Entry("a");
    NetDnsCacheEntry* second = Entry(nullptr);
    NetDnsCacheInsert(first);
    NetDnsCacheInsert(second);
    EXPECT_EQ(NetDnsCacheCount(), 2);
    // Newest first, each linked back to where it hangs.
    EXPECT_EQ(second->next, first);
    // backLink holds the address of the pointer that leads to the entry, here the next field of
    // the newer one, so an entry can be unlinked without walking the list.
    EXPECT_EQ(first->backLink, &second->next);
    NetFreeDnsCache();
    EXPECT_EQ(NetDnsCacheCount(), 0);
    NetFreeDnsCache();
}

// Plain globals, because the time override takes a function pointer. The value is not reset
// between tests, so tests should only move it on from where it stands.
int64_t g_seconds = 1000000;
int64_t Seconds() { return g_seconds; }

// Four bytes of an IPv4 address in network order.
struct Address {
    explicit Address(const char* dotted)
    {
        // inet_addr already gives network order, so the bytes are copied as they lie in memory.
        uint32_t a = inet_addr(dotted);
        std::memcpy(bytes, &a, 4);
    }
    Address() {}
    bool operator==(const Address& o) const { return std::memcmp(bytes, o.bytes, 4) == 0; }
    unsigned char bytes[4] = {};
};

class DnsLookup : public NetStarted {
protected:
    void SetUp() override
    {
        NetStarted::SetUp();
        resolver_.names["box"] = {"box.example", inet_addr("10.0.0.5")};
        resolver_.addresses[inet_addr("10.0.0.7")] = "seven.example";
        machine_.SetResolver(&resolver_);
        plat::SetNetTimeOverride(&Seconds);
        ASSERT_EQ(NetCreateDnsCache(), 0);
    }
    void TearDown() override
    {
        NetFreeDnsCache();
        plat::SetNetTimeOverride(nullptr);
        NetStarted::TearDown();
    }
    // The look-up's result, with the name and address it gave.
    int Lookup(const Address* address, const char* name)
    {
        // Both results are cleared first, so that what an earlier look-up left cannot pass for the
        // answer to this one.
        name_[0] = '\0';
        out_ = Address();
        return NetDnsCacheLookup(address ? address->bytes : nullptr, name, name_, sizeof name_,
                                 out_.bytes);
    }

    TableResolver resolver_;
    char name_[64];
    Address out_;
};

TEST_F(DnsLookup, NamesAreAskedOnceAndMatchByEitherName)
{
    ASSERT_EQ(Lookup(nullptr, "box"), 0);
    EXPECT_STREQ(name_, "box.example");
    EXPECT_TRUE(out_ == Address("10.0.0.5"));
    EXPECT_EQ(Lookup(nullptr, "BOX"), 0);
    EXPECT_EQ(Lookup(nullptr, "box.EXAMPLE"), 0);
    const Address resolved = out_;
    // The fourth look-up goes by the address just found and meets the same entry: four look-ups,
    // one question, one entry.
    EXPECT_EQ(Lookup(&resolved, nullptr), 0);
    EXPECT_EQ(resolver_.asked, 1);
    EXPECT_EQ(NetDnsCacheCount(), 1);
}

TEST_F(DnsLookup, AddressesAndDottedNamesGoByAddress)
{
    Address seven("10.0.0.7");
    ASSERT_EQ(Lookup(&seven, nullptr), 0);
    EXPECT_STREQ(name_, "seven.example");
    EXPECT_EQ(Lookup(nullptr, "seven.example"), 0);
    EXPECT_EQ(resolver_.asked, 1);
    // A dotted text shares nothing with the address entry: it is asked anew.
    EXPECT_EQ(Lookup(nullptr, "10.0.0.7"), 0);
    // One question came from the address look-up and one from the dotted text.
    EXPECT_EQ(resolver_.byAddress, 2);
}

TEST_F(DnsLookup, FailuresAreCachedForSixHundredSeconds)
{
    EXPECT_EQ(Lookup(nullptr, "missing"), -1);
    EXPECT_EQ(resolver_.asked, 1);
    // At 599 seconds the failure is still served from the cache; one second more makes 600 and the
    // resolver is asked again.
    g_seconds += 599;
    EXPECT_EQ(Lookup(nullptr, "missing"), -1);
    EXPECT_EQ(resolver_.asked, 1);
    g_seconds += 1;
    EXPECT_EQ(Lookup(nullptr, "missing"), -1);
    EXPECT_EQ(resolver_.asked, 2);
    // The old entry went; only the new one is left.
    EXPECT_EQ(NetDnsCacheCount(), 1);

    // Empty and null names fail at once: the resolver's count stays at 2.
    EXPECT_EQ(Lookup(nullptr, ""), -1);
    EXPECT_EQ(Lookup(nullptr, nullptr), -1);
    EXPECT_EQ(resolver_.asked, 2);
}

TEST_F(DnsLookup, AGivenAddressNeverRewritesAResolvedOne)
{
    ASSERT_EQ(Lookup(nullptr, "box"), 0);
    Address other("10.9.9.9");
    // Matched by name: the cached address stays the one the name resolved to.
    ASSERT_EQ(NetDnsCacheLookup(other.bytes, "box", nullptr, 0, out_.bytes), 0);
    EXPECT_TRUE(out_ == Address("10.0.0.5"));
    EXPECT_EQ(Lookup(nullptr, "box"), 0);
    EXPECT_TRUE(out_ == Address("10.0.0.5"));
}

TEST_F(DnsLookup, ShortNameBuffersAreCut)
{
    // Four bytes hold three characters and the terminator, so box.example is cut to box and the
    // look-up still succeeds.
    char tiny[4];
    ASSERT_EQ(NetDnsCacheLookup(nullptr, "box", tiny, sizeof tiny, nullptr), 0);
    EXPECT_STREQ(tiny, "box");
}

class DnsShutdown : public NetMachine {};

TEST_F(DnsShutdown, NetShutdownFreesTheCache)
{
    TableResolver resolver;
    resolver.names["box"] = {"box.example", inet_addr("10.0.0.5")};
    machine_.SetResolver(&resolver);
    ASSERT_EQ(NetInit(), 0);
    EXPECT_EQ(NetDnsCacheLookup(nullptr, "box", nullptr, 0, nullptr), 0);
    EXPECT_EQ(NetDnsCacheLookup(nullptr, "gone", nullptr, 0, nullptr), -1);
    // The failed look-up takes an entry of its own beside the one for box.
    EXPECT_EQ(NetDnsCacheCount(), 2);
    EXPECT_EQ(NetShutdown(), 0);
    // Every entry freed (the sanitizer build checks no block is left).
    EXPECT_EQ(NetDnsCacheCount(), 0);
}

} // namespace
