/*
 * Runs CcParseLong over a table of texts, including prefixes, trailing junk and overflow.
 */
#include <gtest/gtest.h>

#include <climits>

#include "ccnumber.h"

TEST(CcParseLong, ReadsDecimalSignedAndHexadecimalText)
{
    // Reading stops at the first character that does not fit, so 12ab gives 12 and x1 gives 0, the
    // same as a real zero.
    const struct {
        const char* text;
        long value;
    } cases[] = {
        {"42", 42}, {"-7", -7}, {"+5", 5}, {"0x1F", 31}, {"0XfF", 255}, {"12ab", 12},
        {"x1", 0}, {" 4", 0}, {"", 0}, {"0x", 0}, {"0xg", 0},
        {"+0x10", 0}, {"-0x10", 0}, // a sign reads decimal
        {"0x7FFFFFFFFFFFFFFF", LONG_MAX}, {"4294967296", 4294967296L}, {"-9223372036854775807", -LONG_MAX},
        {"99999999999999999999", LONG_MAX}, // saturates
    };
    for (const auto& c : cases)
        EXPECT_EQ(CcParseLong(c.text), c.value) << c.text;
    EXPECT_EQ(CcParseLong(nullptr), 0);
}
