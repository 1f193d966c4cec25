/*
 * Checks the printf-like engine CcFormatV and the CcString methods Format and SafeFormat. Small
 * variadic wrappers pass the arguments on, and a table of cases names the type of argument that
 * each format needs. The engine returns the number of characters, or -1 on failure while keeping
 * the text produced so far. Later tests cover the length limit, %n, the estimate of scratch space
 * and the count of conversions that SafeFormat compares with the caller's number before it
 * formats.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <string>

#include "ccformat.h"
#include "ccstring.h"

namespace {

// Takes the target as a pointer so that a test can pass null.
int32_t EngineTo(CcString* target, int32_t limit, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t rc = CcFormatV(target, limit, format, args);
    va_end(args);
    return rc;
}

// va_start needs the last named parameter, and that must not be a reference; format meets this
// although target is one.
int32_t Engine(CcString& target, int32_t limit, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int32_t rc = CcFormatV(&target, limit, format, args);
    va_end(args);
    return rc;
}

enum class Arg { None, Int, Int64, Double, Text, Pointer };

struct FormatCase {
    const char* format;
    // Decides which of the value fields below is passed to the engine.
    Arg kind;
    int64_t integer;
    double real;
    const char* text;
    std::string expected;
    int32_t result;  // the engine's count, or -1
};

// Takes the result separately, for failures where -1 goes with the text kept so far.
FormatCase Row(const char* format, Arg kind, int64_t integer, const std::string& expected, int32_t result)
{
    return {format, kind, integer, 0.0, nullptr, expected, result};
}

FormatCase RealRow(const char* format, double real, const std::string& expected)
{
    return {format, Arg::Double, 0, real, nullptr, expected, static_cast<int32_t>(expected.size())};
}

FormatCase TextRow(const char* format, const char* text, const std::string& expected)
{
    return {format, Arg::Text, 0, 0.0, text, expected, static_cast<int32_t>(expected.size())};
}

// For a success the count is the length of the expected text, so it is derived here.
FormatCase Ok(const char* format, Arg kind, int64_t integer, const std::string& expected)
{
    return Row(format, kind, integer, expected, static_cast<int32_t>(expected.size()));
}

// The engine fetches each argument with the type that the format implies, and a mismatch would be
// undefined behaviour. That is why every kind has its own call with its own cast.
int32_t RunCase(CcString& s, const FormatCase& c)
{
    switch (c.kind) {
    case Arg::None:
        return Engine(s, INT32_MAX, c.format);
    case Arg::Int:
        return Engine(s, INT32_MAX, c.format, static_cast<int32_t>(c.integer));
    case Arg::Int64:
        return Engine(s, INT32_MAX, c.format, c.integer);
    case Arg::Double:
        return Engine(s, INT32_MAX, c.format, c.real);
    case Arg::Text:
        return Engine(s, INT32_MAX, c.format, c.text);
    case Arg::Pointer:
        return Engine(s, INT32_MAX, c.format, reinterpret_cast<void*>(c.integer));
    }
    // No case expects -2, so an unknown kind fails the test.
    return -2;
}

// 126 flag bytes make a 128-byte conversion; one fewer stays within the limit.
const std::string kSpec127 = "%" + std::string(124, '0') + "1d";
// The percent sign, 125 zeros and "1d" add up to 128 bytes. Test cases keep only a pointer to
// these characters, so the strings must live as long as the tests run; a temporary would not do.
const std::string kSpec128 = "%" + std::string(125, '0') + "1d";

}  // namespace

class CcFormatTable : public testing::TestWithParam<FormatCase> {};

TEST_P(CcFormatTable, ProducesTheExpectedText)
{
    const FormatCase& c = GetParam();
    // The old text must be gone afterwards, even when the engine fails before producing anything.
    CcString s("previous text");
    EXPECT_EQ(RunCase(s, c), c.result) << c.format;
    EXPECT_EQ(std::string(s.GetBuffer()), c.expected) << c.format;
    // Length is compared separately because a dropped NUL must not be counted: "a%cb" gives 2, not
    // 3.
    EXPECT_EQ(s.Length(), c.expected.size());
    EXPECT_GE(s.Capacity(), 128u);
}

// Dropping h means that 70000 is not cut to 16 bits. In "[%5.1s]" the precision first cuts "xyz"
// to "x", then the width adds four blanks. A width or precision given as * is refused, and only
// the text before it remains. In "50% done" the characters "% d" form a conversion with the blank
// flag: 7 becomes " 7", followed by "one".
INSTANTIATE_TEST_SUITE_P(Engine, CcFormatTable, testing::Values(
    // Size letters: 64 bits for L and ll only, h/l/z/j/t dropped (32 bits).
    Ok("%Ld", Arg::Int64, 1099511627776LL, "1099511627776"),
    Ok("%lld", Arg::Int64, -5000000000LL, "-5000000000"),
    Ok("%Lx", Arg::Int64, 0x123456789LL, "123456789"),
    Ok("%llu", Arg::Int64, -1, "18446744073709551615"),
    Ok("%ld", Arg::Int, -7, "-7"),
    Ok("%lu", Arg::Int, -1, "4294967295"),
    Ok("%zu", Arg::Int, 42, "42"),
    Ok("%hd", Arg::Int, 70000, "70000"),
    Ok("%jd", Arg::Int, 5, "5"),
    Ok("%td", Arg::Int, -5, "-5"),
    // Plain conversions, flags, width and precision.
    Ok("%d%%", Arg::Int, 42, "42%"),
    Ok("%i", Arg::Int, 12, "12"),
    Ok("%o", Arg::Int, 8, "10"),
    Ok("%X", Arg::Int, 0xABC, "ABC"),
    Ok("%+05d", Arg::Int, 42, "+0042"),
    Ok("%-5d|", Arg::Int, 3, "3    |"),
    Ok("% d", Arg::Int, 3, " 3"),
    Ok("%#x", Arg::Int, 255, "0xff"),
    Ok("%.3d", Arg::Int, 7, "007"),
    Ok("%c", Arg::Int, 'A', "A"),
    Ok("a%cb", Arg::Int, 0, "ab"),  // a NUL character is neither stored nor counted
    RealRow("%5.2f", 3.14159, " 3.14"),
    RealRow("%e", 12345.678, "1.234568e+04"),
    RealRow("%g", 0.5, "0.5"),
    RealRow("%Lf", 1.5, "1.500000"),  // L on a float conversion still takes a double
    Ok("%p", Arg::Pointer, 0x10, "0x10"),
    // Strings.
    TextRow("%s", "text", "text"),
    TextRow("%s", nullptr, "(null)"),
    TextRow("[%.3s]", "abcdef", "[abc]"),
    TextRow("[%-6s]", "ab", "[ab    ]"),
    TextRow("[%5.1s]", "xyz", "[    x]"),
    TextRow("%ls", "narrow", "narrow"),
    // Percent signs and text without conversions.
    Ok("%%", Arg::None, 0, "%"),
    Ok("100%% done", Arg::None, 0, "100% done"),
    Ok("trailing %", Arg::None, 0, "trailing %"),
    Ok("50% done", Arg::Int, 7, "50 7one"),  // why outside text never serves as a format
    // Scratch larger than the stack area.
    Ok("%5000d", Arg::Int, 1, std::string(4999, ' ') + "1"),
    // Failures keep the text produced so far.
    Row("%*d", Arg::Int, 5, "", -1),
    Row("ab%*d", Arg::Int, 5, "ab", -1),
    FormatCase{"ab%.*s", Arg::Text, 0, 0.0, "xyz", "ab", -1},
    Ok(kSpec127.c_str(), Arg::Int, 5, "5"),
    Row(kSpec128.c_str(), Arg::Int, 5, "", -1)));

TEST(CcFormat, LongStringArgument)
{
    std::string big(6000, 'q');
    CcString s;
    // The 6000 characters and the two brackets make 6002, so a long argument is neither cut nor
    // miscounted.
    EXPECT_EQ(Engine(s, INT32_MAX, "<%s>", big.c_str()), 6002);
    EXPECT_EQ(std::string(s.GetBuffer()), "<" + big + ">");
}

TEST(CcFormat, PercentNStoresTheLengthSoFar)
{
    CcString s;
    int32_t first = -1;
    int32_t second = -1;
    // After "ab" the length is 2. "cd" and "xyz" bring it to 7, and the exclamation mark makes the
    // final 8; %n itself adds nothing.
    EXPECT_EQ(Engine(s, INT32_MAX, "ab%ncd%s%n!", &first, "xyz", &second), 8);
    EXPECT_STREQ(s.GetBuffer(), "abcdxyz!");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 7);
    // A null target for %n is skipped without failing. The cast gives the argument the pointer
    // type that the conversion expects.
    EXPECT_EQ(Engine(s, INT32_MAX, "x%ny", static_cast<int32_t*>(nullptr)), 2);
}

TEST(CcFormat, LimitCutsTheTextAndFails)
{
    struct Case {
        int32_t limit;
        const char* format;
        const char* arg;
        const char* text;
        int32_t result;
    };
    // Success needs a limit above the text's length: "abc" fails with 3 although it is stored
    // whole, and passes with 4. The limit holds across conversions too: "ab", "XYZ" and one more
    // character use up the 6.
    const Case cases[] = {
        {5, "abcdefgh", nullptr, "abcde", -1},
        {3, "abc", nullptr, "abc", -1},  // reaching the limit is failure
        {4, "abc", nullptr, "abc", 3},
        {10, "%s", "0123456789abc", "0123456789", -1},
        {6, "ab%scd", "XYZ", "abXYZc", -1},
        {0, "abc", nullptr, "", -1},
    };
    for (const Case& c : cases) {
        CcString s;
        // The argument is passed even when the format has no conversion; surplus variadic
        // arguments are ignored.
        EXPECT_EQ(Engine(s, c.limit, c.format, c.arg), c.result) << c.format << " " << c.limit;
        EXPECT_STREQ(s.GetBuffer(), c.text);
        EXPECT_EQ(s.Length(), strlen(c.text));
    }
}

TEST(CcFormat, NullArguments)
{
    CcString s("kept");
    EXPECT_EQ(EngineTo(nullptr, 10, "x"), -1);
    // The null check comes before the target is emptied, so the old text survives.
    EXPECT_EQ(EngineTo(&s, 10, nullptr), -1);
    EXPECT_STREQ(s.GetBuffer(), "kept");
}

TEST(CcFormat, SpecSizeEstimate)
{
    struct Case {
        const char* conv;
        int32_t base;
        const char* text;
        int32_t size;
    };
    // The size is the base plus the text, the width, the precision and 2. So "%-12.3f" gives 128 +
    // 12 + 3 + 2 = 145, and "%10s" gives 5 + 10 + 2 = 17. A precision also bounds the text: "%.2s"
    // counts 2 of the 5 characters, hence 2 + 2 + 2 = 6. With # the base counts twice, 2 * 128 + 2
    // = 258. A star, an overlong conversion or a huge width gives -1.
    const Case cases[] = {
        {"%d", 128, nullptr, 130},
        {"%-12.3f", 128, nullptr, 145},
        {"%#x", 128, nullptr, 258},
        {"%.d", 128, nullptr, 130},
        {"%s", 0, "hello", 7},
        {"%.2s", 0, "hello", 6},
        {"%10s", 0, "hello", 17},
        {"%*d", 128, nullptr, -1},
        {kSpec128.c_str(), 128, nullptr, -1},
        {"%99999999999d", 128, nullptr, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CcFormatSpecSize(c.conv, c.base, c.text), c.size) << c.conv;
    // The bound stops the count at 4 although the text is longer, so no terminator is needed
    // within it.
    EXPECT_EQ(CcStrNLen("abcdef", 4), 4u);
    EXPECT_EQ(CcStrNLen("ab", 4), 2u);
    EXPECT_EQ(CcStrNLen(nullptr, 4), 0u);
}

TEST(CcString, FormatReturnsZeroOrMinusOne)
{
    CcString s;
    // Format returns 0 on success where the engine would return the count 3.
    EXPECT_EQ(s.Format("%s-%d", "v", 6), 0);
    EXPECT_STREQ(s.GetBuffer(), "v-6");
    EXPECT_EQ(s.Format("%*d", 3, 4), -1);
    // The failing conversion has no text before it, so nothing is left of the earlier "v-6".
    EXPECT_STREQ(s.GetBuffer(), "");
}

TEST(CcString, SafeFormatChecksTheConversionCount)
{
    struct Case {
        const char* format;
        int32_t count;
    };
    // Percent signs are taken in pairs from the left: "%%%d" is a literal sign and one conversion,
    // while "end%%%" leaves a single sign over and gives -1.
    const Case counts[] = {
        {"plain", 0}, {"%s", 1}, {"%%", 0}, {"%%%d", 1}, {"%s=%s", 2},
        {"100%% of %d", 1}, {"end%", -1}, {"end%%", 0}, {"end%%%", -1}, {"", 0},
    };
    for (const Case& c : counts)
        EXPECT_EQ(CcFormatCountConversions(c.format), c.count) << c.format;
    EXPECT_EQ(CcFormatCountConversions(nullptr), -1);

    CcString s("old");
    EXPECT_EQ(s.SafeFormat(2, "%s=%s", "key", "value"), 0);
    EXPECT_STREQ(s.GetBuffer(), "key=value");
    // A wrong count is found before formatting starts, so the old text stays, unlike after a
    // failed Format.
    EXPECT_EQ(s.SafeFormat(1, "%s=%s", "key", "value"), -1);
    EXPECT_STREQ(s.GetBuffer(), "key=value");
    // The number 0 does not excuse the lone percent sign, because the count is then -1.
    EXPECT_EQ(s.SafeFormat(0, "50%"), -1);
    EXPECT_STREQ(s.GetBuffer(), "key=value");
    EXPECT_EQ(s.SafeFormat(0, "50%%"), 0);
    EXPECT_STREQ(s.GetBuffer(), "50%");
}
