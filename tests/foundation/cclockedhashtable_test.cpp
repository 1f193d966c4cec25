/*
 * Hash tables that several threads may share are tested for ownership, key handling and concurrent
 * use. The object table owns what it is given: it deletes an object on removal, on replacement, on
 * a refused insertion and when the table itself goes away, which a counter of live objects makes
 * visible. Keys are stored with their terminating NUL, so lengths passed in or handed out by the
 * iterators include it. The concurrent test changes and walks one table from two threads and then
 * checks the exact contents.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "cclockedhashiterator.h"
#include "cclockedobjecthashtable.h"
#include "ccstring.h"

namespace {

// Counts live instances, so tests can see the table delete what it owns.
class CountedObject : public CcObject {
public:
    CountedObject() { ++live; }
    ~CountedObject() override { --live; }
    // Atomic, so that the count would stay right even if objects came and went on different
    // threads.
    static std::atomic<int> live;
};

std::atomic<int> CountedObject::live{0};

const char* Text(CcObject* o)
{
    // The cast is unchecked, so this helper may be used only on tables whose objects are all
    // CcString.
    return o != nullptr ? static_cast<CcString*>(o)->GetBuffer() : nullptr;
}

} // namespace

TEST(CcLockedObjectHashTable, StoresNewStringsUnderKeysWithTheirNul)
{
    CcLockedObjectHashTable t(7, 0.75f);
    char text[] = "alpha";
    ASSERT_EQ(t.InsertString("a", text), CC_OK);
    // Changing the source afterwards shows that the table holds its own copy of the text.
    text[0] = 'X';
    EXPECT_STREQ(Text(t.Find("a")), "alpha");
    EXPECT_EQ(t.InsertString("a", "again"), CC_ERR_EXISTS); // the new string is released
    EXPECT_STREQ(Text(t.Find("a")), "alpha");
    EXPECT_EQ(t.SetString("a", "beta"), CC_OK);
    EXPECT_STREQ(Text(t.Find("a")), "beta");
    // A null text is stored as an empty string, whereas a null key is an error.
    EXPECT_EQ(t.InsertString("empty", nullptr), CC_OK);
    EXPECT_STREQ(Text(t.Find("empty")), "");
    EXPECT_EQ(t.InsertString(nullptr, "v"), CC_ERR_ARGUMENT);
    EXPECT_EQ(t.SetString(nullptr, "v"), CC_ERR_ARGUMENT);
    EXPECT_EQ(t.Remove("a"), CC_OK);
    EXPECT_EQ(t.Remove("a"), CC_ERR_NOTFOUND);
    EXPECT_EQ(t.Find("a"), nullptr);
    EXPECT_EQ(t.GetStatus(), CC_OK);
}

TEST(CcLockedObjectHashTable, DeletesItsObjectsOnRemovalReplacementAndDestruction)
{
    {
        CcLockedObjectHashTable t(7, 0.75f);
        // The length 2 covers the letter and its NUL, the same form that the string functions use
        // for their keys.
        ASSERT_EQ(t.Insert(new CountedObject, "a", 2), CC_OK);
        ASSERT_EQ(t.Insert(new CountedObject, "b", 2), CC_OK);
        ASSERT_EQ(t.Insert(new CountedObject, "c", 2), CC_OK);
        EXPECT_EQ(CountedObject::live, 3);
        // The new object is counted and the old one under "a" is deleted, so the total stays at 3.
        EXPECT_EQ(t.Set(new CountedObject, "a", 2), CC_OK);
        EXPECT_EQ(CountedObject::live, 3);
        EXPECT_EQ(t.Remove("b"), CC_OK);
        EXPECT_EQ(CountedObject::live, 2);
        // The table deletes the refused object too. The caller gives up ownership whatever the
        // result and must not delete it again.
        EXPECT_EQ(t.Insert(new CountedObject, "c", 2), CC_ERR_EXISTS);
        EXPECT_EQ(CountedObject::live, 2);
    }
    // Leaving the block destroyed the table together with the two objects it still held.
    EXPECT_EQ(CountedObject::live, 0);
}

TEST(CcLockedHashTable, KeysOutAlwaysCopies)
{
    CcLockedHashTable t(7, 0.75f);
    int v = 1;
    const std::string longKey(24, 'k');
    ASSERT_EQ(t.Insert(&v, longKey.c_str()), CC_OK);
    CcHashKey copied, lent;
    ASSERT_EQ(t.KeysOut(&copied, 1), CC_OK);
    // The qualified call reaches the base version, which can lend the table's own bytes. The
    // locked version has to copy, because another thread could remove the entry while the caller
    // still reads a lent key.
    ASSERT_EQ(t.CcHashTable::KeysOut(&lent, 1, true), CC_OK);
    EXPECT_NE(copied.Bytes(), lent.Bytes());
    EXPECT_STREQ(copied.Bytes(), longKey.c_str());
    // Only the copy belongs to the caller; the lent key still belongs to the table.
    copied.Free();
}

// Two threads change one table while they iterate over it; every step sees
// whole keys and the final contents are exact.
TEST(CcLockedObjectHashTable, SharedByTwoThreads)
{
    CcLockedObjectHashTable t(7, 0.75f);
    const int perThread = 400;
    std::atomic<int> badKeys{0};

    // The prefix keeps the keys of the two threads apart, so every insertion and every removal
    // must succeed whatever the other thread does.
    auto work = [&](char prefix) {
        for (int i = 0; i < perThread; ++i) {
            std::string key = std::string(1, prefix) + "-entry-" + std::to_string(i);
            if (t.InsertString(key.c_str(), key.c_str()) != CC_OK)
                ++badKeys;
            if (i % 2 == 0 && t.Remove(key.c_str()) != CC_OK)
                ++badKeys;
            // The walk runs at every fiftieth step, while the other thread may be adding and
            // removing entries.
            if (i % 50 == 0) {
                CcLockedSortedHashIterator it(&t, CC_HASH_KEYS, nullptr);
                int32_t length = 0;
                while (const char* bytes = it.NextKey(&length)) {
                    // A whole key starts with one of the two prefixes and ends in a NUL that its
                    // length includes; anything else would mean a key was read while it changed.
                    if (length < 2 || bytes[length - 1] != '\0' || (bytes[0] != 'x' && bytes[0] != 'y'))
                        ++badKeys;
                }
            }
        }
    };
    std::thread x(work, 'x');
    std::thread y(work, 'y');
    x.join();
    y.join();

    EXPECT_EQ(badKeys, 0);
    // Each thread inserts 400 keys and removes the 200 with an even number. The two remaining
    // halves add up to 400, the same number as perThread.
    EXPECT_EQ(t.Count(), perThread);
    EXPECT_EQ(t.GetStatus(), CC_OK);
    for (char prefix : {'x', 'y'}) {
        // Only the odd numbers are left.
        for (int i = 1; i < perThread; i += 2) {
            std::string key = std::string(1, prefix) + "-entry-" + std::to_string(i);
            EXPECT_STREQ(Text(t.Find(key.c_str())), key.c_str());
        }
    }
}

TEST(CcLockedHashIterator, WithoutATableYieldsNothing)
{
    CcLockedHashIterator it(nullptr, CC_HASH_KEYS);
    EXPECT_EQ(it.Next(), nullptr);
    EXPECT_EQ(it.NextKey(nullptr), nullptr);
}
