/*
 * Checks the formatting of eight-digit dates and the time stamp text. A date that passes the range
 * checks is normalised and formatted, while other text is copied to the buffer as it is. The
 * remaining tests cover a time zone with unusual saving rules, small buffers, null arguments and
 * the shape of the stamp. The zone test changes the TZ of the whole process and has to put it back
 * for the tests that follow.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>
#include <string>

#include "ccdatetext.h"
#include "ccstring.h"

namespace {

struct DateCase {
    const char* date;
    const char* text;
};

class FormatDateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(FormatDateTest, NormalisesOrCopies)
{
    // The initial text makes sure that even the empty date overwrites the buffer.
    char buffer[64] = "untouched";
    FormatDate("", buffer, sizeof buffer, GetParam().date, "%Y-%m-%d %a");
    EXPECT_STREQ(buffer, GetParam().text);
}

// Days up to 31 are accepted in any month and roll over: February 2000 has 29 days, so its day 30
// becomes March 1. The accepted years run from 1980 to 2050, both included.
INSTANTIATE_TEST_SUITE_P(
    Dates, FormatDateTest,
    ::testing::Values(DateCase{"20000301", "2000-03-01 Wed"},
                      DateCase{"20000230", "2000-03-01 Wed"},  // rolls into March
                      DateCase{"20000431", "2000-05-01 Mon"},
                      DateCase{"19800101", "1980-01-01 Tue"},
                      DateCase{"20501231", "2050-12-31 Sat"},
                      DateCase{"19791231", "19791231"},  // year out of range
                      DateCase{"20511231", "20511231"},
                      DateCase{"20001301", "20001301"},  // month 13
                      DateCase{"20000100", "20000100"},  // day 0
                      DateCase{"2000011", "2000011"},    // 7 characters
                      DateCase{"", ""}));

// Where the winter time is the one with the saving flag, midnight with the
// flag cleared would land on the evening before.
TEST(FormatDateZone, DublinKeepsTheDay)
{
    const char* old = std::getenv("TZ");
    // setenv may invalidate the pointer from getenv, so the text is copied first; afterwards old
    // only tells whether TZ was set.
    const std::string saved = old ? old : "";
    setenv("TZ", "Europe/Dublin", 1);
    // The C library has to read the changed TZ before it converts any times.
    tzset();
    char buffer[64];
    FormatDate("", buffer, sizeof buffer, "20000115", "%Y-%m-%d");
    EXPECT_STREQ(buffer, "2000-01-15");
    FormatDate("", buffer, sizeof buffer, "20000715", "%Y-%m-%d");
    EXPECT_STREQ(buffer, "2000-07-15");
    if (old)
        setenv("TZ", saved.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(FormatDateBounds, CopiesBoundedAndIgnoresNulls)
{
    char buffer[4] = "abc";
    FormatDate("", buffer, sizeof buffer, "short", "%Y");
    // The text is no date and gets copied: three characters and the terminator fill the four
    // bytes.
    EXPECT_STREQ(buffer, "sho");
    FormatDate("", buffer, sizeof buffer, nullptr, "%Y");
    FormatDate("", buffer, sizeof buffer, "20000101", nullptr);
    FormatDate("", nullptr, 4, "20000101", "%Y");
    EXPECT_STREQ(buffer, "sho");
    // The formatted text needs three times its length plus 3 bytes.
    FormatDate("", buffer, sizeof buffer, "20000101", "%Y");
    // Four digits would need 3 * 4 + 3 = 15 bytes. With only 4 available the buffer is emptied,
    // not filled with a cut year.
    EXPECT_STREQ(buffer, "");
}

TEST(TimeStamp, NineteenCharactersWithoutTheYear)
{
    const std::regex stamp("[A-Z][a-z]{2} [A-Z][a-z]{2} [0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    char buffer[32];
    ASSERT_EQ(TimeStamp(buffer, sizeof buffer), buffer);
    EXPECT_TRUE(std::regex_match(buffer, stamp)) << buffer;
    CcString text;
    TimeStamp(text);
    EXPECT_TRUE(std::regex_match(text.GetBuffer(), stamp)) << text.GetBuffer();
    char small[8];
    TimeStamp(small, sizeof small);
    // The seven characters that fit are the weekday, a blank and the month, so it does not matter
    // if a second passes between the two calls.
    EXPECT_EQ(std::string(small), std::string(buffer, 7));
    EXPECT_EQ(TimeStamp(nullptr, 8), nullptr);
}

} // namespace
