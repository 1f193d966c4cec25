/*
 * Checks the key helpers a hash table rests on: the hash over raw bytes, equality by length and
 * content, ordering, and the storage of CcHashKey. A key can own its bytes through Copy or refer
 * to the caller's through Lend, and short keys are held inside the object in both cases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cchashkey.h"

TEST(HashBytes, ElfHashOverUnsignedBytes)
{
    struct Case {
        std::string bytes;
        uint32_t hash;
    };
    // Each step shifts the hash left by four bits and adds the byte. For "abc" that gives 0x61,
    // then 0x610 + 0x62 = 0x672, then 0x6720 + 0x63 = 0x6783.
    const Case cases[] = {
        {"", 0u},
        {"a", 0x61u},
        {"abc", 0x6783u},
        {"printf", 0x077905a6u},
        {"exit", 0x6cf04u},
        // Bytes above 0x7F count as unsigned; the top nibble is folded back.
        {std::string(8, '\xff'), 0x10efu},
        {"abcdefghijklmnopqrstuvwxyz", 0x08d1e00au},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HashBytes(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.hash) << c.bytes;
    EXPECT_EQ(HashBytes(nullptr, 3), 0u);
}

TEST(KeysEqual, NeedsEqualLengthAndBytes)
{
    EXPECT_TRUE(KeysEqual("abc", 3, "abc", 3));
    EXPECT_FALSE(KeysEqual("abc", 3, "abc", 4));
    EXPECT_FALSE(KeysEqual("abc", 3, "abd", 3));
    // Embedded NULs are key bytes like any other.
    EXPECT_FALSE(KeysEqual("a\0b", 3, "a\0c", 3));
}

TEST(CcHashKey, ShortKeysInlineAndLongKeysOnTheHeap)
{
    // These sit on both sides of the limit: 15 bytes and a terminating NUL still fit inside the
    // key, 16 bytes do not.
    const std::string k15(15, 'x');
    const std::string k16(16, 'y');

    CcHashKey shortKey;
    ASSERT_EQ(shortKey.Copy(k15.data(), 15), 0);
    EXPECT_TRUE(shortKey.IsInline());
    EXPECT_EQ(shortKey.Length(), 15);
    EXPECT_STREQ(shortKey.Bytes(), k15.c_str());

    CcHashKey longKey;
    ASSERT_EQ(longKey.Copy(k16.data(), 16), 0);
    EXPECT_FALSE(longKey.IsInline());
    EXPECT_NE(longKey.Bytes(), k16.data());
    EXPECT_STREQ(longKey.Bytes(), k16.c_str());
    longKey.Free();
    shortKey.Free();
}

TEST(CcHashKey, LentLongKeyPointsAtTheCallersBytes)
{
    const char text[] = "a key of twenty bytes";
    CcHashKey key;
    key.Lend(text, static_cast<int32_t>(std::strlen(text)));
    // Nothing is copied, so the caller's buffer must outlive the key.
    EXPECT_EQ(key.Bytes(), text);

    CcHashKey shortKey;
    shortKey.Lend(text, 5);
    // The source text goes on after five bytes, so a terminated result shows that a short lent key
    // is copied into the object.
    EXPECT_STREQ(shortKey.Bytes(), "a key");
}

TEST(CompareKeys, StrcmpOfTheBytesAndZeroForNull)
{
    CcHashKey a, b;
    a.Lend("apple", 5);
    b.Lend("banana", 6);
    EXPECT_LT(CompareKeys(&a, &b), 0);
    EXPECT_GT(CompareKeys(&b, &a), 0);
    EXPECT_EQ(CompareKeys(&a, &a), 0);
    EXPECT_EQ(CompareKeys(nullptr, &a), 0);
    EXPECT_EQ(CompareKeys(&a, nullptr), 0);
}
