/*
 * Checks the string-keyed hash tables: how each one counts the length of a C-string key, and how
 * the string tables own their values. The parameterized suite builds every variant with one key
 * and inspects it through the common CcHashTable base. The key length matters because raw lookups
 * compare by bytes and length, so a key stored with its NUL is not found without it. The later
 * tests cover inserting, replacing, removing and the error status.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "cclockedobjecthashtable.h"
#include "ccnocasestringhashtable.h"
#include "ccstringhashtable.h"

// How each table stores the C-string key of one insertion.
struct KeyLengthCase {
    const char* table;
    // Builds the table with its single key already inserted.
    std::function<std::unique_ptr<CcHashTable>()> make;
    const char* bytes;
    int32_t length;
};

class CStringKeyStorage : public ::testing::TestWithParam<KeyLengthCase> {};

TEST_P(CStringKeyStorage, IsCountedWithOrWithoutTheNulByVariant)
{
    std::unique_ptr<CcHashTable> t = GetParam().make();
    ASSERT_EQ(t->Count(), 1);
    CcHashKey key;
    ASSERT_EQ(t->KeysOut(&key, 1, false), CC_OK);
    EXPECT_EQ(key.Length(), GetParam().length);
    EXPECT_EQ(std::memcmp(key.Bytes(), GetParam().bytes, static_cast<size_t>(key.Length())), 0);
    // The raw lookup needs exactly that length.
    EXPECT_NE(t->Find(GetParam().bytes, GetParam().length), nullptr);
    // Probes with the other length, 4 for a key of 3 and 3 for a key of 4. Both are readable,
    // since "abc" takes four bytes with its NUL.
    EXPECT_EQ(t->Find(GetParam().bytes, GetParam().length == 3 ? 4 : 3), nullptr);
    key.Free();
}

namespace {

// The tables that take a raw pointer store its address; static storage keeps it valid for as long
// as they live.
int g_value = 7;

// A case whose table of type T gets one key through insert.
template <class T>
KeyLengthCase Case(const char* table, void (*insert)(T&), const char* bytes, int32_t length)
{
    return KeyLengthCase{table,
                         [insert] {
                             auto t = std::make_unique<T>(7, 0.75f);
                             insert(*t);
                             return std::unique_ptr<CcHashTable>(std::move(t));
                         },
                         bytes, length};
}

} // namespace

// The caseless table is given "ABC" but is expected to hold "abc", so its keys are folded before
// they are stored.
INSTANTIATE_TEST_SUITE_P(
    Variants, CStringKeyStorage,
    ::testing::Values(
        Case<CcHashTable>("CcHashTable", [](CcHashTable& t) { t.Insert(&g_value, "abc"); }, "abc", 3),
        Case<CcStringHashTable>("CcStringHashTable", [](CcStringHashTable& t) { t.Insert("abc", "v"); }, "abc", 4),
        Case<CcNoCaseStringHashTable>("CcNoCaseStringHashTable",
                                      [](CcNoCaseStringHashTable& t) { t.Insert("ABC", "v"); }, "abc", 3),
        Case<CcLockedHashTable>("CcLockedHashTable", [](CcLockedHashTable& t) { t.Insert(&g_value, "abc"); },
                                "abc", 3),
        Case<CcLockedObjectHashTable>("CcLockedObjectHashTable",
                                      [](CcLockedObjectHashTable& t) { t.InsertString("abc", "v"); }, "abc", 4)),
    [](const ::testing::TestParamInfo<KeyLengthCase>& info) { return std::string(info.param.table); });

TEST(CcStringHashTable, OwnsCopiesOfItsValues)
{
    CcStringHashTable t(7, 0.75f);
    char text[] = "value";
    ASSERT_EQ(t.Insert("k", text), CC_OK);
    // Changing the caller's buffer must not show in the table.
    text[0] = 'X';
    ASSERT_NE(t.Find("k"), nullptr);
    EXPECT_NE(t.Find("k"), text);
    EXPECT_STREQ(t.Find("k"), "value");

    // Insert refuses a key that is present and keeps the old value; Set replaces it.
    EXPECT_EQ(t.Insert("k", "other"), CC_ERR_EXISTS);
    EXPECT_STREQ(t.Find("k"), "value");
    EXPECT_EQ(t.Set("k", "new"), CC_OK);
    EXPECT_STREQ(t.Find("k"), "new");
    EXPECT_EQ(t.Set("k", nullptr), CC_ERR_ARGUMENT);
    EXPECT_EQ(t.Insert("", "empty key counts its NUL"), CC_OK);
    EXPECT_STREQ(t.Find(""), "empty key counts its NUL");
    EXPECT_EQ(t.Remove("k"), CC_OK);
    EXPECT_EQ(t.Remove("k"), CC_ERR_NOTFOUND);
    EXPECT_EQ(t.Find("k"), nullptr);
    EXPECT_EQ(t.Insert(nullptr, "v"), CC_ERR_ARGUMENT);
    EXPECT_EQ(t.Insert("long key of more than sixteen bytes", "v"), CC_OK);
    // The rest is released by the destructor; ASan reports any leak.
}

// A null value counts as a failed copy, not as a bad argument. The error sticks to the table, and
// from then on even the key stored earlier is no longer found.
TEST(CcStringHashTable, ANullValueStaysNullAndFailsTheTable)
{
    CcStringHashTable t(7, 0.75f);
    ASSERT_EQ(t.Insert("a", "1"), CC_OK);
    EXPECT_EQ(t.Insert("b", nullptr), CC_ERR_MEMORY);
    EXPECT_EQ(t.GetStatus(), CC_ERR_MEMORY);
    EXPECT_EQ(t.Find("a"), nullptr);
}

TEST(CcNoCaseStringHashTable, KeysIgnoreCase)
{
    CcNoCaseStringHashTable t(7, 0.75f);
    ASSERT_EQ(t.Insert("ABC", "first"), CC_OK);
    EXPECT_STREQ(t.Find("aBc"), "first");
    // The keys fold to the same text, so this is a duplicate.
    EXPECT_EQ(t.Insert("abc", "second"), CC_ERR_EXISTS);
    EXPECT_EQ(t.Set("AbC", "third"), CC_OK);
    EXPECT_STREQ(t.Find("abc"), "third");
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Insert("Section Name Longer Than Sixteen", "long"), CC_OK);
    EXPECT_STREQ(t.Find("SECTION NAME LONGER THAN SIXTEEN"), "long");
    EXPECT_EQ(t.Remove("ABC"), CC_OK);
    EXPECT_EQ(t.Find("abc"), nullptr);

    EXPECT_EQ(t.Insert(nullptr, "v"), CC_ERR_ARGUMENT);
    EXPECT_EQ(t.Insert("", "v"), CC_ERR_ARGUMENT); // no NUL counted: an empty key
    EXPECT_EQ(t.Find(nullptr), nullptr);
    // Refused arguments are reported to the caller but do not stick, unlike the failed copy in the
    // test above.
    EXPECT_EQ(t.GetStatus(), CC_OK);
}
