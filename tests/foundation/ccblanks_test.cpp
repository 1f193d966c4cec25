/*
 * Tests small helpers for terminated text that skip blanks, cut line ends, hide line breaks,
 * resolve escapes and blank out bytes. Edited() runs an in-place edit on a private copy, so the
 * table rows can stay constant, and also checks that the edit returns the buffer it was given.
 */
#include <gtest/gtest.h>

#include <string>

#include "ccblanks.h"

namespace {

struct EditCase {
    std::string in;
    std::string expect;
};

// Runs an in-place edit on a copy and returns the text it leaves.
std::string Edited(char* (*edit)(char*), const std::string& in)
{
    std::string buf = in;
    buf.push_back('\0');
    EXPECT_EQ(edit(&buf[0]), &buf[0]);
    // Reads up to the first NUL, so text that the edit cut off is gone from the result.
    return std::string(buf.c_str());
}

} // namespace

TEST(CcSkipBlanks, SkipsSpacesAndTabsOnly)
{
    EXPECT_STREQ(CcSkipBlanks(" \t x y"), "x y");
    EXPECT_STREQ(CcSkipBlanks("\nx"), "\nx");
    EXPECT_STREQ(CcSkipBlanks(" \t"), "");
    char text[] = "  ab";
    EXPECT_EQ(CcSkipBlanks(text), text + 2);
    EXPECT_EQ(CcSkipBlanks(static_cast<const char*>(nullptr)), nullptr);
}

TEST(CcTrimLineEnd, CutsAtTheFirstLineBreakThenTrailingBlanks)
{
    // The cut comes before the trim: in the first row the text ends at the CR, and only then are
    // the space and tab before it trailing blanks.
    const EditCase cases[] = {
        {"value \t\r\nnext", "value"},
        {"a b\nc", "a b"},
        {"a\rb", "a"},
        {"  \r\n", ""},
        {"keep  inner", "keep  inner"},
        {"x \t", "x"},
        {"", ""},
    };
    for (const EditCase& c : cases)
        EXPECT_EQ(Edited(CcTrimLineEnd, c.in), c.expect) << c.in;
}

TEST(CcCutLineEnd, KeepsTrailingBlanks)
{
    EXPECT_EQ(Edited(CcCutLineEnd, "a \r\nb"), "a ");
    EXPECT_EQ(Edited(CcCutLineEnd, "a \t"), "a \t");
    EXPECT_EQ(CcCutLineEnd(nullptr), nullptr);
}

TEST(CcHideLineBreaks, RoundTripsThroughTheTwoMarkerBytes)
{
    const std::string hidden = Edited(CcHideLineBreaks, "a\r\nb\n");
    // CR becomes C0 and LF becomes C1, one byte for one, so the length stays the same. The literal
    // is split because \xC1b would read as one longer hex escape.
    EXPECT_EQ(hidden, "a\xC0\xC1"
                      "b\xC1");
    EXPECT_EQ(Edited(CcRestoreLineBreaks, hidden), "a\r\nb\n");
}

TEST(CcUnescape, ReplacesTheThreeEscapesInPlace)
{
    // The escape \n turns two bytes into CR LF and \t turns two into one, so the text never grows.
    // A CR that the edit writes itself does not stop the scan, as the last row shows.
    const EditCase cases[] = {
        {"a\\\\b", "a\\b"},
        {"a\\nb", "a\r\nb"},
        {"a\\tb", "a\tb"},
        {"a\\qb", "a\\qb"},            // unknown escape kept
        {"end\\", "end\\"},            // trailing backslash kept
        {"\\\\n", "\\n"},              // a collapsed backslash starts no escape
        {"\\\\\\t", "\\\t"},
        {"a\\tb\r\\tc", "a\tb\r\\tc"}, // the scan stops at CR
        {"x\\\ny\\t", "x\\\ny\\t"},    // backslash before LF: kept, scan stops
        {"\\n\\n", "\r\n\r\n"},
    };
    for (const EditCase& c : cases)
        EXPECT_EQ(Edited(CcUnescape, c.in), c.expect) << c.in;
}

TEST(CcReplaceChar, ReplacesEveryOccurrence)
{
    char text[] = "a\\b\\c";
    EXPECT_STREQ(CcReplaceChar(text, '\\', '/'), "a/b/c");
    EXPECT_EQ(CcReplaceChar(nullptr, 'a', 'b'), nullptr);
}

TEST(CcBlankUnsafeChars, BlanksControlHighAndAngleBytes)
{
    EXPECT_EQ(Edited(CcBlankUnsafeChars, "a\tb\x7F<c>\xC3\xA9~"), "a b  c   ~");
}

TEST(CcKeepIfPrintable, EmptiesUnlessTheFirstCountBytesArePrintable)
{
    // Bytes after the count are not looked at, so the same text passes with 3 and is emptied with
    // 4.
    struct Case {
        const char* in;
        size_t count;
        const char* expect;
    } const cases[] = {
        {"abc\x01", 3, "abc\x01"},
        {"abc\x01", 4, ""},
        {"ab", 3, ""},   // the terminator is not printable
        {"a\tb", 3, ""},
        {"\xE9t\xE9", 3, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        std::string buf = c.in;
        EXPECT_STREQ(CcKeepIfPrintable(&buf[0], c.count), c.expect) << c.in << " " << c.count;
    }
}
