/*
 * Exercises CcString, a growable text buffer, through its public calls, checking both the returned
 * code and the state left behind. Edits report 0 when done and -1 when refused, and several tests
 * check that a refused call keeps the old text. Much of it turns on the difference between the
 * empty state, where GetPointer gives null, and an owned buffer that merely holds empty text. Two
 * tables, for the capacity rule and for substrings, run through parameterized bodies; the
 * remaining tests build their own strings and share nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "ccstring.h"

TEST(CcString, EmptyStateHasNoPointerButAnEmptyBuffer)
{
    CcString s;
    EXPECT_EQ(s.GetPointer(), nullptr);
    EXPECT_STREQ(s.GetBuffer(), "");
    EXPECT_EQ(s.Length(), 0u);
    EXPECT_EQ(s.Capacity(), 0u);
    EXPECT_EQ(s.GetAt(0), '\0');

    CcString fromNull(nullptr);
    EXPECT_EQ(fromNull.GetPointer(), nullptr);

    // Copies and assignments always own a buffer, even of the empty state.
    CcString copy(s);
    ASSERT_NE(copy.GetPointer(), nullptr);
    EXPECT_STREQ(copy.GetPointer(), "");
    CcString assigned("x");
    assigned = s;
    ASSERT_NE(assigned.GetPointer(), nullptr);
    EXPECT_EQ(assigned.Length(), 0u);

    // Null text drops the buffer and returns to the empty state, unlike the empty CcString
    // assigned above, which left an owned buffer.
    assigned = static_cast<const char*>(nullptr);
    EXPECT_EQ(assigned.GetPointer(), nullptr);
    assigned = "y";
    // A bare nullptr must land in the same overload: its conversion to const char* outranks
    // building a CcString from it.
    assigned = nullptr;
    EXPECT_EQ(assigned.GetPointer(), nullptr);
}

// One Reserve(n) call with the capacity, in bytes including the terminator, and the return code
// expected after it.
struct ReserveCase {
    uint32_t before;  // text length held before the Reserve (0: empty state)
    uint32_t n;
    uint32_t capacity;
    int32_t rc;
};

class CcStringReserve : public testing::TestWithParam<ReserveCase> {};

// A new buffer is the smallest power of two strictly above n + 1, and at least 16. For n = 14 that
// is 16, above 15; for n = 15 it is 32, because 16 is not above 16. A buffer that already holds n
// + 1 bytes is left alone.
TEST_P(CcStringReserve, GrowsToThePowerOfTwoAboveNPlusOne)
{
    const ReserveCase& c = GetParam();
    CcString s;
    // A length of 0 skips the Assign, so those rows start with no buffer at all.
    if (c.before > 0) {
        ASSERT_EQ(s.Assign(std::string(c.before, 'a').c_str()), 0);
    }
    EXPECT_EQ(s.Reserve(c.n), c.rc);
    EXPECT_EQ(s.Capacity(), c.capacity);
    EXPECT_EQ(s.Length(), c.before);
    EXPECT_EQ(std::string(s.GetBuffer()), std::string(c.before, 'a'));
}

// The boundary rows come in pairs, 14 and 15, then 126 and 127, one on each side of a doubling. In
// the UINT32_MAX row n + 1 would wrap to 0 in 32 bits, so it has to be refused rather than taken
// for a tiny request.
INSTANTIATE_TEST_SUITE_P(Table, CcStringReserve, testing::Values(
    ReserveCase{0, 0, 16, 0},
    ReserveCase{0, 14, 16, 0},
    ReserveCase{0, 15, 32, 0},
    ReserveCase{0, 100, 128, 0},
    ReserveCase{0, 126, 128, 0},
    ReserveCase{0, 127, 256, 0},
    ReserveCase{5, 15, 16, 0},      // 16 bytes already hold 15 and the terminator
    ReserveCase{5, 3, 16, 0},       // never shrinks
    ReserveCase{20, 40, 64, 0},     // the text survives the move
    ReserveCase{0, UINT32_MAX, 0, -1},
    ReserveCase{3, 0x80000000u, 16, -1}));  // 2^32 bytes: overflow, unchanged

// 0x7FFFFFFE + 1 still lies below 2^31, the largest power of two a uint32_t can hold. One more
// needs 2^32, and 0 is the answer for a size that cannot be expressed.
TEST(CcString, CapacityRuleAtTheTopOfTheRange)
{
    EXPECT_EQ(CcStringCapacityFor(0x7FFFFFFEu), 0x80000000u);
    EXPECT_EQ(CcStringCapacityFor(0x7FFFFFFFu), 0u);
    EXPECT_EQ(CcStringCapacityFor(UINT32_MAX - 1), 0u);
}

TEST(CcString, AppendReservesOneByteMoreThanAssign)
{
    CcString appended(std::string(14, 'a').c_str());
    ASSERT_EQ(appended.Capacity(), 16u);
    // 14 + 1 characters and the terminator would fit the 16 bytes exactly, yet the append doubles
    // the buffer. The Assign of 15 characters below stays at 16.
    ASSERT_EQ(appended.Append("b"), 0);
    EXPECT_EQ(appended.Capacity(), 32u);
    EXPECT_EQ(appended.Length(), 15u);

    CcString assigned("a");
    ASSERT_EQ(assigned.Capacity(), 16u);
    ASSERT_EQ(assigned.Assign(std::string(15, 'a').c_str()), 0);
    EXPECT_EQ(assigned.Capacity(), 16u);
}

// The source pointer lies inside the buffer being changed, so the old bytes must stay readable
// until they have been copied, even when the text moves to a larger buffer.
TEST(CcString, OwnTextAsSource)
{
    // Each case grows the buffer while reading from it.
    CcString s(std::string(14, 'a').c_str());
    // The first appended byte replaces the terminator that also ends the source, so the source
    // length has to be known before copying starts.
    ASSERT_EQ(s.Append(s.GetBuffer()), 0);
    EXPECT_EQ(std::string(s.GetBuffer()), std::string(28, 'a'));

    s = "0123456789abcd";
    ASSERT_EQ(s.AppendN(s.GetBuffer() + 10, 3), 0);
    EXPECT_STREQ(s.GetBuffer(), "0123456789abcdabc");

    s = "0123456789";
    // Source and destination overlap here, shifted by three characters.
    ASSERT_EQ(s.Assign(s.GetBuffer() + 3), 0);
    EXPECT_STREQ(s.GetBuffer(), "3456789");
    EXPECT_EQ(s.Length(), 7u);

    ASSERT_EQ(s.Assign(s.GetBuffer()), 0);
    EXPECT_STREQ(s.GetBuffer(), "3456789");

    s = s;
    EXPECT_STREQ(s.GetBuffer(), "3456789");

    ASSERT_EQ(s.AssignN(s.GetBuffer() + 2, 3), 0);
    EXPECT_STREQ(s.GetBuffer(), "567");

    s = "abc";
    // Both arguments point into the text being replaced. Formatting straight over it would spoil
    // "abc" before the second %s had read "bc" from it.
    ASSERT_EQ(s.Format("%s\\x%s", s.GetBuffer(), s.GetBuffer() + 1), 0);
    EXPECT_STREQ(s.GetBuffer(), "abc\\xbc");

    s = std::string(300, 'z').c_str();
    ASSERT_EQ(s.Format("[%s]", s.GetBuffer()), 0);
    EXPECT_EQ(std::string(s.GetBuffer()), "[" + std::string(300, 'z') + "]");

    s = "no conversions";
    // Here the format string itself is the string's own buffer.
    ASSERT_EQ(s.Format(s.GetBuffer()), 0);
    EXPECT_STREQ(s.GetBuffer(), "no conversions");
}

TEST(CcString, AssignNAndAppendNStopAtTheSourceEnd)
{
    CcString s;
    ASSERT_EQ(s.AssignN("abcdef", 3), 0);
    EXPECT_STREQ(s.GetBuffer(), "abc");
    ASSERT_EQ(s.AssignN("ab", 10), 0);
    EXPECT_STREQ(s.GetBuffer(), "ab");
    EXPECT_EQ(s.Length(), 2u);
    EXPECT_GE(s.Capacity(), 12u);
    ASSERT_EQ(s.AppendN("xyz", 2), 0);
    EXPECT_STREQ(s.GetBuffer(), "abxy");
    // The count is only an upper limit: copying ends at the terminator of "q" and must not read
    // the 50 bytes allowed.
    ASSERT_EQ(s.AppendN("q", 50), 0);
    EXPECT_STREQ(s.GetBuffer(), "abxyq");
    EXPECT_EQ(s.Append(nullptr), -1);
    EXPECT_STREQ(s.GetBuffer(), "abxyq");
}

// The position relative to the length decides the effect: at the length the text grows by one, a
// NUL inside it cuts it there, and a position beyond the length stores the byte without changing
// the length.
TEST(CcString, SetAtExtendsCutsOrLeavesTheLength)
{
    CcString s("hello");
    ASSERT_EQ(s.SetAt('!', 5), 0);
    EXPECT_STREQ(s.GetBuffer(), "hello!");
    EXPECT_EQ(s.Length(), 6u);

    ASSERT_EQ(s.SetAt('\0', 2), 0);
    EXPECT_STREQ(s.GetBuffer(), "he");
    EXPECT_EQ(s.Length(), 2u);

    // The byte is stored and can be read back, but the text still ends at the terminator at index
    // 2. Index 40 needs a buffer of at least 41 bytes.
    ASSERT_EQ(s.SetAt('z', 40), 0);
    EXPECT_EQ(s.Length(), 2u);
    EXPECT_EQ(s.GetAt(40), 'z');
    EXPECT_GE(s.Capacity(), 41u);

    ASSERT_EQ(s.SetAt('J', 0), 0);
    EXPECT_STREQ(s.GetBuffer(), "Je");
    // The size needed, index + 1, would wrap to 0. Reading at that index gives NUL instead of
    // touching memory.
    EXPECT_EQ(s.SetAt('x', UINT32_MAX), -1);
    EXPECT_EQ(s.GetAt(UINT32_MAX), '\0');
}

// Each step edits the result of the one before, so the order of the calls matters to the expected
// texts.
TEST(CcString, EditsInPlace)
{
    CcString s("  mixed Case \t\n");
    ASSERT_EQ(s.TrimRight(), 0);
    EXPECT_STREQ(s.GetBuffer(), "  mixed Case");
    ASSERT_EQ(s.TrimLeft(), 0);
    EXPECT_STREQ(s.GetBuffer(), "mixed Case");
    EXPECT_EQ(s.Length(), 10u);
    ASSERT_EQ(s.MakeUpper(), 0);
    EXPECT_STREQ(s.GetBuffer(), "MIXED CASE");
    ASSERT_EQ(s.MakeLower(), 0);
    EXPECT_STREQ(s.GetBuffer(), "mixed case");
    ASSERT_EQ(s.Reverse(), 0);
    EXPECT_STREQ(s.GetBuffer(), "esac dexim");
    ASSERT_EQ(s.DeleteFirst(), 0);
    EXPECT_STREQ(s.GetBuffer(), "sac dexim");
    // The first argument is a set of characters, not a substring: each 'a', space and 'e' is
    // replaced on its own.
    ASSERT_EQ(s.ReplaceChars("a e", '_'), 0);
    EXPECT_STREQ(s.GetBuffer(), "s_c_d_xim");
    // A NUL as the replacement is refused; it would end the text early.
    EXPECT_EQ(s.ReplaceChars("s", '\0'), -1);
    EXPECT_STREQ(s.GetBuffer(), "s_c_d_xim");

    CcString blanks("   ");
    ASSERT_EQ(blanks.TrimLeft(), 0);
    EXPECT_EQ(blanks.Length(), 0u);
    EXPECT_EQ(blanks.DeleteFirst(), -1);
}

// TrimRight counts the empty state as already trimmed, while the other edits refuse it. None of
// them allocates a buffer.
TEST(CcString, EditsOfTheEmptyState)
{
    CcString s;
    EXPECT_EQ(s.TrimRight(), 0);
    EXPECT_EQ(s.TrimLeft(), -1);
    EXPECT_EQ(s.Reverse(), -1);
    EXPECT_EQ(s.MakeUpper(), -1);
    EXPECT_EQ(s.MakeLower(), -1);
    EXPECT_EQ(s.DeleteFirst(), -1);
    EXPECT_EQ(s.GetPointer(), nullptr);
}

TEST(CcString, Searches)
{
    CcString s("path/to/file.txt");
    EXPECT_EQ(s.Find('/'), 4);
    // The two directions differ for NUL: Find does not look at the terminator, while ReverseFind
    // reports its index, which equals the length, 16.
    EXPECT_EQ(s.Find('\0'), -1);
    EXPECT_EQ(s.Find('q'), -1);
    EXPECT_EQ(s.ReverseFind('/'), 7);
    EXPECT_EQ(s.ReverseFind('\0'), 16);
    EXPECT_EQ(s.ReverseFind('q'), -1);
    EXPECT_EQ(s.Find("to"), 5);
    EXPECT_EQ(s.Find("txt"), 13);
    EXPECT_EQ(s.Find("nope"), -1);
    // An empty pattern is found at 0 only if there is text to search; both the empty state and an
    // owned empty text give -1.
    EXPECT_EQ(s.Find(""), 0);
    EXPECT_EQ(CcString().Find(""), -1);
    EXPECT_EQ(CcString("").Find(""), -1);
    // The earliest match in the text wins, whatever the order in the set: '/' at 4 comes before
    // '.' at 12.
    EXPECT_EQ(s.FindOneOf("./"), 4);
    EXPECT_EQ(s.FindOneOf("#"), -1);
    EXPECT_EQ(s.FindFirstNotOf("aphto/"), 8);
    EXPECT_EQ(CcString("aaa").FindFirstNotOf("a"), -1);
    EXPECT_STREQ(s.FromFirstOf(".").GetBuffer(), ".txt");
    CcString none = s.FromFirstOf("#");
    EXPECT_STREQ(none.GetBuffer(), "");
}

TEST(CcString, ComparesTheEmptyStateAsEmptyText)
{
    CcString s("Alpha");
    EXPECT_EQ(s.Compare("Alpha"), 0);
    EXPECT_LT(s.Compare("Beta"), 0);
    EXPECT_EQ(s.CompareNoCase("aLPHA"), 0);
    // "Alpha" and "Alps" share three characters and differ at the fourth, 'h' against 's'.
    EXPECT_EQ(s.CompareN("Alps", 3), 0);
    EXPECT_NE(s.CompareN("Alps", 4), 0);
    EXPECT_EQ(s.CompareNoCaseN("ALPS", 3), 0);
    EXPECT_EQ(CcString().Compare(""), 0);
    EXPECT_LT(CcString().Compare("a"), 0);
}

// Numbers are written as a sign and a magnitude in the given base. INT32_MIN is the hard row,
// since its magnitude does not fit an int32_t.
TEST(CcString, NumbersToAndFromText)
{
    struct Case {
        int32_t value;
        int32_t base;
        const char* text;
    };
    const Case cases[] = {
        {0, 10, "0"},       {-255, 16, "-FF"},         {255, 2, "11111111"},
        {35, 36, "Z"},      {INT32_MAX, 10, "2147483647"}, {INT32_MIN, 10, "-2147483648"},
        {INT32_MIN, 16, "-80000000"},
    };
    for (const Case& c : cases) {
        CcString s;
        EXPECT_EQ(s.SetNumber(c.value, c.base), 0);
        EXPECT_STREQ(s.GetBuffer(), c.text) << c.value << " base " << c.base;
    }
    CcString kept("kept");
    // Bases above 36 run out of digits and letters, and base 1 has no place values; both leave the
    // text alone.
    EXPECT_EQ(kept.SetNumber(5, 37), -1);
    EXPECT_EQ(kept.SetNumber(5, 1), -1);
    EXPECT_STREQ(kept.GetBuffer(), "kept");

    // long was 32-bit for these texts: out-of-range values saturate.
    EXPECT_EQ(CcString("123xyz").ToLong(), 123);
    EXPECT_EQ(CcString("ff").ToLong(16), 255);
    EXPECT_EQ(CcString("99999999999").ToLong(), INT32_MAX);
    EXPECT_EQ(CcString("-99999999999").ToLong(), INT32_MIN);
    EXPECT_EQ(CcString("4294967295").ToULong(), 4294967295ul);
    EXPECT_EQ(CcString("99999999999").ToULong(), 4294967295ul);
    // A negative text whose magnitude fits 32 bits wraps modulo 2^32, so -5 becomes 4294967296 - 5
    // = 4294967291. With a magnitude of 2^32 it saturates instead.
    EXPECT_EQ(CcString("-1").ToULong(), 4294967295ul);
    EXPECT_EQ(CcString("-5").ToULong(), 4294967291ul);
    EXPECT_EQ(CcString("-4294967296").ToULong(), 4294967295ul);
    EXPECT_EQ(CcString().ToLong(), 0);
    EXPECT_DOUBLE_EQ(CcString("2.5rest").ToDouble(), 2.5);
}

TEST(CcString, HexTextAndCopyOut)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    CcString s;
    // The data starts with a zero byte, so the byte count alone decides how much is encoded.
    ASSERT_EQ(s.SetHex(bytes, sizeof bytes), 0);
    EXPECT_STREQ(s.GetBuffer(), "00AB7F10");
    EXPECT_EQ(s.Length(), 8u);

    unsigned char back[4] = {};
    ASSERT_EQ(s.GetHex(back, 4), 0);
    EXPECT_EQ(memcmp(back, bytes, 4), 0);
    unsigned char tooMany[5] = {};
    EXPECT_EQ(s.GetHex(tooMany, 5), -1);  // stops at the terminator
    EXPECT_EQ(CcString("0g").GetHex(back, 1), -1);
    // Lower-case digits are accepted, although SetHex writes upper case.
    EXPECT_EQ(CcString("ab").GetHex(back, 1), 0);
    EXPECT_EQ(back[0], 0xAB);

    char out[9];
    // Eight digits need nine bytes with the terminator.
    EXPECT_EQ(s.CopyTo(out, 8), -1);
    ASSERT_EQ(s.CopyTo(out, 9), 0);
    EXPECT_STREQ(out, "00AB7F10");
}

// The first letter of op picks Left, Right or Mid; b is used by Mid alone.
struct SubCase {
    const char* op;
    uint32_t a;
    uint32_t b;
    const char* expected;
};

class CcStringSubstring : public testing::TestWithParam<SubCase> {};

TEST_P(CcStringSubstring, OfAbc)
{
    const SubCase& c = GetParam();
    CcString s("abc");
    CcString r = c.op[0] == 'L' ? s.Left(c.a) : c.op[0] == 'R' ? s.Right(c.a) : s.Mid(c.a, c.b);
    ASSERT_NE(r.GetPointer(), nullptr);
    EXPECT_STREQ(r.GetBuffer(), c.expected);
    EXPECT_EQ(r.Length(), strlen(c.expected));
}

// Left clamps a count that is too large to the whole text, but Right gives empty text for it. In
// the last row 2 + UINT32_MAX would wrap to 1, so Mid has to limit the count to the one character
// that remains.
INSTANTIATE_TEST_SUITE_P(Table, CcStringSubstring, testing::Values(
    SubCase{"Left", 0, 0, ""}, SubCase{"Left", 2, 0, "ab"}, SubCase{"Left", 10, 0, "abc"},
    SubCase{"Right", 0, 0, ""}, SubCase{"Right", 2, 0, "bc"}, SubCase{"Right", 3, 0, "abc"},
    SubCase{"Right", 10, 0, ""},
    SubCase{"Mid", 1, 10, "bc"}, SubCase{"Mid", 5, 1, ""}, SubCase{"Mid", 3, 1, ""},
    SubCase{"Mid", 1, 1, "b"}, SubCase{"Mid", 0, 0, ""}, SubCase{"Mid", 2, UINT32_MAX, "c"}));

// Even with nothing to copy, a substring comes back with an owned buffer, not in the empty state.
TEST(CcString, SubstringsOfTheEmptyStateOwnABuffer)
{
    CcString s;
    EXPECT_NE(s.Left(3).GetPointer(), nullptr);
    EXPECT_NE(s.Right(0).GetPointer(), nullptr);
    EXPECT_NE(s.Mid(0, 3).GetPointer(), nullptr);
}

TEST(CcPlainString, BehavesAsCcString)
{
    CcPlainString p("plain");
    EXPECT_TRUE(p.IsValid());
    EXPECT_EQ(p.Length(), 5u);
    EXPECT_EQ(CcPlainString().GetPointer(), nullptr);
}
