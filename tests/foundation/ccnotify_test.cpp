/*
 * Tests subscribing, notifying and unsubscribing by having small callbacks log each run in g_calls
 * and comparing that log with the expected order. The fixture empties the log and creates the
 * registry before a test and destroys it afterwards, because without a registry the calls return
 * 0. The last two tests do without the fixture, one to check those zeros and one to work on the
 * callback list directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ccnotificationregistry.h"
#include "ccnotify.h"
#include "ccstring.h"

namespace {

std::vector<std::string> g_calls;

void First(const CcString& name, intptr_t argument)
{
    g_calls.push_back(std::string("first:") + name.GetBuffer() + ":" + std::to_string(argument));
}

void Second(const CcString& name, intptr_t argument)
{
    g_calls.push_back(std::string("second:") + name.GetBuffer() + ":" + std::to_string(argument));
}

// Subscribes First once, while the list is being called: the locks are
// recursive, and the new callback runs in the same round.
void Subscriber(const CcString& name, intptr_t)
{
    // Static, so it stays true for the rest of the process: another test using this callback in
    // the same run would get no new subscription.
    static bool subscribed = false;
    g_calls.push_back("subscriber");
    if (!subscribed)
        NotificationSubscribe(name, &First);
    subscribed = true;
}

class Notifications : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        ASSERT_EQ(NotificationRegistryCreate(), 1);
    }
    void TearDown() override { NotificationRegistryDestroy(); }
};

TEST_F(Notifications, CallbacksRunInOrderWithNameAndArgument)
{
    ASSERT_EQ(NotificationSubscribe("changed", &First), 1);
    ASSERT_EQ(NotificationSubscribe("changed", &Second), 1);
    ASSERT_EQ(NotificationSubscribe("other", &Second), 1);
    EXPECT_EQ(NotificationNotify("changed", 42), 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"first:changed:42", "second:changed:42"}));
}

TEST_F(Notifications, UnknownNamesCallNothing)
{
    // The 1 says that the registry took the call, not that anyone was listening.
    EXPECT_EQ(NotificationNotify("never", 1), 1);
    EXPECT_EQ(NotificationRegister("quiet"), 1);
    EXPECT_EQ(NotificationRegister("quiet"), 1);
    EXPECT_EQ(NotificationNotify("quiet", 1), 1);
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(Notifications, TwiceSubscribedIsTwiceCalledAndOnceUnsubscribed)
{
    NotificationSubscribe("x", &First);
    NotificationSubscribe("x", &Second);
    // First is now listed twice, on either side of Second; the single unsubscribe below removes
    // both entries.
    NotificationSubscribe("x", &First);
    NotificationNotify("x", 0);
    EXPECT_EQ(g_calls.size(), 3u);
    g_calls.clear();
    EXPECT_EQ(NotificationUnsubscribe("x", &First), 1);
    NotificationNotify("x", 0);
    EXPECT_EQ(g_calls, std::vector<std::string>{"second:x:0"});
}

TEST_F(Notifications, ACallbackMaySubscribeOnItsOwnThread)
{
    NotificationSubscribe("re", &Subscriber);
    NotificationNotify("re", 7);
    NotificationNotify("re", 8);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"subscriber", "first:re:7", "subscriber", "first:re:8"}));
}

TEST(NotificationsStopped, EveryCallGivesZeroWithoutTheRegistry)
{
    // Makes sure that no registry is left, whatever ran before.
    NotificationRegistryDestroy();
    EXPECT_EQ(NotificationRegister("a"), 0);
    EXPECT_EQ(NotificationSubscribe("a", &First), 0);
    EXPECT_EQ(NotificationUnsubscribe("a", &First), 0);
    EXPECT_EQ(NotificationNotify("a", 0), 0);
}

TEST(CallbackList, CopiesHoldTheirOwnElements)
{
    CcCallbackList list;
    list.Append(&First);
    list.Append(&Second);
    CcCallbackList copy(list);
    // The copy was taken before this removal, so it keeps both entries while the list drops to
    // one.
    list.RemoveEvery(&First);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.CallbackAt(0), &First);
    EXPECT_EQ(copy.CallbackAt(1), &Second);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Append(nullptr), CC_ERR_ARGUMENT);
}

} // namespace
