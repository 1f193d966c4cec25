/*
 * A locked collection is filled from several threads at once, then its ordinary operations and its
 * iterator are checked on a single thread. The elements are integers cast to pointers, so nothing
 * has to be allocated or freed, and an element can be recognised by its value alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <thread>
#include <vector>

#include "cclockedcollection.h"

namespace {

// Elements are small integers carried in the pointer.
void* Item(intptr_t n)
{
    // Zero would become the null pointer, which Next returns at the end, so the tests number their
    // items from 1.
    return reinterpret_cast<void*>(n);
}

TEST(LockedCollection, ConcurrentAppendsAllArrive)
{
    constexpr int kThreads = 4;
    constexpr int kEach = 10000;
    CcLockedCollection list(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&list, t] {
            // Each thread adds its own range: thread 0 adds 1 to 10000 and thread 3 adds 30001 to
            // 40000. No value occurs twice.
            for (int i = 0; i < kEach; ++i)
                list.Append(Item(1 + t * kEach + i));
        });
    for (std::thread& t : threads)
        t.join();
    ASSERT_EQ(list.Count(), kThreads * kEach);
    std::set<intptr_t> seen;
    CcLockedCollectionIterator it(&list);
    while (void* e = it.Next())
        seen.insert(reinterpret_cast<intptr_t>(e));
    // The count alone would miss an element that overwrote another. As a set drops duplicates,
    // 40000 distinct values prove that each append arrived once.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kThreads * kEach));
}

TEST(LockedCollection, OperationsOfTheCollection)
{
    CcLockedCollection list(1);
    list.Append(Item(2));
    list.Prepend(Item(1));
    // An index equal to the count appends. The next insertion at the same index pushes item 4 on
    // to index 3.
    list.InsertAt(2, Item(4));
    list.InsertAt(2, Item(3));
    EXPECT_EQ(list.GetAt(0), Item(1));
    EXPECT_EQ(list.GetAt(3), Item(4));
    EXPECT_EQ(list.RemoveFirst(), CC_OK);
    EXPECT_EQ(list.RemoveLast(), CC_OK);
    // Items 2 and 3 are left at this point, so index 5 is out of range and the list stays
    // unchanged.
    EXPECT_EQ(list.RemoveAt(5), CC_ERR_NOTFOUND);
    EXPECT_EQ(list.Count(), 2);

    CcLockedCollection other(1);
    other = list;
    EXPECT_EQ(other.Count(), 2);
    EXPECT_EQ(other.GetAt(1), Item(3));
    EXPECT_EQ(list.RemoveAll(), CC_OK);
    EXPECT_EQ(list.Count(), 0);
}

TEST(LockedCollection, IteratorResetsAndGivesNullWhenDetached)
{
    CcLockedCollectionIterator detached;
    EXPECT_EQ(detached.Next(), nullptr);
    // Reset must also be harmless on an iterator that has no collection.
    detached.Reset();

    CcLockedCollection list(1);
    list.Append(Item(1));
    list.Append(Item(2));
    CcLockedCollectionIterator it(&list);
    EXPECT_EQ(it.Next(), Item(1));
    EXPECT_EQ(it.Next(), Item(2));
    EXPECT_EQ(it.Next(), nullptr);
    it.Reset();
    EXPECT_EQ(it.Next(), Item(1));
    // One slot: a second iterator finds none.
    CcLockedCollectionIterator second(&list);
    EXPECT_EQ(second.GetStatus(), CC_ERR_NOSLOT);
    EXPECT_EQ(second.Next(), nullptr);
}

} // namespace
