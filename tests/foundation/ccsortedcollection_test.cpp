/*
 * Tests a collection that keeps its elements in the order given by a compare callback.
 * InsertBinary and InsertSorted find the place by comparison, while Append adds at the end without
 * looking, so a test that mixes them has to append in sorted order first. The elements are plain
 * string pointers, which lets the tests tell equal texts apart by address.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ccsortedcollection.h"
#include "ccstringcollection.h"

namespace {

std::vector<std::string> Texts(const CcCollection& c)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < c.Count(); ++i)
        out.push_back(static_cast<const char*>(c.GetAt(i)));
    return out;
}

// The collection takes non-const pointers; the cast is acceptable as long as no test writes
// through them, since literals must not be modified.
char* Text(const char* literal)
{
    return const_cast<char*>(literal);
}

TEST(CcStrCompare, StrcmpOrZeroForNull)
{
    EXPECT_LT(CcStrCompare("a", "b"), 0);
    EXPECT_GT(CcStrCompare("b", "a"), 0);
    EXPECT_EQ(CcStrCompare("a", "a"), 0);
    EXPECT_EQ(CcStrCompare(nullptr, "a"), 0);
    EXPECT_EQ(CcStrCompare("a", nullptr), 0);
    // As unsigned bytes 0xe4 is 228 and z is 122; with signed char the order would be reversed.
    EXPECT_GT(CcStrCompare("\xe4", "z"), 0);  // bytes compare unsigned
}

TEST(CcSortedCollection, InsertBinaryKeepsTheOrder)
{
    struct Case { std::vector<const char*> start, inserted; std::vector<std::string> expected; };
    const Case cases[] = {
        {{"b", "d"}, {"a", "c", "e"}, {"a", "b", "c", "d", "e"}},
        {{}, {"c", "b", "a"}, {"a", "b", "c"}},
        {{}, {"m", "a", "z", "k", "b"}, {"a", "b", "k", "m", "z"}},
        {{"a", "a", "a"}, {"a"}, {"a", "a", "a", "a"}},
    };
    for (const Case& c : cases) {
        CcSortedCollection list(CcStrCompare, 0);
        for (const char* s : c.start)
            ASSERT_EQ(list.Append(Text(s)), CC_OK);
        for (const char* s : c.inserted)
            EXPECT_EQ(list.InsertBinary(Text(s)), CC_OK) << s;
        EXPECT_EQ(Texts(list), c.expected);
    }
}

// An equal element goes before the one the search meets.
TEST(CcSortedCollection, EqualElementGoesBeforeTheOneTheSearchMet)
{
    // Separate arrays give equal texts different addresses, so the checks can tell which b sits
    // where.
    char b1[] = "b", b2[] = "b", d[] = "d", a[] = "a";
    CcSortedCollection list(CcStrCompare, 0);
    ASSERT_EQ(list.Append(a), CC_OK);
    ASSERT_EQ(list.Append(b1), CC_OK);
    ASSERT_EQ(list.Append(d), CC_OK);
    // In a, b, d the search meets b1 at index 1, and b2 takes that index and pushes b1 to 2.
    ASSERT_EQ(list.InsertBinary(b2), CC_OK);
    EXPECT_EQ(list.GetAt(1), b2);
    EXPECT_EQ(list.GetAt(2), b1);

    // In a, b, b, d the search meets the second b (middle = 1 is b, first
    // comparison stops there), so a third b lands at index 1.
    char b3[] = "b";
    ASSERT_EQ(list.InsertBinary(b3), CC_OK);
    EXPECT_EQ(list.GetAt(1), b3);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b", "b", "b", "d"}));
}

// Stores the caller's strings; a copy of "!" fails as an exhausted heap would.
class FailingSorted : public CcSortedCollection {
public:
    FailingSorted() : CcSortedCollection(CcStrCompare, 0) {}
    // InsertSorted stores what this returns, and a null result becomes CC_ERR_MEMORY.
    void* CopyElement(void* element) override
    {
        return std::strcmp(static_cast<const char*>(element), "!") == 0 ? nullptr : element;
    }
};

TEST(CcSortedCollection, InsertSortedRejectsNullAndAFailedStatus)
{
    FailingSorted list;
    // A null element is refused without leaving an error behind: the next insert works.
    EXPECT_EQ(list.InsertSorted(nullptr), CC_ERR_ARGUMENT);
    EXPECT_EQ(list.InsertSorted(Text("b")), CC_OK);
    EXPECT_EQ(list.InsertSorted(Text("a")), CC_OK);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(list.InsertSorted(Text("!")), CC_ERR_MEMORY);
    // The failed copy is a lasting status. It is tested before the argument, which is why even the
    // null below now reports CC_ERR_MEMORY, and the count stays at 2.
    EXPECT_EQ(list.InsertSorted(Text("c")), CC_ERR_MEMORY);
    EXPECT_EQ(list.InsertSorted(nullptr), CC_ERR_MEMORY);
    EXPECT_EQ(list.Count(), 2);
}

int ReverseOrder(const char* a, const char* b)
{
    return -CcStrCompare(a, b);
}

TEST(CcSortedCollection, AssignmentCopiesTheCallback)
{
    CcSortedCollection src(ReverseOrder, 0);
    src.Append(Text("z"));
    CcSortedCollection dst(CcStrCompare, 0);
    dst = src;
    EXPECT_EQ(dst.CompareFunc(), &ReverseOrder);
    // With the copied callback a and then m go behind z in descending order; the callback dst was
    // built with would have put both in front.
    dst.InsertSorted(Text("a"));
    dst.InsertSorted(Text("m"));
    EXPECT_EQ(Texts(dst), (std::vector<std::string>{"z", "m", "a"}));
}

} // namespace
