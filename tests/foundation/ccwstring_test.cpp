/*
 * Checks the 16-bit string class: its empty state, growth, conversion to and from UTF-8, editing
 * and number parsing. Lengths and capacities count 16-bit units, not bytes. A string may have no
 * buffer at all, and several tests pin down how that state differs from holding an empty text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ccstring.h"
#include "ccwstring.h"

TEST(CcWString, EmptyStateAndCopies)
{
    CcWString w;
    EXPECT_EQ(w.GetPointer(), nullptr);
    EXPECT_EQ(w.Length(), 0u);
    // Copying a string without a buffer yields an allocated empty text, while building from null
    // leaves the pointer null.
    CcWString copy(w);
    ASSERT_NE(copy.GetPointer(), nullptr);
    EXPECT_EQ(copy.GetPointer()[0], u'\0');
    EXPECT_EQ(CcWString(nullptr).GetPointer(), nullptr);
    copy = nullptr;
    EXPECT_EQ(copy.GetPointer(), nullptr);
    EXPECT_EQ(CcWString(CcString()).GetPointer(), nullptr);
}

TEST(CcWString, CapacityRuleCountsUnits)
{
    CcWString w;
    ASSERT_EQ(w.Reserve(14), 0);
    EXPECT_EQ(w.Capacity(), 16u);
    ASSERT_EQ(w.Reserve(15), 0);  // 16 units hold 15 and the terminator
    EXPECT_EQ(w.Capacity(), 16u);
    ASSERT_EQ(w.Reserve(16), 0);
    EXPECT_EQ(w.Capacity(), 32u);
    // Growth from nothing is stricter than a check of existing room: 15 units and a terminator
    // would fit in 16, yet a new string gets 32, while the 16 already held above were enough.
    CcWString fresh;
    ASSERT_EQ(fresh.Reserve(15), 0);
    EXPECT_EQ(fresh.Capacity(), 32u);
    // The terminator would overflow the count, so the call fails and the old buffer stays.
    EXPECT_EQ(w.Reserve(UINT32_MAX), -1);
    EXPECT_EQ(w.Capacity(), 32u);
}

TEST(CcWString, AsSourceOfCcString)
{
    const char16_t text[] = u"h\u00e9\u20ac!";
    CcString s(text);
    EXPECT_STREQ(s.GetBuffer(), "h\xC3\xA9\xE2\x82\xAC!");
    // One byte for 'h', two for U+00E9, three for U+20AC and one for '!' make 7, against 4 units
    // in the wide form.
    EXPECT_EQ(s.Length(), 7u);

    CcWString w("h\xC3\xA9\xE2\x82\xAC!");
    EXPECT_EQ(w.Length(), 4u);
    EXPECT_EQ(w.Compare(text), 0);
    CcString fromWide(w);
    EXPECT_STREQ(fromWide.GetBuffer(), s.GetBuffer());
    s = CcWString();
    EXPECT_EQ(s.GetPointer(), nullptr);
    s = text;
    EXPECT_EQ(s.Length(), 7u);
    s = static_cast<const char16_t*>(nullptr);
    EXPECT_EQ(s.GetPointer(), nullptr);

    CcWString back(fromWide);
    EXPECT_EQ(back.Compare(text), 0);
}

TEST(CcWString, InvalidUtf8KeepsWhatConvertedBeforeIt)
{
    CcWString w;
    // The four-byte sequence would need two UTF-16 units and is refused, but "ab" before it is
    // kept despite the error.
    EXPECT_EQ(w.AssignUtf8("ab\xF0\x9F\x98\x80"), -1);
    EXPECT_EQ(w.Length(), 2u);
    EXPECT_EQ(w.Compare(u"ab"), 0);
    EXPECT_EQ(w.AssignUtf8(nullptr), 0);
    EXPECT_EQ(w.GetPointer(), nullptr);
}

TEST(CcWString, Members)
{
    CcWString w(u"  wide text \t");
    ASSERT_EQ(w.TrimRight(), 0);
    ASSERT_EQ(w.TrimLeft(), 0);
    EXPECT_EQ(w.Compare(u"wide text"), 0);
    EXPECT_LT(w.Compare(u"wide texu"), 0);
    EXPECT_GT(w.Compare(u"wide"), 0);
    EXPECT_EQ(w.Find(u't'), 5);
    EXPECT_EQ(w.Find(u'\0'), -1);
    // The earliest position in the text counts, not the order of the set: 'e' at 3 comes before
    // 'x' at 7.
    EXPECT_EQ(w.FindOneOf(u"xe"), 3);
    EXPECT_EQ(w.FindOneOf(u"q"), -1);

    // An index equal to the length appends, and a zero unit written inside the text cuts it there.
    ASSERT_EQ(w.SetAt(u'!', w.Length()), 0);
    EXPECT_EQ(w.Compare(u"wide text!"), 0);
    ASSERT_EQ(w.SetAt(u'\0', 4), 0);
    EXPECT_EQ(w.Compare(u"wide"), 0);
    EXPECT_EQ(w.SetAt(u'x', UINT32_MAX), -1);

    // The source lies inside the string's own buffer, so it must survive the assignment.
    ASSERT_EQ(w.Assign(w.GetPointer() + 2), 0);
    EXPECT_EQ(w.Compare(u"de"), 0);

    char16_t out[3];
    // "de" needs three units with its terminator.
    EXPECT_EQ(w.CopyTo(out, 2), -1);
    ASSERT_EQ(w.CopyTo(out, 3), 0);
    EXPECT_EQ(std::u16string(out), u"de");

    EXPECT_EQ(CcWString().TrimRight(), 0);
    // Without a buffer TrimLeft reports an error, whereas TrimRight succeeds.
    EXPECT_EQ(CcWString().TrimLeft(), -1);
    EXPECT_EQ(CcWString().Compare(u""), 0);
}

TEST(CcWString, NumericConversions)
{
    EXPECT_EQ(CcWString(u" 42x").ToLong(), 42);
    EXPECT_EQ(CcWString(u"7f").ToLong(16), 127);
    // Too large a value is clamped to the 32-bit maximum, while "-1" read as unsigned wraps to
    // 4294967295.
    EXPECT_EQ(CcWString(u"99999999999").ToLong(), INT32_MAX);
    EXPECT_EQ(CcWString(u"-1").ToULong(), 4294967295ul);
    EXPECT_DOUBLE_EQ(CcWString(u"0.25").ToDouble(), 0.25);
    EXPECT_EQ(CcWString().ToLong(), 0);
}

TEST(CcPlainWString, BehavesAsCcWString)
{
    CcPlainWString p(u"abc");
    EXPECT_TRUE(p.IsValid());
    EXPECT_EQ(p.Length(), 3u);
}
