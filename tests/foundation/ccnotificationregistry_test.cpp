/*
 * Checks that the shared notification registry appears with its create call, survives a second
 * create as the same object, and is gone after destroy.
 */
#include <gtest/gtest.h>

#include "ccnotificationregistry.h"

namespace {

TEST(NotificationRegistry, LivesFromCreateToDestroy)
{
    ASSERT_EQ(NotificationRegistry(), nullptr);
    ASSERT_EQ(NotificationRegistryCreate(), 1);
    CcNotificationRegistry* registry = NotificationRegistry();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->BucketCount(), 7);
    EXPECT_FLOAT_EQ(registry->MaxLoad(), 0.75f);
    EXPECT_EQ(registry->Count(), 0);

    EXPECT_EQ(NotificationRegistryCreate(), 1);
    EXPECT_EQ(NotificationRegistry(), registry);

    EXPECT_EQ(NotificationRegistryDestroy(), 1);
    EXPECT_EQ(NotificationRegistry(), nullptr);
    // Destroying with nothing left still reports 1.
    EXPECT_EQ(NotificationRegistryDestroy(), 1);
}

} // namespace
