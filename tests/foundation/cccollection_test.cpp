/*
 * Exercises a pointer collection in two forms: the plain CcCollection, which keeps the caller's
 * pointers, and TrackingCollection, which stores copies of ints and counts those still alive in
 * its live member. The tests add, replace and remove elements, then compare the contents through
 * Values and the copies through live. They also attach CcIterator objects to see when a collection
 * has a free slot. The status runs through several tests: a failed copy changes it, later calls
 * are refused because of it, and Assign can carry it over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "cccollection.h"
#include "cciterator.h"
#include "tracking_collection.h"

namespace {

// Reads the elements by index up to Count, so a comparison with the result checks order and number
// at once.
std::vector<int> Values(const TrackingCollection& c)
{
    std::vector<int> out;
    for (int32_t i = 0; i < c.Count(); ++i)
        out.push_back(c.Value(i));
    return out;
}

// Each call passes the address of the same loop variable, so the list comes out right only because
// the collection copies the value. A failing ASSERT_EQ leaves this helper only; the calling test
// still goes on.
void AppendAll(TrackingCollection& c, std::initializer_list<int> values)
{
    for (int v : values)
        ASSERT_EQ(c.Append(&v), CC_OK);
}

TEST(CcCollection, PlainCollectionStoresTheCallersPointers)
{
    int a = 1, b = 2;
    // The collection is destroyed before a and b, which live on the stack, so it must not free the
    // pointers it was given.
    CcCollection c;
    EXPECT_EQ(c.Append(&a), CC_OK);
    EXPECT_EQ(c.Prepend(&b), CC_OK);
    EXPECT_EQ(c.GetAt(0), &b);
    EXPECT_EQ(c.GetAt(1), &a);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Length(), 2);
    EXPECT_EQ(c.IteratorSlots(), -1);
}

TEST(CcCollection, InsertAtCodes)
{
    TrackingCollection c;
    AppendAll(c, {1, 2});
    int v = 5;
    EXPECT_EQ(c.InsertAt(-1, &v), CC_ERR_ARGUMENT);
    EXPECT_EQ(c.InsertAt(0, nullptr), CC_ERR_ARGUMENT);
    // A refused argument does not touch the status; if it did, the valid insertion that follows
    // would be refused too.
    EXPECT_EQ(c.GetStatus(), CC_OK);
    EXPECT_EQ(c.InsertAt(1, &v), CC_OK);
    // Reusing v shows that the stored 5 is a copy: it must not turn into 6.
    v = 6;
    // Three elements are stored at this point, so index 99 lies past the end and the value lands
    // at index 3.
    EXPECT_EQ(c.InsertAt(99, &v), CC_OK);
    EXPECT_EQ(Values(c), (std::vector<int>{1, 5, 2, 6}));
    EXPECT_EQ(c.GetAt(-1), nullptr);
    EXPECT_EQ(c.GetAt(4), nullptr);
}

TEST(CcCollection, SetAtReplacesOrAppends)
{
    struct Case { int32_t index; std::vector<int> expected; };
    const Case cases[] = {
        {0, {9, 2, 3}},
        {1, {1, 9, 3}},
        {2, {1, 2, 9}},
        {3, {1, 2, 3, 9}},   // at the count: appends, removes nothing
        {50, {1, 2, 3, 9}},
    };
    for (const Case& k : cases) {
        TrackingCollection c;
        AppendAll(c, {1, 2, 3});
        int v = 9;
        EXPECT_EQ(c.SetAt(k.index, &v), CC_OK) << k.index;
        EXPECT_EQ(Values(c), k.expected) << k.index;
        // Replacing at 0 to 2 leaves three live copies; indices 3 and 50 add one and leave four.
        EXPECT_EQ(c.live, c.Count()) << "replaced element freed, index " << k.index;
    }
}

TEST(CcCollection, RemovalsFreeTheStoredElement)
{
    TrackingCollection c;
    AppendAll(c, {1, 2, 3, 4});
    // With four elements the last valid index is 3, so the count itself is already out of range.
    EXPECT_EQ(c.RemoveAt(4), CC_ERR_NOTFOUND);
    EXPECT_EQ(c.RemoveAt(-1), CC_ERR_NOTFOUND);
    EXPECT_EQ(c.RemoveAt(1), CC_OK);
    EXPECT_EQ(c.RemoveFirst(), CC_OK);
    EXPECT_EQ(Values(c), (std::vector<int>{3, 4}));
    EXPECT_EQ(c.RemoveLast(), CC_OK);
    EXPECT_EQ(Values(c), (std::vector<int>{3}));
    EXPECT_EQ(c.live, 1);
    EXPECT_EQ(c.RemoveAll(), CC_OK);
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.live, 0);
    EXPECT_EQ(c.RemoveFirst(), CC_ERR_NOTFOUND);
    EXPECT_EQ(c.RemoveLast(), CC_ERR_NOTFOUND);
}

// A failed copy makes the status sticky; nothing changes after that, and
// the destructor still frees what was stored (checked by the leak checker).
TEST(CcCollection, FailedCopyMakesTheStatusSticky)
{
    // One iterator slot is provided, so the iterator's failure further down comes from the status
    // and not from a lack of slots.
    TrackingCollection c(1);
    AppendAll(c, {1, 2});
    int bad = TrackingCollection::kFailingValue;
    EXPECT_EQ(c.Append(&bad), CC_ERR_MEMORY);
    EXPECT_EQ(c.GetStatus(), CC_ERR_MEMORY);

    int v = 3;
    EXPECT_EQ(c.Append(&v), CC_ERR_MEMORY);
    // On a sound collection index -1 gives CC_ERR_ARGUMENT; here the sticky status takes
    // precedence.
    EXPECT_EQ(c.InsertAt(-1, &v), CC_ERR_MEMORY);
    EXPECT_EQ(c.SetAt(0, &v), CC_ERR_MEMORY);
    // Removals answer CC_ERR_NOTFOUND instead of the sticky status, although two elements are
    // still stored.
    EXPECT_EQ(c.RemoveAt(0), CC_ERR_NOTFOUND);
    EXPECT_EQ(c.RemoveAll(), CC_ERR_NOTFOUND);
    EXPECT_EQ(c.GetAt(0), nullptr);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.live, 2);

    CcIterator it(&c);
    EXPECT_EQ(it.GetStatus(), CC_ERR_MEMORY);
    EXPECT_FALSE(it.IsAttached());
}

TEST(CcCollection, IteratorTableIsAllocatedOnlyForAPositiveSize)
{
    for (int32_t slots : {-1, 0, 1, 3}) {
        CcCollection c(slots);
        EXPECT_EQ(c.GetStatus(), CC_OK);
        EXPECT_EQ(c.IteratorSlots(), slots);
        CcIterator it(&c);
        // A collection without a table is sound in itself; only the iterator that finds no slot
        // fails.
        EXPECT_EQ(it.GetStatus(), slots > 0 ? CC_OK : CC_ERR_NOSLOT) << slots;
    }
}

TEST(CcCollection, AssignMakesADeepCopyWithTheOthersTable)
{
    TrackingCollection src(2);
    AppendAll(src, {1, 2, 3});
    TrackingCollection dst;
    AppendAll(dst, {7, 8});
    dst = src;
    EXPECT_EQ(Values(dst), (std::vector<int>{1, 2, 3}));
    EXPECT_NE(dst.GetAt(0), src.GetAt(0));
    EXPECT_EQ(dst.live, 3);
    EXPECT_EQ(dst.IteratorSlots(), 2);
    // dst began without a table and took over the size 2 from src, so the third iterator is the
    // first to find no slot.
    CcIterator a(&dst), b(&dst), c(&dst);
    EXPECT_EQ(a.GetStatus(), CC_OK);
    EXPECT_EQ(b.GetStatus(), CC_OK);
    EXPECT_EQ(c.GetStatus(), CC_ERR_NOSLOT);

    TrackingCollection none;
    AppendAll(none, {4});
    TrackingCollection withTable(2);
    // The other direction: a source without a table takes the target's two slots away.
    withTable.Assign(none);
    EXPECT_EQ(withTable.IteratorSlots(), -1);
    EXPECT_EQ(Values(withTable), (std::vector<int>{4}));

    // Assigning to itself must keep the 4, which would be lost if the elements were cleared before
    // being copied.
    withTable.Assign(withTable);
    EXPECT_EQ(Values(withTable), (std::vector<int>{4}));
}

TEST(CcCollection, AssignBetweenFailedAndSoundTakesOnlyTheOthersStatus)
{
    TrackingCollection failed;
    AppendAll(failed, {1});
    int bad = TrackingCollection::kFailingValue;
    ASSERT_EQ(failed.Append(&bad), CC_ERR_MEMORY);

    TrackingCollection good;
    AppendAll(good, {5, 6});
    good.Assign(failed);
    EXPECT_EQ(good.GetStatus(), CC_ERR_MEMORY);
    EXPECT_EQ(good.Count(), 2);

    TrackingCollection source;
    AppendAll(source, {9});
    // The sound status clears the failure, but the 9 is not copied: the old element 1 stays.
    failed.Assign(source);
    EXPECT_EQ(failed.GetStatus(), CC_OK);
    EXPECT_EQ(Values(failed), (std::vector<int>{1}));
}

} // namespace
