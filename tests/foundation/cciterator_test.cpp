#include <gtest/gtest.h>

#include <vector>

#include "cccollection.h"
#include "cciterator.h"
#include "ccstringcollection.h"
#include "tracking_collection.h"

namespace {

// A plain collection over a fixed set of ints, with a table of slots.
class IteratorTest : public ::testing::Test {
protected:
    explicit IteratorTest(int32_t slots = 2) : list(slots)
    {
        for (int& v : values)
            list.Append(&v);
    }

    int values[4] = {10, 11, 12, 13};
    CcCollection list;
};

int Step(CcIterator& it)
{
    const int* v = static_cast<const int*>(it.Next());
    return v != nullptr ? *v : -1;
}

TEST_F(IteratorTest, YieldsEachStoredPointerThenNull)
{
    CcIterator it(&list);
    ASSERT_EQ(it.GetStatus(), CC_OK);
    EXPECT_EQ(it.Position(), -1);
    for (int& v : values)
        EXPECT_EQ(it.Next(), &v);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.Next(), nullptr);
    it.Reset();
    EXPECT_EQ(it.Next(), &values[0]);
}

// The iterator stands on 11 (position 1). Only a removal of that element
// moves it back; a removal before it makes it skip one element.
TEST_F(IteratorTest, RemovalAdjustsOnlyAnIteratorOnTheRemovedElement)
{
    struct Case { int32_t removed; int next; };
    const Case cases[] = {{1, 12}, {0, 13}, {2, 13}, {3, 12}};
    for (const Case& c : cases) {
        CcCollection l(1);
        for (int& v : values)
            l.Append(&v);
        CcIterator it(&l);
        Step(it);
        ASSERT_EQ(Step(it), 11);
        ASSERT_EQ(l.RemoveAt(c.removed), CC_OK);
        EXPECT_EQ(Step(it), c.next) << "removed " << c.removed;
    }
}

TEST_F(IteratorTest, RemovingTheFirstElementUnderAnIteratorRestartsIt)
{
    CcIterator it(&list);
    ASSERT_EQ(Step(it), 10);
    ASSERT_EQ(list.RemoveFirst(), CC_OK);
    EXPECT_EQ(it.Position(), -1);
    EXPECT_EQ(Step(it), 11);
}

TEST_F(IteratorTest, ATableOfTwoSlotsRefusesAThirdIterator)
{
    CcIterator a(&list);
    {
        CcIterator b(&list);
        CcIterator c(&list);
        EXPECT_EQ(a.GetStatus(), CC_OK);
        EXPECT_EQ(b.GetStatus(), CC_OK);
        EXPECT_EQ(c.GetStatus(), CC_ERR_NOSLOT);
        EXPECT_FALSE(c.IsAttached());
        EXPECT_EQ(c.Position(), -2);
        EXPECT_EQ(c.Next(), nullptr);
    }
    CcIterator d(&list);
    EXPECT_EQ(d.GetStatus(), CC_OK);
}

TEST(CcIterator, ListsWithoutATableGiveStatus5)
{
    CcCollection plain;
    CcStringCollection strings;
    strings.Add("a");
    for (CcCollection* c : {&plain, static_cast<CcCollection*>(&strings)}) {
        CcIterator it(c);
        EXPECT_EQ(it.GetStatus(), CC_ERR_NOSLOT);
        EXPECT_EQ(it.Next(), nullptr);
    }
    CcIterator none(nullptr);
    EXPECT_EQ(none.GetStatus(), CC_ERR_ARGUMENT);
}

TEST_F(IteratorTest, AttachingElsewhereFreesTheOldSlot)
{
    CcCollection other(1);
    other.Append(&values[3]);
    CcIterator a(&list);
    CcIterator b(&list);
    ASSERT_EQ(b.Attach(&other), CC_OK);
    EXPECT_EQ(b.Next(), &values[3]);
    CcIterator c(&list);
    EXPECT_EQ(c.GetStatus(), CC_OK);
}

TEST_F(IteratorTest, AssignmentTakesTheCollectionAndPosition)
{
    CcIterator a(&list);
    Step(a);
    Step(a);
    CcIterator b;
    b = a;
    EXPECT_EQ(b.GetStatus(), CC_OK);
    EXPECT_EQ(b.Collection(), &list);
    EXPECT_EQ(Step(b), 12);
    EXPECT_EQ(Step(a), 12);

    CcIterator detached;
    CcIterator c;
    c = detached;
    EXPECT_EQ(c.GetStatus(), CC_ERR_ARGUMENT);
    c = a;  // a failed iterator ignores assignment
    EXPECT_FALSE(c.IsAttached());

    b = b;
    EXPECT_EQ(Step(b), 13);
}

// An attached iterator that takes a failed status keeps its slot; its
// destructor must still free the slot, or the table points at a dead
// iterator that the next removal writes through.
TEST_F(IteratorTest, AnIteratorThatFailedWhileAttachedFreesItsSlot)
{
    CcCollection full;
    CcIterator refused(&full);
    ASSERT_EQ(refused.GetStatus(), CC_ERR_NOSLOT);
    {
        CcIterator a(&list);
        CcIterator b(&list);
        b = refused;
        EXPECT_EQ(b.GetStatus(), CC_ERR_NOSLOT);
        EXPECT_EQ(b.Next(), nullptr);
    }
    CcIterator c(&list);
    CcIterator d(&list);
    EXPECT_EQ(c.GetStatus(), CC_OK);
    EXPECT_EQ(d.GetStatus(), CC_OK);
    EXPECT_EQ(list.RemoveAt(0), CC_OK);
}

// Over an owning list each step makes a copy and frees the one before.
TEST(CcIterator, StepsOverAnOwningListReleaseThePreviousCopy)
{
    TrackingCollection list(1);
    for (int v : {1, 2, 3}) {
        ASSERT_EQ(list.Append(&v), CC_OK);
    }
    ASSERT_EQ(list.live, 3);
    {
        CcIterator it(&list);
        std::vector<int> seen;
        while (const int* v = static_cast<const int*>(it.Next())) {
            EXPECT_NE(v, list.GetAt(static_cast<int32_t>(seen.size())));
            seen.push_back(*v);
            EXPECT_EQ(list.live, 4);
        }
        EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(list.live, 3);
        it.Reset();
        it.Next();
        EXPECT_EQ(list.live, 4);
    }
    EXPECT_EQ(list.live, 3);
}

} // namespace
