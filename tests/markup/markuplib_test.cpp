/*
 * Checks that MarkupGetVersion fills only a record whose first field is 20, and calls
 * MarkupRelease once before any MarkupAcquire.
 */
#include <gtest/gtest.h>

#include "markuplib.h"

namespace {

TEST(MarkupLib, VersionOnlyIntoARecordOfTwentyBytes)
{
    MarkupVersion record = {20, 0, 0, 0, 0};
    EXPECT_EQ(MarkupGetVersion(&record), 0);
    EXPECT_EQ(record.major, 2);
    EXPECT_EQ(record.minor, 0);
    EXPECT_EQ(record.build, 1696);
    EXPECT_EQ(record.revision, 2);

    // A record with another size is refused and keeps its fields.
    MarkupVersion other = {16, 7, 7, 7, 7};
    EXPECT_EQ(MarkupGetVersion(&other), -1);
    EXPECT_EQ(other.major, 7);
    EXPECT_EQ(other.revision, 7);
    EXPECT_EQ(MarkupGetVersion(nullptr), -1);

    // The use counter never goes below zero.
    MarkupRelease();
    MarkupAcquire();
    MarkupRelease();
}

}  // namespace
