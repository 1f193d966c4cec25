#include <gtest/gtest.h>

#include "ccstring.h"

TEST(CcString, DefaultIsEmptyState)
{
    CcString s;
    EXPECT_EQ(s.GetPointer(), nullptr);
    EXPECT_STREQ(s.GetBuffer(), "");
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.Capacity(), 0u);
}
