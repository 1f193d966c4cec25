/*
 * Tests an array that stores elements by value in one growing block: how its capacity grows, where
 * inserts land, which indexes are refused and what Swap, Clear and Assign leave behind. Elements
 * go in through InsertAt and come back through GetAt as untyped pointers, which the helpers treat
 * as int. The expected capacities follow from the initial size and growth factor given to the
 * constructor.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ccarray.h"
#include "ccobject.h"

namespace {

std::vector<int> Values(const CcArray& a)
{
    std::vector<int> out;
    for (int32_t i = 0; i < a.Count(); ++i)
        out.push_back(*static_cast<int*>(a.GetAt(i)));
    return out;
}

// A failed ASSERT here leaves only this helper, so the calling test goes on with a shorter array.
void AppendAll(CcArray& a, std::initializer_list<int> values)
{
    for (int v : values)
        ASSERT_EQ(a.InsertAt(a.Count(), &v), CC_OK);
}

struct GrowthCase {
    const char* name;
    int32_t initial;
    float growth;
    std::vector<int32_t> capacities;  // every capacity the block takes, in order
};

class CcArrayGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(CcArrayGrowth, CapacitiesFollowTheSinglePrecisionRule)
{
    const GrowthCase& c = GetParam();
    CcArray a(sizeof(int), c.initial, c.growth);
    std::vector<int32_t> seen;
    int v = 0;
    while (static_cast<int32_t>(seen.size()) < static_cast<int32_t>(c.capacities.size())) {
        ASSERT_EQ(a.InsertAt(a.Count(), &v), CC_OK);
        // Notes a capacity just when it changes; the first insert records the initial one.
        if (seen.empty() || seen.back() != a.Capacity())
            seen.push_back(a.Capacity());
        ++v;
    }
    EXPECT_EQ(seen, c.capacities);
}

void PrintTo(const GrowthCase& c, std::ostream* os)
{
    *os << c.name;
}

// The next capacity is the old one times the factor, cut to an integer, or one more if that does
// not grow: 3 * 1.5 = 4.5 gives 4 and 19 * 1.1 = 20.9 gives 20, but 5 * 1.1 = 5.5 would stay at 5
// and so gives 6.
INSTANTIATE_TEST_SUITE_P(Table, CcArrayGrowth, ::testing::Values(
    GrowthCase{"Doubling", 1, 2.0f, {1, 2, 4, 8, 16, 32}},
    GrowthCase{"HashBuckets", 1, 1.1f, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         22, 24, 26, 28, 30, 33}},
    GrowthCase{"HalfFromThree", 3, 1.5f, {3, 4, 6, 9, 13, 19}},
    GrowthCase{"FactorOneAddsOne", 1, 1.0f, {1, 2, 3, 4}}),
    [](const ::testing::TestParamInfo<GrowthCase>& info) { return std::string(info.param.name); });

TEST(CcArray, InsertShiftsLaterElementsAndAppendsBeyondCount)
{
    CcArray a(sizeof(int), 1, 2.0f);
    AppendAll(a, {1, 2, 3});
    int v = 9;
    EXPECT_EQ(a.InsertAt(1, &v), CC_OK);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 9, 2, 3}));
    v = 7;
    // An index past the end is no error: the element goes to the end, here to index 4, with no
    // gap.
    EXPECT_EQ(a.InsertAt(1000, &v), CC_OK);
    EXPECT_EQ(Values(a), (std::vector<int>{1, 9, 2, 3, 7}));
    EXPECT_EQ(a.InsertAt(-1, &v), CC_ERR_ARGUMENT);
    EXPECT_EQ(a.InsertAt(0, nullptr), CC_ERR_ARGUMENT);
    EXPECT_EQ(a.Count(), 5);
}

TEST(CcArray, ElementsAreCopiedByValueWithTheirSize)
{
    struct Rec { int a; char b[9]; };
    CcArray a(sizeof(Rec), 1, 2.0f);
    Rec r{42, "abcdefgh"};
    ASSERT_EQ(a.InsertAt(0, &r), CC_OK);
    r.a = 0;
    r.b[0] = 'z';
    // Inserting in front moves the first record to index 1, which shows that whole records shift
    // and that the edits to r did not reach the stored copy.
    ASSERT_EQ(a.InsertAt(0, &r), CC_OK);
    const Rec* second = static_cast<const Rec*>(a.GetAt(1));
    EXPECT_EQ(second->a, 42);
    EXPECT_STREQ(second->b, "abcdefgh");
}

TEST(CcArray, GetAtAndRemoveAtRejectIndexesOutsideTheElements)
{
    CcArray empty(sizeof(int), 1, 2.0f);
    EXPECT_EQ(empty.GetAt(0), nullptr);
    EXPECT_EQ(empty.RemoveAt(0), CC_ERR_NOTFOUND);

    CcArray a(sizeof(int), 1, 2.0f);
    AppendAll(a, {1, 2, 3});
    for (int32_t bad : {-1, 3, 4}) {
        EXPECT_EQ(a.GetAt(bad), nullptr) << bad;
        EXPECT_EQ(a.RemoveAt(bad), CC_ERR_NOTFOUND) << bad;
    }
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.RemoveAt(0), CC_OK);
    EXPECT_EQ(Values(a), (std::vector<int>{2, 3}));
    EXPECT_EQ(a.RemoveAt(1), CC_OK);
    EXPECT_EQ(Values(a), (std::vector<int>{2}));
}

TEST(CcArray, SwapChecksBothIndexes)
{
    CcArray empty(sizeof(int), 1, 2.0f);
    EXPECT_EQ(empty.Swap(0, 0), CC_ERR_ARGUMENT);

    CcArray a(sizeof(int), 4, 2.0f);
    AppendAll(a, {1, 2, 3});
    struct { int32_t x, y, rc; } cases[] = {
        {0, 3, CC_ERR_ARGUMENT}, {3, 0, CC_ERR_ARGUMENT}, {-1, 0, CC_ERR_ARGUMENT}, {0, -1, CC_ERR_ARGUMENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(a.Swap(c.x, c.y), c.rc) << c.x << "," << c.y;
    EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.Swap(0, 2), CC_OK);
    EXPECT_EQ(Values(a), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(a.Swap(1, 1), CC_OK);
    EXPECT_EQ(Values(a), (std::vector<int>{3, 2, 1}));
    // One slot was free, so neither the refused nor the successful swaps grew the block.
    EXPECT_EQ(a.Capacity(), 4);
}

TEST(CcArray, SwapOnAFullArrayGrowsTheBlockFirst)
{
    CcArray a(sizeof(int), 2, 2.0f);
    AppendAll(a, {1, 2});
    ASSERT_EQ(a.Capacity(), 2);
    // With no free slot the block grows from 2 to 4 even though the count stays 2, so a pointer
    // from GetAt may not outlive a Swap.
    EXPECT_EQ(a.Swap(0, 1), CC_OK);
    EXPECT_EQ(a.Capacity(), 4);
    EXPECT_EQ(Values(a), (std::vector<int>{2, 1}));
}

TEST(CcArray, ClearKeepsTheBlock)
{
    CcArray a(sizeof(int), 1, 2.0f);
    AppendAll(a, {1, 2, 3, 4, 5});
    ASSERT_EQ(a.Capacity(), 8);
    EXPECT_EQ(a.Clear(), CC_OK);
    EXPECT_EQ(a.Count(), 0);
    EXPECT_EQ(a.GetAt(0), nullptr);
    // Eight elements fit the block kept from before; a ninth would make it grow.
    AppendAll(a, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(a.Capacity(), 8);
}

TEST(CcArray, AssignTakesTheLayoutAndACopyOfTheElements)
{
    CcArray src(sizeof(int), 1, 1.1f);
    AppendAll(src, {1, 2, 3, 4, 5});
    CcArray dst(sizeof(int), 1, 2.0f);
    AppendAll(dst, {9});
    dst.Assign(src);
    EXPECT_EQ(Values(dst), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(dst.Capacity(), src.Capacity());
    EXPECT_NE(dst.GetAt(0), src.GetAt(0));
    // The growth factor came along: 5 * 1.1 gives 5, so one more slot.
    AppendAll(dst, {6});
    // With the old factor of 2.0 the capacity would now be 10.
    EXPECT_EQ(dst.Capacity(), 6);

    // Self-assignment must not release the block before copying from it.
    dst.Assign(dst);
    EXPECT_EQ(Values(dst), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

} // namespace
