/*
 * Raw file bytes are put into a temporary stream, CcIniReadLines fills a string list from it, and
 * the list is compared with the expected lines. Two helpers encode the same text as UTF-16 in
 * either byte order, so one expected UTF-8 result serves both. The last test calls the 16-bit
 * readers directly and depends on call order, because each read goes on from where the one before
 * left the stream.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ccinireader.h"
#include "ccstringlist.h"

namespace {

using Lines = std::vector<std::string>;

// A stream that reads the bytes from their start.
FILE* Over(const std::string& bytes)
{
    FILE* stream = tmpfile();
    fwrite(bytes.data(), 1, bytes.size(), stream);
    rewind(stream);
    return stream;
}

Lines ReadLines(const std::string& bytes, int32_t* rc = nullptr)
{
    CcDynStringList list;
    // This entry appears in none of the expected results, so a reader that appended to the list
    // instead of emptying it would fail.
    list.Add("left over");
    FILE* stream = Over(bytes);
    int32_t result = CcIniReadLines(stream, list);
    fclose(stream);
    if (rc != nullptr)
        *rc = result;
    Lines out;
    for (int32_t i = 0; i < list.Count(); ++i)
        out.push_back(list.GetAt(i));
    return out;
}

std::string Utf16Le(const std::u16string& text)
{
    std::string out = "\xFF\xFE";
    for (char16_t u : text) {
        // Low byte first: U+20AC is written as AC 20.
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

std::string Utf16Be(const std::u16string& text)
{
    std::string out = "\xFE\xFF";
    for (char16_t u : text) {
        // High byte first: U+20AC is written as 20 AC.
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
    return out;
}

TEST(CcIniReadLines, ByteFiles)
{
    // Only a line feed ends a line, so "a\r" keeps its carriage return. The byte order mark is
    // dropped at the start of the file but kept inside a value. The row with a NUL passes its
    // length, 6, because the string would otherwise end at the NUL; its first line is cut there
    // and reads back as "a".
    struct Case {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"x", {"x"}},
        {"a\r\nb\n", {"a\r", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"\xEF\xBB\xBF[Main]\nk=v\n", {"[Main]", "k=v"}},
        {"k=\xEF\xBB\xBF\n", {"k=\xEF\xBB\xBF"}},
        {std::string("a\0b\nc\n", 6), {"a", "c"}},
        {"\xC3\xA4=1\n", {"\xC3\xA4=1"}},
    };
    for (const Case& c : cases) {
        int32_t rc = -1;
        EXPECT_EQ(ReadLines(c.bytes, &rc), c.lines) << c.bytes;
        EXPECT_EQ(rc, CC_OK);
    }
}

TEST(CcIniReadLines, LongLinesAreJoined)
{
    std::string longValue(5000, 'v');
    EXPECT_EQ(ReadLines("k=" + longValue + "\nnext\n"), (Lines{"k=" + longValue, "next"}));
    // Each U+00E4 takes two bytes in UTF-8, so the 3000 units must come out as 6000 bytes behind
    // "k=".
    std::u16string wide = u"k=" + std::u16string(3000, u'\u00E4') + u"\n";
    std::string utf8;
    for (int i = 0; i < 3000; ++i)
        utf8 += "\xC3\xA4";
    EXPECT_EQ(ReadLines(Utf16Le(wide)), (Lines{"k=" + utf8}));
}

TEST(CcIniReadLines, Utf16FilesBecomeUtf8)
{
    const std::u16string text = u"[Main]\r\nKey=Wert \u20AC\r\nlast";
    const Lines expected = {"[Main]\r", "Key=Wert \xE2\x82\xAC\r", "last"};
    EXPECT_EQ(ReadLines(Utf16Le(text)), expected);
    EXPECT_EQ(ReadLines(Utf16Be(text)), expected);
    // A lone last byte is no unit.
    EXPECT_EQ(ReadLines(Utf16Le(u"a\n") + "b"), (Lines{"a"}));
    EXPECT_EQ(ReadLines(Utf16Le(u"")), Lines{});
}

TEST(CcReadWideLine, CountsTheTerminatorAndStopsAtLineFeeds)
{
    std::string bytes = Utf16Le(u"ab\ncdef");
    FILE* stream = Over(bytes);
    char16_t buffer[4];
    char16_t unused[1];
    // Reading the mark as one unit leaves the stream at the "a", where the line reads begin.
    ASSERT_EQ(CcReadWideUnit(stream), 0xFEFF);
    // One unit has room for the terminator alone, so the result is 0 and nothing is consumed: the
    // next call still starts with "a".
    EXPECT_EQ(CcReadWideLine(unused, 1, stream), 0);
    EXPECT_EQ(CcReadWideLine(buffer, 4, stream), 4);
    EXPECT_EQ(std::u16string(buffer), u"ab\n");
    // Four units hold three characters and the terminator. "cdef" is therefore split into "cde",
    // which returns 4, and "f", which returns 2; after that 0 marks the end.
    EXPECT_EQ(CcReadWideLine(buffer, 4, stream), 4);
    EXPECT_EQ(std::u16string(buffer), u"cde");
    EXPECT_EQ(CcReadWideLine(buffer, 4, stream), 2);
    EXPECT_EQ(std::u16string(buffer), u"f");
    EXPECT_EQ(CcReadWideLine(buffer, 4, stream), 0);
    EXPECT_EQ(CcReadWideUnit(stream), -1);
    fclose(stream);
    EXPECT_EQ(CcReadWideUnit(nullptr), -1);
}

} // namespace
