/*
 * Checks four low-level helpers for text search, zero detection and building strings from the back
 * of a buffer. The two search tests share one table format and one check, which compares the
 * returned pointer with a position inside the searched text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ccsearch.h"

namespace {

struct FindCase {
    const char* text;
    const char* pattern;
    int at; // -1: no match
};

// Compares addresses, not characters: for "aaa" and "aa" a hit at 0 and one at 1 would read alike
// up to the pattern's length.
void ExpectHit(const char* hit, const FindCase& c)
{
    if (c.at < 0)
        EXPECT_EQ(hit, nullptr) << c.text << " / " << c.pattern;
    else
        EXPECT_EQ(hit, c.text + c.at) << c.text << " / " << c.pattern;
}

} // namespace

TEST(CcFindNoCase, FindsTheFirstOccurrenceIgnoringCase)
{
    const FindCase cases[] = {
        {"Hello World", "WORLD", 6},
        {"Hello World", "o w", 4},
        {"aAa", "AA", 0},
        {"abc", "abcd", -1},
        {"abc", "", -1},
        {"", "a", -1},
    };
    for (const FindCase& c : cases)
        ExpectHit(CcFindNoCase(c.text, c.pattern), c);
    EXPECT_EQ(CcFindNoCase(static_cast<const char*>(nullptr), "a"), nullptr);
    EXPECT_EQ(CcFindNoCase("a", nullptr), nullptr);
}

TEST(CcFindLast, FindsTheLastOccurrenceOverlapsIncluded)
{
    const FindCase cases[] = {
        {"a.b.c", ".", 3},
        {"aaa", "aa", 1},
        {"abcabc", "abc", 3},
        {"abc", "x", -1},
        {"abc", "", -1},
        {"", "a", -1},
    };
    for (const FindCase& c : cases)
        ExpectHit(CcFindLast(c.text, c.pattern), c);
    EXPECT_EQ(CcFindLast(static_cast<const char*>(nullptr), "a"), nullptr);
}

TEST(CcIsZeroBlock, TrueOnlyForANonEmptyBlockOfZeros)
{
    const unsigned char zeros[4] = {0, 0, 0, 0};
    const unsigned char last[4] = {0, 0, 0, 1};
    EXPECT_EQ(CcIsZeroBlock(zeros, 4), 1);
    // The nonzero byte lies just past the three examined, so it must not count.
    EXPECT_EQ(CcIsZeroBlock(last, 3), 1);
    EXPECT_EQ(CcIsZeroBlock(last, 4), 0);
    EXPECT_EQ(CcIsZeroBlock(zeros, 0), 0);
    EXPECT_EQ(CcIsZeroBlock(nullptr, 4), 0);
}

TEST(CcPlaceBefore, BuildsTextBackwardsFromTheEndOfABuffer)
{
    char buf[16];
    memset(buf, '#', sizeof buf);
    char* end = buf + sizeof buf;
    char* name = CcPlaceBefore(end, "c.txt");
    // Five characters and a terminator take 6 bytes, ending right before the given position.
    EXPECT_EQ(name, end - 6);
    char* dir = CcPlaceBefore(name, "ab");
    EXPECT_EQ(dir, name - 3);
    EXPECT_STREQ(dir, "ab");
    EXPECT_STREQ(name, "c.txt");
    dir[2] = '\\'; // the earlier piece's terminator becomes the separator
    EXPECT_STREQ(dir, "ab\\c.txt");
    // The two pieces fill 6 + 3 = 9 bytes, so the tenth from the end must still hold the filler.
    EXPECT_EQ(buf[sizeof buf - 10], '#');
    EXPECT_EQ(CcPlaceBefore(nullptr, "a"), nullptr);
}
