/*
 * Checks URL encoding, decoding and completion, on plain char buffers and on CcString objects.
 * Encoders are given the buffer's full size and tested at the edges of that room, with a '#' fill
 * that shows stray writes. Decoders work in place, and the char pointer and CcString forms are
 * tested apart because they treat malformed escapes differently.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ccstring.h"
#include "ccurl.h"

namespace {

struct DecodeCase {
    std::string in;
    std::string expect;
};

// Decodes a heap copy of exactly the text's size, so that a read past its
// terminator shows under the address sanitizer.
std::string Decoded(char* (*decode)(char*), const std::string& in)
{
    char* buf = new char[in.size() + 1];
    memcpy(buf, in.c_str(), in.size() + 1);
    // Decoding returns its own argument, since the result is never longer than the input and fits
    // where the text was.
    EXPECT_EQ(decode(buf), buf);
    std::string out(buf);
    delete[] buf;
    return out;
}

} // namespace

TEST(CcUrlEncode, EncodesTheSetIntoTheRoomThereIs)
{
    // The size counts the terminator, and an escape needs four free bytes besides it. "a b" in 6:
    // after 'a' five bytes are left, four without the terminator, so "%20" goes in. In 5 there are
    // three, so the result stops at "a", still terminated, and the call returns null.
    const struct {
        const char* text;
        size_t size;
        const char* expect;
        bool whole;
    } cases[] = {
        {"a b", 10, "a%20b", true},
        {"a b", 6, "a%20b", true},      // exactly fills
        {"a b", 5, "a", false},         // the escape needs more than 3 bytes of room
        {"abc", 4, "abc", true},
        {"abc", 3, "ab", false},
        {"&^<>{}", 20, "%26%5E%3C%3E%7B%7D", true},
        {"&^<>{}", 19, "%26%5E%3C%3E%7B", false}, // an escape that would exactly fill is refused
        {"!@#$%+*()[]/\\", 64, "%21%40%23%24%25%2B%2A%28%29%5B%5D%2F%5C", true},
        {"\t\"'|~", 64, "%09%22%27%7C%7E", true},
        {"\x01\x7F\xC3\xA9", 64, "%01\x7F%C3%A9", true}, // 0x7F is not encoded
        {"a-z_0.9:=?,;", 64, "a-z_0.9:=?,;", true},
        {"", 1, "", true},
    };
    for (const auto& c : cases) {
        char buf[64];
        memset(buf, '#', sizeof buf);
        char* r = CcUrlEncode(buf, c.text, c.size);
        EXPECT_EQ(r, c.whole ? buf : nullptr) << c.text << " in " << c.size;
        EXPECT_STREQ(buf, c.expect) << c.text << " in " << c.size;
        if (c.size < sizeof buf) {
            // The byte just past the stated size must keep its fill.
            EXPECT_EQ(buf[c.size], '#');
        }
    }
}

TEST(CcUrlEncode, SizeBelowTheTextLengthWritesNothing)
{
    char buf[8];
    memset(buf, '#', sizeof buf);
    // Three characters against a size of 2 are refused before anything is written, not even a
    // terminator, so the buffer can't be read as text after this null. Compare "abc" in 3 above,
    // which leaves "ab".
    EXPECT_EQ(CcUrlEncode(buf, "a b", 2), nullptr);
    EXPECT_EQ(CcUrlEncode(buf, "", 0), nullptr);
    EXPECT_EQ(CcUrlEncode(buf, nullptr, 8), nullptr);
    EXPECT_EQ(buf[0], '#');
}

TEST(CcUrlDecode, DecodesPlusAndCompleteEscapesAndKeepsTheRest)
{
    // A '%' without two hex digits after it is copied and scanning goes on at the next character.
    // In "%%41" the first '%' sees "%4" and stays, then "%41" gives 'A'.
    const DecodeCase cases[] = {
        {"a+b%20c", "a b c"},
        {"%41%62", "Ab"},
        {"100%", "100%"},          // escape cut off at the end
        {"ab%4", "ab%4"},
        {"%zz", "%zz"},
        {"%4g", "%4g"},
        {"%%41", "%A"},
        {"%C3%A9", "\xC3\xA9"},
        {"", ""},
    };
    for (const DecodeCase& c : cases)
        EXPECT_EQ(Decoded(CcUrlDecode, c.in), c.expect) << c.in;
    // The cast picks the char pointer overload over the CcString one.
    EXPECT_EQ(CcUrlDecode(static_cast<char*>(nullptr)), nullptr);
}

TEST(CcPercentDecode, KeepsPlus)
{
    // The '+' of the result's second half comes from "%2B"; the first one was never touched.
    EXPECT_EQ(Decoded(CcPercentDecode, "a+b%2Bc%"), "a+b+c%");
}

TEST(CcEscapeControlBytes, EscapesControlHighAndPercentBytes)
{
    // The length is passed separately, so the 0x00 is data and comes out as "%00". 0x7F is escaped
    // here, though CcUrlEncode leaves it alone.
    const unsigned char bytes[] = {'a', 0x00, '%', 0x7F, 0xFF, '\n', 'z'}; // no terminator
    char buf[64];
    memset(buf, '#', sizeof buf);
    EXPECT_EQ(CcEscapeControlBytes(buf, sizeof buf, bytes, sizeof bytes), buf);
    EXPECT_STREQ(buf, "a%00%25%7F%FF%0Az");

    EXPECT_EQ(CcEscapeControlBytes(buf, 5, bytes, sizeof bytes), nullptr);
    EXPECT_STREQ(buf, "a");    // "%00" needs more than 3 bytes of room
    EXPECT_EQ(CcEscapeControlBytes(buf, 5, "abcd", 4), buf);
    EXPECT_STREQ(buf, "abcd");
    EXPECT_EQ(CcEscapeControlBytes(buf, 0, "a", 1), nullptr);
}

TEST(CcMakeUrl, TurnsTypedTextIntoAUrl)
{
    const struct {
        const char* text;
        const char* expect;
    } cases[] = {
        {"www.example.test", "http://www.example.test"},
        {"  \thost:8000/x \r\n", "host:8000/x"},
        {"http://host\\a\\b", "http://host/a/b"},
        {"\\\\server\\share", "file:////server/share"},
        {"admin@example.test", "mailto:admin@example.test"},
        {"mailto:admin@example.test", "mailto:admin@example.test"}, // the colon wins
        {"   ", ""},
    };
    for (const auto& c : cases) {
        char buf[64];
        EXPECT_EQ(CcMakeUrl(buf, c.text, sizeof buf), buf) << c.text;
        EXPECT_STREQ(buf, c.expect) << c.text;
    }
}

TEST(CcMakeUrl, StaysInsideTheBufferAndAcceptsItsOwnText)
{
    char buf[12] = "host";
    EXPECT_EQ(CcMakeUrl(buf, buf, sizeof buf), buf);
    EXPECT_STREQ(buf, "http://host");
    char small[8];
    // The seven-character prefix and the terminator use up all 8 bytes. The call still returns the
    // buffer, so a cut result can't be told from the return value.
    EXPECT_EQ(CcMakeUrl(small, "example.test", sizeof small), small);
    EXPECT_STREQ(small, "http://");
    EXPECT_EQ(CcMakeUrl(small, nullptr, sizeof small), nullptr);
    EXPECT_EQ(CcMakeUrl(small, "x", 0), nullptr);
}

TEST(CcUrlDecodeString, ReadsAsManyDigitsAsThereAreAndNeverPassesTheEnd)
{
    const DecodeCase cases[] = {
        {"a+b%20c", "a b c"},
        {"%4z!", "\x04!"},         // one digit read, both characters consumed
        {"abc%", "abc%"},          // fewer than two characters after '%'
        {"ab%4", "ab%4"},
        {"x%zzy", "x"},            // neither a digit: a 0 byte ends the text
        {"%C3%A9", "\xC3\xA9"},
        {"", ""},
    };
    for (const DecodeCase& c : cases) {
        CcString s(c.in.c_str());
        EXPECT_EQ(CcUrlDecode(s), 0) << c.in;
        EXPECT_EQ(std::string(s.GetBuffer()), c.expect) << c.in;
        // The stored length must shrink with the text: "x%zzy" ends up with length 1.
        EXPECT_EQ(s.Length(), c.expect.size()) << c.in;
    }
    CcString empty;
    EXPECT_EQ(CcUrlDecode(empty), 0);
    // A string that never had a buffer is not given one by decoding.
    EXPECT_EQ(empty.GetPointer(), nullptr);
}

TEST(CcPercentDecodeString, KeepsPlusAndIncompleteEscapes)
{
    CcString s("a+b%2Bc%4");
    EXPECT_EQ(CcPercentDecode(s), 0);
    EXPECT_STREQ(s.GetBuffer(), "a+b+c%4");
    EXPECT_EQ(s.Length(), 7u);
}
