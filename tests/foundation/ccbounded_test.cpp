/*
 * Tests copying, appending and formatting into a buffer of a given size, where the size includes
 * the terminator. The calls work on a 32-byte block filled with '#', and the tests check the text,
 * the result and that the bytes past the permitted size are still '#'. Copying and appending cut
 * the text and still return the buffer, while formatting reports a cut with -1.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "ccbounded.h"

namespace {

// A buffer filled with '#' so that a write past the given size shows.
struct Guarded {
    char bytes[32];
    Guarded() { memset(bytes, '#', sizeof bytes); }
    // Copies the terminator too, so start must be shorter than 32 characters.
    explicit Guarded(const char* start) : Guarded() { memcpy(bytes, start, strlen(start) + 1); }
    bool UntouchedFrom(size_t from) const
    {
        for (size_t i = from; i < sizeof bytes; ++i)
            if (bytes[i] != '#')
                return false;
        return true;
    }
};

struct CopyCase {
    const char* src;
    size_t count;
    size_t size;
    const char* expect;
};

} // namespace

TEST(CopyBounded, CopiesTheSmallerOfCountAndRoomAndTerminates)
{
    // At most min(count, size - 1) characters arrive: count 10 with size 5 leaves 4, count 3 with
    // size 5 leaves 3.
    const CopyCase cases[] = {
        {"abcdefghijkl", 10, 5, "abcd"},   // room decides
        {"abcdefghijkl", 3, 5, "abc"},     // count decides
        {"abcd", 10, 5, "abcd"},           // exactly fills the buffer
        {"abcde", 10, 5, "abcd"},          // one too many
        {"ab", 10, 1, ""},                 // room for the terminator only
        {"", 10, 5, ""},
    };
    for (const CopyCase& c : cases) {
        Guarded g;
        EXPECT_EQ(CopyBounded(g.bytes, c.src, c.count, c.size), g.bytes) << c.src << " " << c.size;
        EXPECT_STREQ(g.bytes, c.expect);
        EXPECT_TRUE(g.UntouchedFrom(c.size)) << c.src << " " << c.size;
    }
}

TEST(CopyBounded, PadsWithNulsUpToTheCount)
{
    Guarded g;
    CopyBounded(g.bytes, "ab", 6, 10);
    // Two letters, NULs up to the count of 6 and the terminator at index 6 make 7 bytes; the rest
    // of size 10 is not filled.
    EXPECT_EQ(std::string(g.bytes, 7), std::string("ab\0\0\0\0\0", 7));
    EXPECT_TRUE(g.UntouchedFrom(7));
}

TEST(CopyBounded, RefusesNullAndSizeZeroWithoutWriting)
{
    Guarded g;
    EXPECT_EQ(CopyBounded(g.bytes, "abc", 3, 0), nullptr);
    EXPECT_EQ(CopyBounded(g.bytes, nullptr, 3, 10), nullptr);
    EXPECT_EQ(CopyBounded(nullptr, "abc", 3, 10), nullptr);
    EXPECT_TRUE(g.UntouchedFrom(0));
}

TEST(AppendBounded, AppendsWhatFitsAndTerminates)
{
    struct Case {
        const char* start;
        const char* text;
        size_t count;
        size_t size;
        const char* expect;
    } const cases[] = {
        {"ab", "cdef", SIZE_MAX, 10, "abcdef"},
        {"ab", "cdef", SIZE_MAX, 5, "abcd"},   // exactly fills
        {"ab", "cdef", SIZE_MAX, 4, "abc"},
        {"ab", "cdef", 1, 10, "abc"},          // count decides
        {"abcd", "xy", SIZE_MAX, 5, "abcd"},   // already full
        {"", "xy", SIZE_MAX, 1, ""},
    };
    for (const Case& c : cases) {
        Guarded g(c.start);
        // SIZE_MAX in the table means no count and picks the overload without one.
        char* r = c.count == SIZE_MAX ? AppendBounded(g.bytes, c.text, c.size)
                                      : AppendBounded(g.bytes, c.text, c.count, c.size);
        EXPECT_EQ(r, g.bytes);
        EXPECT_STREQ(g.bytes, c.expect) << c.start << "+" << c.text << " in " << c.size;
        // The starting text has itself overwritten '#', so the check begins after its terminator
        // or after size, whichever is larger.
        EXPECT_TRUE(g.UntouchedFrom(c.size > strlen(c.start) + 1 ? c.size : strlen(c.start) + 1));
    }
}

TEST(AppendBounded, TerminatesABufferWithoutRoomForItsTerminator)
{
    Guarded g("abcdefgh");
    EXPECT_EQ(AppendBounded(g.bytes, "xy", 4), g.bytes);
    // The old text already overruns size 4, so nothing is appended and the terminator lands at
    // index 3, cutting it to 3 characters.
    EXPECT_STREQ(g.bytes, "abc");
}

TEST(AppendBounded, RefusesNullAndSizeZero)
{
    Guarded g("ab");
    EXPECT_EQ(AppendBounded(g.bytes, "cd", 0), nullptr);
    EXPECT_EQ(AppendBounded(g.bytes, nullptr, 10), nullptr);
    EXPECT_EQ(AppendBounded(nullptr, "cd", 2, 10), nullptr);
    EXPECT_STREQ(g.bytes, "ab");
}

TEST(FormatToBuffer, GivesTheWholeLengthOrMinusOneWithTheBoundedPrefix)
{
    const struct {
        size_t size;
        int32_t rc;
        const char* expect;
    } cases[] = {
        {32, 10, "port=8000!"},
        {11, 10, "port=8000!"},  // exactly fills
        {10, -1, "port=8000"},   // one short: never a truncated length
        {6, -1, "port="},
        {1, -1, ""},
    };
    for (const auto& c : cases) {
        Guarded g;
        // The full text has 10 characters and needs 11 bytes, so size 10 gives -1 with the first 9
        // kept.
        EXPECT_EQ(FormatToBuffer(g.bytes, c.size, "%s=%d!", "port", 8000), c.rc) << c.size;
        EXPECT_STREQ(g.bytes, c.expect) << c.size;
        EXPECT_TRUE(g.UntouchedFrom(c.size));
    }
}

TEST(FormatToBuffer, RefusesNullSizeZeroAndEngineFailures)
{
    Guarded g;
    EXPECT_EQ(FormatToBuffer(g.bytes, 0, "x"), -1);
    EXPECT_EQ(FormatToBuffer(nullptr, 8, "x"), -1);
    EXPECT_EQ(FormatToBuffer(g.bytes, 8, nullptr), -1);
    EXPECT_TRUE(g.UntouchedFrom(0));
    EXPECT_EQ(FormatToBuffer(g.bytes, sizeof g.bytes, "a%*db", 3, 4), -1); // '*' is refused
    // The leading letter was written before the format was refused, so a failure can leave a
    // terminated prefix.
    EXPECT_STREQ(g.bytes, "a");
}
