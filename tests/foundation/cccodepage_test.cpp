/*
 * Tests conversions between UTF-8 and the local encoding, which here is UTF-8 as well, and between
 * Latin-1 and UTF-16. For the local conversions the buffer is filled with '#' first, which tells a
 * zeroed buffer from one left alone: some failures zero it, while input refused by the decoder
 * leaves it untouched. Results are 0 or -1, and the size rules differ between the functions.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cccodepage.h"

namespace {

const char kRussian[] = "\xD0\xB4\xD0\xB0\xD0\xBD\xD0\xBD\xD1\x8B\xD1\x85"; // "данных"
const char kItalian[] = "Funzionalit\xC3\xA0";                            // "Funzionalità"

struct LocalCase {
    const char* in;
    uint32_t size;
    int rc;
    const char* out; // null: buffer zeroed
};

bool AllZero(const char* buf, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (buf[i] != 0)
            return false;
    return true;
}

} // namespace

TEST(CcUtf8ToLocal, LocalIsUtf8SoValidTextComesBackUnchanged)
{
    // In the pair row, ED A0 BD and ED B8 80 stand for D83D and DE00, which join to U+1F600,
    // written F0 9F 98 80.
    const LocalCase cases[] = {
        {kRussian, 13, 0, kRussian},          // 12 bytes and the terminator
        {kRussian, 12, -1, nullptr},          // no room for the terminator
        {kItalian, 64, 0, kItalian},
        {"KV Quorvane", 12, 0, "KV Quorvane"},
        {"", 1, 0, ""},
        {"\xE2\x82\xAC 5", 64, 0, "\xE2\x82\xAC 5"},
        {"\xED\xA0\xBD\xED\xB8\x80", 64, 0, "\xF0\x9F\x98\x80"}, // a surrogate pair joins
        {"\xED\xA0\x80x", 64, -1, nullptr},   // a lone surrogate has no local form
    };
    for (const LocalCase& c : cases) {
        char buf[80];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(CcUtf8ToLocal(buf, c.in, c.size), c.rc) << c.in << " in " << c.size;
        if (c.out != nullptr)
            EXPECT_STREQ(buf, c.out);
        else
            EXPECT_TRUE(AllZero(buf, c.size)) << c.in;
        // The largest size is 64 and buf has 80 bytes, so this index stays inside it.
        EXPECT_EQ(buf[c.size], '#');
    }
}

TEST(CcUtf8ToLocal, RefusesWhatTheUtf8DecoderRefusesWithoutTouchingTheBuffer)
{
    // The four-byte form is refused here although the surrogate pair above produces it, so that
    // output cannot be fed back in.
    for (const char* bad : {"\xF0\x9F\x98\x80", "\x80x", "Funzionalit\xE0", "ab\xE2\x82"}) {
        char buf[16];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(CcUtf8ToLocal(buf, bad, sizeof buf), -1) << bad;
        EXPECT_EQ(buf[0], '#');
    }
}

TEST(CcLocalToUtf8, ValidatesAndCopiesLocalText)
{
    // The size must be at least 3 * length + 3 whatever the text really needs: 39 for 12 bytes, 42
    // for 13, 15 for 4 and 3 for the empty text.
    const LocalCase cases[] = {
        {kRussian, 3 * 12 + 3, 0, kRussian},
        {kItalian, 3 * 13 + 3, 0, kItalian},
        {"\xF0\x9F\x98\x80", 15, 0, "\xF0\x9F\x98\x80"}, // local text may hold any character
        {"", 3, 0, ""},
    };
    for (const LocalCase& c : cases) {
        char buf[64];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(CcLocalToUtf8(buf, c.in, c.size), c.rc) << c.in;
        EXPECT_STREQ(buf, c.out);
        // The whole given size is zero behind the text, not just the terminator.
        EXPECT_TRUE(AllZero(buf + strlen(c.out), c.size - strlen(c.out)));
    }
}

TEST(CcLocalToUtf8, RefusesASmallBufferAndInvalidLocalText)
{
    const struct {
        const char* in;
        uint32_t size;
    } cases[] = {
        {kRussian, 3 * 12 + 2},          // below 3 * length + 3
        {"", 2},
        {"Funzionalit\xE0", 64},         // a Latin-1 byte is not local text
        {"\xC0\xAF", 64},                // overlong
        {"\xED\xA0\x80", 64},            // surrogate
        {"\xF4\x90\x80\x80", 64},        // above U+10FFFF
        {"ab\xE2\x82", 64},              // cut sequence
    };
    for (const auto& c : cases) {
        char buf[64];
        memset(buf, '#', sizeof buf);
        EXPECT_EQ(CcLocalToUtf8(buf, c.in, c.size), -1) << c.in;
        EXPECT_EQ(buf[0], '#');
    }
}

TEST(CcCodePage, NullSourceOrDestinationGivesZeroAndWritesNothing)
{
    char buf[4] = "abc";
    char16_t wide[4] = {u'x', 0};
    // 0 is also the success result, so a caller cannot tell a null argument from a finished
    // conversion.
    EXPECT_EQ(CcUtf8ToLocal(buf, nullptr, 4), 0);
    EXPECT_EQ(CcLocalToUtf8(nullptr, "a", 4), 0);
    EXPECT_EQ(CcUtf16ToLatin1(buf, nullptr, 3, -1), 0);
    EXPECT_EQ(CcLatin1ToUtf16(wide, nullptr, 3, -1), 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(wide[0], u'x');
}

TEST(CcLatin1, ConvertsUnitByUnitWithinTheLimit)
{
    char16_t wide[8];
    // The limit leaves out the terminator, so 7 is the largest that fits wide[8]; a count of -1
    // reads up to the terminator.
    EXPECT_EQ(CcLatin1ToUtf16(wide, "Funzionalit\xE0", 7, -1), -1);  // 12 bytes, room for 7
    EXPECT_EQ(CcLatin1ToUtf16(wide, "x\xE0\xFF", 3, -1), 0);          // exactly the limit
    EXPECT_EQ(std::u16string(wide), u"x\u00E0\u00FF");
    EXPECT_EQ(CcLatin1ToUtf16(wide, "abcdef", 7, 2), 0);              // count stops early
    EXPECT_EQ(std::u16string(wide), u"ab");

    char bytes[8];
    // U+0434 keeps its low byte 34, which is the digit 4.
    EXPECT_EQ(CcUtf16ToLatin1(bytes, u"x\u00E0\u0434", 3, -1), 0);   // low bytes only
    EXPECT_EQ(std::string(bytes), "x\xE0\x34");
    // On overflow the first 3 characters stay, terminated, although the result is -1.
    EXPECT_EQ(CcUtf16ToLatin1(bytes, u"abcd", 3, -1), -1);
    EXPECT_EQ(std::string(bytes), "abc");
    EXPECT_EQ(CcUtf16ToLatin1(bytes, u"abcd", 3, 3), 0);
    EXPECT_EQ(std::string(bytes), "abc");
}
