#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

#include "ccnetdnscache.h"

namespace {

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
    EXPECT_EQ(first->backLink, &second->next);
    NetFreeDnsCache();
    EXPECT_EQ(NetDnsCacheCount(), 0);
    NetFreeDnsCache();
}

} // namespace
