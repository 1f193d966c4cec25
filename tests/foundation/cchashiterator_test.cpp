/*
 * Checks how hash iterators walk a table through a snapshot of its keys taken at construction. The
 * tests change the table after that point and watch which keys and values still come out.
 * TrackingHashTable's live counter shows whether values are copied, lent or released at the right
 * moment. Later tests cover failed tables, sorted snapshots and a table that holds objects.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cchashiterator.h"
#include "cclockedobjecthashtable.h"
#include "ccsortedhashiterator.h"
#include "ccstring.h"
#include "ccstringhashtable.h"
#include "tracking_hashtable.h"

namespace {

// Steps the iterator until NextKey gives null and builds each string from the reported length, so
// a wrong length shows up as a wrong key. The iterator is left at its end and needs Reset before
// another pass.
std::vector<std::string> DrainKeys(CcHashIterator& it)
{
    std::vector<std::string> keys;
    int32_t length = 0;
    while (const char* bytes = it.NextKey(&length))
        keys.emplace_back(bytes, static_cast<size_t>(length));
    return keys;
}

class FilledTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Inserted out of alphabetical order, so the sorted tests cannot pass on insertion order
        // alone.
        for (int i = 0; i < 3; ++i) {
            int v = names[i][0] - 'a' + 1; // a 1, b 2, c 3
            ASSERT_EQ(table.Insert(&v, names[i]), CC_OK);
        }
    }

    TrackingHashTable table;
    const char* names[3] = {"b", "a", "c"};
};

} // namespace

TEST(CcHashIterator, AnEmptyTableYieldsNullAtOnce)
{
    TrackingHashTable t;
    const int32_t modes[] = {CC_HASH_KEYS, CC_HASH_VALUES, CC_HASH_KEYS | CC_HASH_BORROW};
    for (int32_t flags : modes) {
        CcHashIterator it(&t, flags);
        // An empty table has no snapshot, which shows as -1 and not 0, yet the status stays CC_OK
        // because this is no failure.
        EXPECT_EQ(it.SnapshotSize(), -1);
        EXPECT_EQ(it.Next(), nullptr);
        EXPECT_EQ(it.NextKey(nullptr), nullptr);
        EXPECT_EQ(it.GetStatus(), CC_OK);
    }
}

TEST_F(FilledTable, KeysModeVisitsTheSnapshotOnlyAndResets)
{
    CcHashIterator it(&table, CC_HASH_KEYS);
    int v = 4;
    ASSERT_EQ(table.Insert(&v, "d"), CC_OK); // after the snapshot: never visited
    std::vector<std::string> first = DrainKeys(it);
    // Compared as a set because the visiting order depends on the hash. The size check below
    // catches a key visited twice, which the set would hide.
    EXPECT_EQ(std::set<std::string>(first.begin(), first.end()), (std::set<std::string>{"a", "b", "c"}));
    EXPECT_EQ(first.size(), 3u);

    it.Reset();
    std::vector<std::string> again;
    while (CcHashKey* key = static_cast<CcHashKey*>(it.Next()))
        again.emplace_back(key->Bytes(), static_cast<size_t>(key->Length()));
    EXPECT_EQ(again, first); // stable while the snapshot is unchanged
}

TEST_F(FilledTable, ValuesModeSkipsRemovedKeysAndSeesReplacedValues)
{
    std::multiset<int> seen;
    {
        CcHashIterator it(&table, CC_HASH_VALUES);
        // "b" is already in the snapshot, so the iterator has to look each key up again when it
        // steps and pass over the one that is gone. For the same reason "c" gives 30 and not the
        // old 3.
        ASSERT_EQ(table.Remove("b"), CC_OK);
        int thirty = 30;
        ASSERT_EQ(table.Set(&thirty, "c"), CC_OK);
        while (int* v = static_cast<int*>(it.Next())) {
            EXPECT_NE(v, table.Find("a")); // a copy made by CopyElement
            EXPECT_NE(v, table.Find("c"));
            seen.insert(*v);
            EXPECT_EQ(table.live, table.Count() + 1); // only the current copy is extra
        }
        // The Next that returned null also released the last copy, before the iterator is
        // destroyed. The check after the block shows that the destructor does not release it a
        // second time.
        EXPECT_EQ(table.live, table.Count());
    }
    EXPECT_EQ(seen, (std::multiset<int>{1, 30}));
    EXPECT_EQ(table.live, table.Count());
}

TEST_F(FilledTable, BorrowingLendsTheStoredValues)
{
    std::set<void*> lent;
    {
        CcHashIterator it(&table, CC_HASH_VALUES | CC_HASH_BORROW);
        while (void* v = it.Next())
            lent.insert(v);
        EXPECT_EQ(table.live, 3);
    }
    // Compares addresses, not numbers: the borrowed pointers must be the very ones Find returns.
    // They belong to the table, so live stays at 3 throughout.
    EXPECT_EQ(lent, (std::set<void*>{table.Find("a"), table.Find("b"), table.Find("c")}));
    EXPECT_EQ(table.live, 3);
}

TEST_F(FilledTable, StepsOutsideTheirModeGiveNull)
{
    // With neither the keys nor the values flag set, Next has nothing to yield even though the
    // table is filled.
    CcHashIterator neither(&table, 0);
    EXPECT_EQ(neither.Next(), nullptr);
    CcHashIterator values(&table, CC_HASH_VALUES);
    EXPECT_EQ(values.NextKey(nullptr), nullptr);
    CcHashIterator noTable(nullptr, CC_HASH_KEYS);
    EXPECT_EQ(noTable.Next(), nullptr);
}

TEST(CcHashIterator, AFailedTableGivesAFailedIterator)
{
    CcHashTable t(7, 0.75f);
    int v = 1;
    ASSERT_EQ(t.Insert(&v, "a"), CC_OK);
    // A null value puts a plain table into a lasting error state. The iterator built next takes
    // over that status and yields nothing, although "a" was stored before.
    t.Insert(nullptr, "b");
    CcHashIterator it(&t, CC_HASH_KEYS);
    EXPECT_EQ(it.GetStatus(), CC_ERR_MEMORY);
    EXPECT_EQ(it.Next(), nullptr);
}

TEST(CcHashIterator, CopiedLongKeysOutliveTheirRemoval)
{
    CcStringHashTable t(7, 0.75f);
    const std::string longKey = "a key well beyond the inline sixteen bytes";
    ASSERT_EQ(t.Insert(longKey.c_str(), "v"), CC_OK);
    CcHashIterator it(&t, CC_HASH_KEYS);
    // The key is too long to sit inside the key object, so only a copy owned by the iterator can
    // still be read once the entry is gone.
    ASSERT_EQ(t.Remove(longKey.c_str()), CC_OK);
    int32_t length = 0;
    const char* bytes = it.NextKey(&length);
    ASSERT_NE(bytes, nullptr);
    // This table counts the terminating NUL as part of the key, hence one more than the text
    // length.
    EXPECT_EQ(length, static_cast<int32_t>(longKey.size()) + 1);
    EXPECT_STREQ(bytes, longKey.c_str());
}

namespace {

// Negating CompareKeys turns the ascending order into a descending one.
int Reverse(const CcHashKey* a, const CcHashKey* b)
{
    return -CompareKeys(a, b);
}

} // namespace

TEST_F(FilledTable, SortedIteratorsSortTheSnapshotOnce)
{
    CcSortedStringHashIterator byName(&table, CC_HASH_KEYS);
    EXPECT_EQ(DrainKeys(byName), (std::vector<std::string>{"a", "b", "c"}));
    // A null comparison function falls back to ascending key order.
    CcSortedHashIterator defaulted(&table, CC_HASH_KEYS, nullptr);
    EXPECT_EQ(DrainKeys(defaulted), (std::vector<std::string>{"a", "b", "c"}));
    CcSortedHashIterator reversed(&table, CC_HASH_KEYS | CC_HASH_BORROW, Reverse);
    EXPECT_EQ(DrainKeys(reversed), (std::vector<std::string>{"c", "b", "a"}));

    CcSortedStringHashIterator values(&table, CC_HASH_VALUES);
    std::vector<int> inOrder;
    while (int* v = static_cast<int*>(values.Next()))
        inOrder.push_back(*v);
    // Values come in the order of their keys. Keys a, b and c hold 1, 2 and 3, while insertion
    // order would have given 2, 1, 3.
    EXPECT_EQ(inOrder, (std::vector<int>{1, 2, 3}));
}

TEST(CcHashIterator, ValuesOfAnObjectTableAreLentNotDestroyed)
{
    CcLockedObjectHashTable t(7, 0.75f);
    ASSERT_EQ(t.InsertString("a", "alpha"), CC_OK);
    ASSERT_EQ(t.InsertString("b", "beta"), CC_OK);
    {
        CcHashIterator it(&t, CC_HASH_VALUES);
        std::set<std::string> texts;
        while (CcString* s = static_cast<CcString*>(it.Next()))
            texts.insert(s->GetBuffer());
        // The iterator was made without the borrow flag, yet this table still lends its objects,
        // so the iterator must not free them when it goes out of scope.
        EXPECT_EQ(texts, (std::set<std::string>{"alpha", "beta"}));
    }
    // The stored objects are still alive; the table frees them once.
    ASSERT_TRUE(CcObject::CcObjectIsLive(t.Find("a")));
    EXPECT_STREQ(static_cast<CcString*>(t.Find("a"))->GetBuffer(), "alpha");
}
