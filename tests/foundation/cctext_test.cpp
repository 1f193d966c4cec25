/*
 * Checks the free text helpers: integer parsing, hex coding, and conversion between UTF-8 and
 * UTF-16 in both directions. The converters return 0 or -1, and on failure they leave the
 * characters that were complete, properly terminated, in the output.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "cctext.h"

// Hex needs the 0x prefix at the very start, so a sign before it leaves just the 0. Leading blanks
// are not skipped. Decimal values saturate at the int limits, while 0xFFFFFFFF is taken as a
// 32-bit pattern and gives -1.
TEST(CcParseInt, DecimalSignedOrHex)
{
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"42", 42},     {"-7", -7},       {"+12", 12},   {"0x1F", 31},  {"0X1f", 31},
        {"x1", 0},      {"+0x10", 0},     {"", 0},       {"0x", 0},     {"0xZ", 0},
        {"12abc", 12},  {" 5", 0},        {"007", 7},    {"0xFFFFFFFF", -1},
        {"99999999999", INT_MAX},         {"-99999999999", INT_MIN},  {"-2147483648", INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CcParseInt(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(CcParseInt(nullptr), 0);
}

TEST(CcHex, EncodeAndDecode)
{
    const unsigned char bytes[] = {0x01, 0xFE, 0xA0};
    // Two digits for each of three bytes, and the terminator.
    char text[7];
    ASSERT_EQ(CcHexEncode(text, bytes, 3), text);
    EXPECT_STREQ(text, "01FEA0");
    EXPECT_EQ(CcHexEncode(text, bytes, 0), text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(CcHexEncode(nullptr, bytes, 1), nullptr);

    unsigned char out[3] = {};
    EXPECT_EQ(CcHexDecode(out, "01feA0", 6), out);
    EXPECT_EQ(memcmp(out, bytes, 3), 0);
    EXPECT_EQ(CcHexDecode(out, "0a", 2), out);
    EXPECT_EQ(out[0], 10);
    // An odd count would leave half a byte.
    EXPECT_EQ(CcHexDecode(out, "0a1", 3), nullptr);
    EXPECT_EQ(CcHexDecode(out, "0x", 2), nullptr);
    EXPECT_EQ(CcHexDecode(out, "0a", 4), nullptr);  // the terminator is no digit
    EXPECT_EQ(CcHexDecode(nullptr, "0a", 2), nullptr);
    EXPECT_EQ(CcHexDecode(out, nullptr, 2), nullptr);
}

struct Utf8Case {
    std::string utf8;
    std::u16string utf16;
    int rc;  // of the UTF-8 to UTF-16 direction
};

class CcUtf8ToUtf16Table : public testing::TestWithParam<Utf8Case> {};

TEST_P(CcUtf8ToUtf16Table, Converts)
{
    const Utf8Case& c = GetParam();
    // The limit of 15 passed below does not count the terminator, so the array needs 16 units.
    char16_t out[16];
    EXPECT_EQ(CcUtf8ToUtf16(out, c.utf8.c_str(), 15, -1), c.rc);
    EXPECT_EQ(std::u16string(out), c.utf16);
}

// A two-byte form joins 5 and 6 payload bits: C3 A9 gives (3 << 6) + 0x29 = 0xE9. The failing rows
// keep the "a" that came before the bad sequence.
INSTANTIATE_TEST_SUITE_P(Table, CcUtf8ToUtf16Table, testing::Values(
    Utf8Case{"abc", u"abc", 0},
    Utf8Case{"\xC3\xA9", u"\u00e9", 0},
    Utf8Case{"\xE2\x82\xAC", u"\u20ac", 0},
    Utf8Case{"\xC0\xAF", u"/", 0},              // overlong forms are taken as they come
    Utf8Case{"\xED\xA0\x80", u"\xD800", 0},     // so are surrogate values
    Utf8Case{"a\xF0\x9F\x98\x80", u"a", -1},    // no four-byte forms
    Utf8Case{"a\xFF", u"a", -1},
    Utf8Case{"a\x80", u"a", -1},                 // continuation byte as a lead
    Utf8Case{"a\xC3", u"a", -1},                 // truncated two-byte form
    Utf8Case{"a\xE2\x82", u"a", -1},             // truncated three-byte form
    Utf8Case{"a\xE2\x41\xAC", u"a", -1}));       // bad continuation

TEST(CcUtf8ToUtf16, LimitAndCount)
{
    char16_t out[4];
    EXPECT_EQ(CcUtf8ToUtf16(out, "abc", 3, -1), 0);  // limit + 1 units: three and the terminator
    EXPECT_EQ(std::u16string(out), u"abc");
    // Four units do not fit a limit of three, so the text is cut and the call fails; the count of
    // 2 below ends it early and succeeds.
    EXPECT_EQ(CcUtf8ToUtf16(out, "abcd", 3, -1), -1);
    EXPECT_EQ(std::u16string(out), u"abc");
    EXPECT_EQ(CcUtf8ToUtf16(out, "abcd", 3, 2), 0);
    EXPECT_EQ(std::u16string(out), u"ab");
    // A count that ends inside a character does not read past it.
    EXPECT_EQ(CcUtf8ToUtf16(out, "\xC3\xA9", 3, 1), -1);
    // The marker shows that a null source succeeds without writing even a terminator.
    out[0] = u'k';
    EXPECT_EQ(CcUtf8ToUtf16(out, nullptr, 3, -1), 0);
    EXPECT_EQ(out[0], u'k');
    EXPECT_EQ(CcUtf8ToUtf16(nullptr, "a", 3, -1), 0);
}

// The size here counts bytes including the terminator, unlike the limit of the other direction.
TEST(CcUtf16ToUtf8, EncodesAndChecksTheSize)
{
    char out[8];
    EXPECT_EQ(CcUtf16ToUtf8(out, u"\u20ac", 4, -1), 0);
    EXPECT_STREQ(out, "\xE2\x82\xAC");
    EXPECT_EQ(CcUtf16ToUtf8(out, u"\u20ac", 3, -1), -1);  // no room for the terminator
    EXPECT_STREQ(out, "");
    EXPECT_EQ(CcUtf16ToUtf8(out, u"a\u00e9\u20ac", 8, -1), 0);
    EXPECT_STREQ(out, "a\xC3\xA9\xE2\x82\xAC");
    // The text needs 1 + 2 + 3 bytes and a terminator, 7 in all. The last character is dropped
    // whole, so no partial sequence is left behind.
    EXPECT_EQ(CcUtf16ToUtf8(out, u"a\u00e9\u20ac", 6, -1), -1);
    EXPECT_STREQ(out, "a\xC3\xA9");
    // Surrogate pairs are encoded unit by unit.
    EXPECT_EQ(CcUtf16ToUtf8(out, u"\U0001F600", 8, -1), 0);
    // The pair is D83D DE00, and each half becomes its own three-byte form.
    EXPECT_STREQ(out, "\xED\xA0\xBD\xED\xB8\x80");
    EXPECT_EQ(CcUtf16ToUtf8(out, u"abc", 8, 2), 0);
    EXPECT_STREQ(out, "ab");
    // A size of 0 has no room even for the terminator.
    EXPECT_EQ(CcUtf16ToUtf8(out, u"a", 0, -1), -1);
    out[0] = 'k';
    EXPECT_EQ(CcUtf16ToUtf8(out, nullptr, 8, -1), 0);
    EXPECT_EQ(out[0], 'k');
    EXPECT_EQ(CcUtf16ToUtf8(nullptr, u"a", 8, -1), 0);
}
