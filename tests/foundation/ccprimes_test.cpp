/*
 * Table-driven checks of two prime helpers: one finds the largest prime up to a bound, the other
 * turns a bound and a floor into a bucket count.
 */
#include <gtest/gtest.h>

#include "ccprimes.h"

TEST(LargestPrimeAtMost, Table)
{
    // Inputs below 2 come back unchanged, since no prime lies at or under them.
    const int32_t cases[][2] = {
        {-3, -3}, {0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 3}, {14, 13}, {97, 97}, {100, 97}, {194, 193},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LargestPrimeAtMost(c[0]), c[1]) << c[0];
}

TEST(PrimeBucketCount, GrowthAndCompactionTargets)
{
    struct Case {
        int32_t a, b, expected;
    };
    const Case cases[] = {
        // Growth: PrimeBucketCount(2n, n).
        {2, 1, 2}, {14, 7, 13}, {26, 13, 23}, {46, 23, 43}, {86, 43, 83}, {166, 83, 163}, {194, 97, 193},
        // Compaction: PrimeBucketCount(e/2, e/2) widens the bound until a prime lies above e/2.
        {0, 0, 1}, {5, 5, 7}, {50, 50, 53},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PrimeBucketCount(c.a, c.b), c.expected) << c.a << "," << c.b;
}
