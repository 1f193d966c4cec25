/*
 * Exercises CcHashTable through its growth, lookup, replacement, compaction and assignment, mostly
 * by way of TrackingHashTable, whose live counter tells how many value copies exist. Load is the
 * share of buckets in use, not entries per bucket, and many tests pick keys by their bucket to
 * steer it. Refused arguments only return a code, while a failed value copy marks the table as
 * failed for later calls. Tests that grow, compact or assign therefore also check that each value
 * is still found and that no copy is lost or kept too long.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "cchashtable.h"
#include "ccprimes.h"
#include "tracking_hashtable.h"

namespace {

// Key lengths are int32_t in the table's interface, so the size is narrowed here once.
int32_t Len(const std::string& s)
{
    return static_cast<int32_t>(s.size());
}

// Passing the address of a parameter works because the tracking table stores its own copy of the
// value. No length is given, so a key with an embedded NUL has to go through Insert directly.
int32_t InsertInt(TrackingHashTable& t, const std::string& key, int value)
{
    return t.Insert(&value, key.c_str());
}

} // namespace

TEST(CcHashTable, ANonPositiveBucketCountGivesOneBucket)
{
    CcHashTable zero(0, 0.75f);
    CcHashTable negative(-4, 0.75f);
    EXPECT_EQ(zero.BucketCount(), 1);
    EXPECT_EQ(negative.BucketCount(), 1);
    EXPECT_EQ(zero.GetStatus(), CC_OK);
}

// Bucket counts a table passes through while keys are added, by start count.
struct TableGrowthCase {
    int32_t initial;
    // Begins with the start count, and its last element is where the test stops adding keys. In
    // the listed sequences each count is the largest prime not above twice the one before: 7
    // doubles to 14 and gives 13, 13 doubles to 26 and gives 23.
    std::vector<int32_t> counts;
};

class CcHashTableGrowth : public ::testing::TestWithParam<TableGrowthCase> {};

TEST_P(CcHashTableGrowth, BucketCountsFollowThePrimeSequence)
{
    const TableGrowthCase& c = GetParam();
    TrackingHashTable t(c.initial, 0.75f);
    std::vector<int32_t> seen{t.BucketCount()};
    std::vector<std::string> keys;
    for (int i = 0; t.BucketCount() < c.counts.back(); ++i) {
        // Bounds the loop, so a table that stops growing fails the test instead of hanging it.
        ASSERT_LT(i, 10000);
        keys.push_back("key" + std::to_string(i));
        ASSERT_EQ(InsertInt(t, keys.back(), i), CC_OK);
        // Only changes are recorded, so the list can be compared with the expected sequence as a
        // whole. A skipped or extra step would show up as a difference.
        if (t.BucketCount() != seen.back())
            seen.push_back(t.BucketCount());
        // Growth always brings the load back under the maximum.
        EXPECT_LT(static_cast<float>(t.UsedBuckets()) / static_cast<float>(t.BucketCount()), 0.75f);
    }
    EXPECT_EQ(seen, c.counts);
    // Each growth moves all entries to new buckets, so the count and every value are checked once
    // the last size is reached.
    ASSERT_EQ(t.Count(), static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(t.ValueOf(keys[i].c_str()), static_cast<int>(i)) << keys[i];
}

INSTANTIATE_TEST_SUITE_P(StartCounts, CcHashTableGrowth,
                         ::testing::Values(TableGrowthCase{1, {1, 2, 3, 5, 7, 13, 23, 43, 83, 163}},
                                           TableGrowthCase{7, {7, 13, 23, 43, 83, 163}},
                                           TableGrowthCase{97, {97, 193}}));

TEST(CcHashTable, GrowsWhenTheSixthOfSevenBucketsBecomesUsed)
{
    TrackingHashTable t(7, 0.75f);
    // With one key per bucket, each insert raises the number of used buckets by exactly one.
    std::vector<std::string> distinct = KeysInDistinctBuckets(7, 6);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(InsertInt(t, distinct[static_cast<size_t>(i)], i), CC_OK);
    EXPECT_EQ(t.BucketCount(), 7); // 5/7 is below 0.75
    // Six used buckets of seven is about 0.86, past the maximum of 0.75, so this insert triggers
    // the growth to 13.
    ASSERT_EQ(InsertInt(t, distinct[5], 5), CC_OK);
    EXPECT_EQ(t.BucketCount(), 13);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.ValueOf(distinct[static_cast<size_t>(i)].c_str()), i);
}

// Forty entries in one bucket are a load of 1/7, since only used buckets count. A long chain makes
// lookups slower but never causes a resize.
TEST(CcHashTable, CollisionsAloneNeverGrowIt)
{
    TrackingHashTable t(7, 0.75f);
    for (const std::string& key : KeysInOneBucket(7, 3, 40))
        ASSERT_EQ(InsertInt(t, key, 0), CC_OK);
    EXPECT_EQ(t.Count(), 40);
    EXPECT_EQ(t.UsedBuckets(), 1);
    EXPECT_EQ(t.BucketCount(), 7);
}

TEST(CcHashTable, GrowthThatOverfillsTheNewBucketsGrowsAgainWhileMoving)
{
    // Forty keys share one of 7 buckets but spread over a table of 13.
    TrackingHashTable t(7, 0.75f);
    // All of these land in bucket 3, so the table reaches forty entries while still at seven
    // buckets.
    std::vector<std::string> keys = KeysInOneBucket(7, 3, 40);
    for (const std::string& key : keys)
        ASSERT_EQ(InsertInt(t, key, 1), CC_OK);
    for (const std::string& key : KeysInDistinctBuckets(7, 7)) {
        // The key for bucket 3 is left out, as that bucket is already in use and the key could
        // repeat one of the forty. The fifth of the other keys makes six used buckets and starts
        // the growth.
        if (BucketIndex(key, 7) != 3) {
            keys.push_back(key);
            ASSERT_EQ(InsertInt(t, key, 1), CC_OK);
        }
    }
    // Spread over 13 buckets, the moved keys soon use ten of them, and 10/13 is about 0.77. The
    // table therefore has to grow again before the first move is complete.
    EXPECT_GT(t.BucketCount(), 13);
    EXPECT_LT(static_cast<float>(t.UsedBuckets()) / static_cast<float>(t.BucketCount()), 0.75f);
    EXPECT_EQ(t.Count(), static_cast<int32_t>(keys.size()));
    // Moving entries must neither copy values again nor drop any, even when one growth interrupts
    // another.
    EXPECT_EQ(t.live, t.Count());
    for (const std::string& key : keys)
        EXPECT_EQ(t.ValueOf(key.c_str()), 1) << key;
}

TEST(CcHashTable, RemoveAllKeepsTheBucketsAndForgetsTheirUse)
{
    TrackingHashTable t(7, 0.75f);
    std::vector<std::string> keys = KeysInDistinctBuckets(7, 6);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(InsertInt(t, keys[static_cast<size_t>(i)], i), CC_OK);
    EXPECT_EQ(t.RemoveAll(), CC_OK);
    EXPECT_EQ(t.Count(), 0);
    EXPECT_EQ(t.UsedBuckets(), 0);
    EXPECT_EQ(t.live, 0);
    EXPECT_EQ(t.BucketCount(), 7);
    // Had RemoveAll left the old count of five used buckets in place, this insert would make it
    // six and grow the table to 13.
    ASSERT_EQ(InsertInt(t, keys[5], 5), CC_OK);
    EXPECT_EQ(t.BucketCount(), 7);
}

TEST(CcHashTable, InsertFindRemoveCodes)
{
    TrackingHashTable t;
    ASSERT_EQ(InsertInt(t, "a", 1), CC_OK);
    // Differs from the stored 1, so the later ValueOf check would reveal a refused call that
    // changed the entry anyway.
    int v = 2;
    struct Case {
        const char* what;
        std::function<int32_t()> op;
        int32_t expected;
    };
    // The calls run in order on the same table. Each one is refused, so none of them changes what
    // the next one meets.
    const Case cases[] = {
        {"insert null key", [&] { return t.Insert(&v, nullptr, 1); }, CC_ERR_ARGUMENT},
        {"insert zero length", [&] { return t.Insert(&v, "b", 0); }, CC_ERR_ARGUMENT},
        {"insert existing key", [&] { return t.Insert(&v, "a"); }, CC_ERR_EXISTS},
        {"set null value", [&] { return t.Set(nullptr, "a"); }, CC_ERR_ARGUMENT},
        {"set null key", [&] { return t.Set(&v, nullptr); }, CC_ERR_ARGUMENT},
        {"set zero length", [&] { return t.Set(&v, "a", 0); }, CC_ERR_ARGUMENT},
        {"remove missing key", [&] { return t.Remove("b"); }, CC_ERR_NOTFOUND},
        {"remove null key", [&] { return t.Remove(nullptr); }, CC_ERR_ARGUMENT},
        {"remove zero length", [&] { return t.Remove("a", 0); }, CC_ERR_ARGUMENT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.op(), c.expected) << c.what;

    // None of these is recorded, and the refused insert released its copy.
    EXPECT_EQ(t.GetStatus(), CC_OK);
    EXPECT_EQ(t.ValueOf("a"), 1);
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.live, 1);
    EXPECT_EQ(t.Find(nullptr), nullptr);
    EXPECT_EQ(t.Find("a", 0), nullptr);
    EXPECT_EQ(t.Find("b"), nullptr);
}

TEST(CcHashTable, SetReplacesAndReleasesTheOldValue)
{
    TrackingHashTable t;
    ASSERT_EQ(InsertInt(t, "a", 1), CC_OK);
    int v = 2;
    EXPECT_EQ(t.Set(&v, "a"), CC_OK);
    EXPECT_EQ(t.ValueOf("a"), 2);
    EXPECT_EQ(t.Count(), 1);
    // The copy of the old value must go when the new one takes its place, or two would be alive
    // for a single entry.
    EXPECT_EQ(t.live, 1);
    EXPECT_EQ(t.Set(&v, "b"), CC_OK); // a new key is simply added
    EXPECT_EQ(t.Count(), 2);
    EXPECT_EQ(t.Remove("a"), CC_OK);
    EXPECT_EQ(t.live, 1);
}

TEST(CcHashTable, NullValueFailsAPlainTableForGood)
{
    CcHashTable t(7, 0.75f);
    int v = 1;
    ASSERT_EQ(t.Insert(&v, "a"), CC_OK);
    // A plain table keeps the pointer it is given, and a null one is treated like a failed copy.
    // The table then refuses all further work, even a valid insert.
    EXPECT_EQ(t.Insert(nullptr, "b"), CC_ERR_MEMORY);
    EXPECT_EQ(t.GetStatus(), CC_ERR_MEMORY);
    EXPECT_EQ(t.Insert(&v, "c"), CC_ERR_MEMORY);
    EXPECT_EQ(t.Remove("a"), CC_ERR_MEMORY);
    EXPECT_EQ(t.Compact(), CC_ERR_MEMORY);
    // Entries stored before the failure can no longer be found either, so callers cannot tell a
    // failed table from an empty one without GetStatus.
    EXPECT_EQ(t.Find("a"), nullptr);
}

TEST(CcHashTable, AFailedTableStillReleasesWhatItHolds)
{
    TrackingHashTable t;
    ASSERT_EQ(InsertInt(t, "a", 1), CC_OK);
    ASSERT_EQ(InsertInt(t, std::string(40, 'x'), 2), CC_OK);
    EXPECT_EQ(InsertInt(t, "b", TrackingHashTable::kFailingValue), CC_ERR_MEMORY);
    // Returns the recorded error but still empties the table. Cleanup must not stop at the status
    // check that blocks the other calls, or the two earlier values would leak.
    EXPECT_EQ(t.RemoveAll(), CC_ERR_MEMORY);
    EXPECT_EQ(t.live, 0);
    EXPECT_EQ(t.Count(), 0);
}

TEST(CcHashTable, KeysAreBytesOfExplicitLength)
{
    TrackingHashTable t;
    // The set holds pairs that are easily confused: "ab" with and without a counted NUL, two keys
    // that differ only after a NUL, and lengths of 15 and 16 on both sides of the inline limit.
    const std::string keys[] = {
        "ab", std::string("ab\0", 3), std::string("a\0b", 3), std::string("a\0c", 3),
        std::string(15, 'q'), std::string(16, 'q'), std::string(200, 'q'),
    };
    for (size_t i = 0; i < sizeof(keys) / sizeof(keys[0]); ++i) {
        int v = static_cast<int>(i);
        ASSERT_EQ(t.Insert(&v, keys[i].data(), Len(keys[i])), CC_OK) << i;
    }
    for (size_t i = 0; i < sizeof(keys) / sizeof(keys[0]); ++i) {
        // Looked up by content: a separate buffer with the same bytes.
        std::vector<char> probe(keys[i].begin(), keys[i].end());
        const int* v = static_cast<const int*>(t.Find(probe.data(), Len(keys[i])));
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(*v, static_cast<int>(i));
    }
    // Removing the longest key must leave the 16-byte one alone, although it is a prefix of the
    // removed key.
    EXPECT_EQ(t.Remove(keys[6].data(), Len(keys[6])), CC_OK);
    EXPECT_EQ(t.Find(keys[5].data(), Len(keys[5])) != nullptr, true);
    EXPECT_EQ(t.Find(keys[6].data(), Len(keys[6])), nullptr);
}

TEST(CcHashTable, KeysOutCopiesOrLendsEveryKey)
{
    TrackingHashTable t;
    CcHashKey none[1];
    EXPECT_EQ(t.KeysOut(none, 1, false), CC_ERR_ARGUMENT); // empty table

    const std::string longKey(20, 'L');
    ASSERT_EQ(InsertInt(t, "a", 1), CC_OK);
    ASSERT_EQ(InsertInt(t, "b", 2), CC_OK);
    ASSERT_EQ(InsertInt(t, longKey, 3), CC_OK);

    CcHashKey keys[3];
    EXPECT_EQ(t.KeysOut(nullptr, 3, false), CC_ERR_ARGUMENT);
    // An array smaller than the number of entries is refused outright and not filled in part.
    EXPECT_EQ(t.KeysOut(keys, 2, false), CC_ERR_ARGUMENT);
    EXPECT_EQ(t.KeysOut(keys, 0, false), CC_ERR_ARGUMENT);

    ASSERT_EQ(t.KeysOut(keys, 3, false), CC_OK);
    CcHashKey lent[3];
    ASSERT_EQ(t.KeysOut(lent, 3, true), CC_OK);
    std::set<std::string> got;
    for (int i = 0; i < 3; ++i) {
        got.insert(std::string(keys[i].Bytes(), static_cast<size_t>(keys[i].Length())));
        // Same order both ways; a lent long key is the table's own copy.
        EXPECT_EQ(keys[i].Length(), lent[i].Length());
        EXPECT_STREQ(keys[i].Bytes(), lent[i].Bytes());
        // Only the long key is compared by address, because short keys are stored inside each
        // CcHashKey and differ in address anyway.
        if (keys[i].Length() == Len(longKey)) {
            EXPECT_NE(keys[i].Bytes(), lent[i].Bytes());
            EXPECT_NE(lent[i].Bytes(), longKey.data());
        }
    }
    EXPECT_EQ(got, (std::set<std::string>{"a", "b", longKey}));
    // Only the copied keys are freed. The long lent key still points into the table, which frees
    // that memory itself.
    for (CcHashKey& k : keys)
        k.Free();
    // The refused KeysOut calls above left no mark on the table.
    EXPECT_EQ(t.GetStatus(), CC_OK);
}

TEST(CcHashTable, CompactShrinksToAPrimeAboveHalfTheEntries)
{
    struct Case {
        int entries;
        int32_t buckets;
    };
    // The target is the first prime above half the entries: 10 gives 5 and so 7, 100 gives 50 and
    // so 53. With zero or one entry, half is 0 and one bucket remains.
    const Case cases[] = {{0, 1}, {1, 1}, {10, 7}, {100, 53}};
    for (const Case& c : cases) {
        // The start size is large enough that even 100 entries, at most 100/193 or about 0.52,
        // cannot trigger growth before Compact runs.
        TrackingHashTable t(193, 0.75f);
        for (int i = 0; i < c.entries; ++i)
            ASSERT_EQ(InsertInt(t, "c" + std::to_string(i), i), CC_OK);
        ASSERT_EQ(t.BucketCount(), 193);
        EXPECT_EQ(t.Compact(), CC_OK);
        EXPECT_EQ(t.BucketCount(), c.buckets) << c.entries;
        // The maximum load belongs to the table's settings and has to survive the rebuild.
        EXPECT_EQ(t.MaxLoad(), 0.75f);
        EXPECT_EQ(t.Count(), c.entries);
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ(t.ValueOf(("c" + std::to_string(i)).c_str()), i);
    }
}

TEST(CcHashTable, CompactLeavesAnOverloadedTableAlone)
{
    TrackingHashTable t(193, 0.75f);
    std::vector<std::string> keys;
    for (int i = 0; i < 40; ++i) {
        keys.push_back("c" + std::to_string(i));
        ASSERT_EQ(InsertInt(t, keys.back(), i), CC_OK);
    }
    ASSERT_EQ(t.Compact(), CC_OK);
    // Half of 40 is 20, and the next prime is 23.
    ASSERT_EQ(t.BucketCount(), 23); // re-inserted without growing past the maximum

    // Thin out crowded buckets only: the entries halve, the used buckets stay.
    std::vector<int> perBucket(23, 0);
    for (const std::string& k : keys)
        ++perBucket[static_cast<size_t>(BucketIndex(k, 23))];
    for (const std::string& k : keys) {
        int& n = perBucket[static_cast<size_t>(BucketIndex(k, 23))];
        // A bucket keeps its last key, so the number of used buckets does not change. Removal ends
        // at 30 entries, where half is 15 and a compaction would aim for a size below 23.
        if (n > 1 && t.Count() > 30) {
            ASSERT_EQ(t.Remove(k.c_str()), CC_OK);
            --n;
        }
    }
    // These two checks establish the conflict under test: the load is above the maximum while the
    // entry count alone would call for fewer buckets. The load decides, and Compact returns CC_OK
    // without doing anything.
    ASSERT_GT(static_cast<float>(t.UsedBuckets()) / 23.0f, 0.75f);
    ASSERT_LT(PrimeBucketCount(t.Count() / 2, t.Count() / 2), 23); // a compaction would shrink it
    EXPECT_EQ(t.Compact(), CC_OK);
    EXPECT_EQ(t.BucketCount(), 23);
}

TEST(CcHashTable, AssignCopiesLayoutAndValues)
{
    TrackingHashTable source(13, 0.5f);
    ASSERT_EQ(InsertInt(source, "a", 1), CC_OK);
    ASSERT_EQ(InsertInt(source, std::string(30, 'z'), 2), CC_OK);

    TrackingHashTable target(7, 0.75f);
    ASSERT_EQ(InsertInt(target, "old", 9), CC_OK);
    // The target takes over the bucket count and maximum load of the source, so its own 7 and 0.75
    // are gone afterwards.
    target = source;
    EXPECT_EQ(target.GetStatus(), CC_OK);
    EXPECT_EQ(target.BucketCount(), source.BucketCount());
    EXPECT_EQ(target.MaxLoad(), 0.5f);
    EXPECT_EQ(target.Count(), 2);
    EXPECT_EQ(target.live, 2); // own copies, the old entry released
    EXPECT_EQ(target.ValueOf("old"), -1);
    EXPECT_EQ(target.ValueOf(std::string(30, 'z').c_str()), 2);
    // Different addresses show that the two tables own separate copies, so either can be destroyed
    // first.
    EXPECT_NE(target.Find("a"), source.Find("a"));
}

TEST(CcHashTable, AssignStopsOnAFailedCopyAndTakesOverAFailure)
{
    // Values that the target cannot copy come from a non-owning table.
    CcHashTable plain(7, 0.75f);
    // The plain table stores only the addresses of these two, so it can hold a value that makes
    // the tracking table's copy step fail.
    int ok = 1, failing = TrackingHashTable::kFailingValue;
    ASSERT_EQ(plain.Insert(&ok, "a"), CC_OK);
    ASSERT_EQ(plain.Insert(&failing, "b"), CC_OK);
    TrackingHashTable target;
    EXPECT_EQ(target.Assign(plain), CC_ERR_MEMORY);
    EXPECT_EQ(target.RemoveAll(), CC_ERR_MEMORY);
    // Whatever was copied before the failing value has been released as well, whichever of the two
    // entries came first.
    EXPECT_EQ(target.live, 0);

    CcHashTable failed(7, 0.75f);
    failed.Insert(nullptr, "x");
    TrackingHashTable other;
    ASSERT_EQ(InsertInt(other, "kept", 1), CC_OK);
    EXPECT_EQ(other.Assign(failed), CC_ERR_MEMORY);
    // The source's failure is noticed before the target gives up its own entries, so "kept" is
    // still counted.
    EXPECT_EQ(other.Count(), 1);
}
