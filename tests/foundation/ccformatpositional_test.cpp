/*
 * Runs CcFormatPositional over a table of formats and checks both the return code and the text
 * left in the output string. In the table a result of -1 goes with an empty output, so a failed
 * call must leave neither the old text nor a partly expanded one. Two single tests cover a null
 * format and an output string that also serves as format and argument.
 */
#include <gtest/gtest.h>

#include "ccformatpositional.h"
#include "ccstring.h"

namespace {

struct PositionalCase {
    const char* format;
    int count;
    // Slots a row leaves out are null. count is passed separately, so the "%5" row claims five
    // arguments while only three strings exist.
    const char* args[3];
    int rc;
    const char* expected;
};

class FormatPositionalTest : public ::testing::TestWithParam<PositionalCase> {};

TEST_P(FormatPositionalTest, Expands)
{
    const PositionalCase& c = GetParam();
    // Starts non-empty, so a row expecting "" proves that the old text was cleared.
    CcString out("stale");
    const int rc = CcFormatPositional(out, c.format, c.count, c.args[0], c.args[1], c.args[2]);
    EXPECT_EQ(rc, c.rc);
    EXPECT_STREQ(out.GetBuffer(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FormatPositionalTest,
    ::testing::Values(
        PositionalCase{"%2-%1", 2, {"a", "b"}, 0, "b-a"},
        PositionalCase{"%s and %1", 1, {"a"}, 0, "a and a"},
        PositionalCase{"%1 then %s", 2, {"a", "b"}, 0, "a then b"},
        PositionalCase{"%c/%d/%s", 3, {"x", "7", "y"}, 0, "x/7/y"},
        PositionalCase{"100\\%", 0, {}, 0, "100%"},
        PositionalCase{"a\\b", 0, {}, 0, "a\\b"},
        PositionalCase{"50%%", 0, {}, -1, ""},
        PositionalCase{"%5", 5, {"a", "b", "c"}, -1, ""},
        PositionalCase{"%0", 1, {"a"}, -1, ""},
        PositionalCase{"ends in %", 0, {}, -1, ""},
        PositionalCase{"%x", 1, {"a"}, -1, ""},
        // The number is read from all the digits: 12 is past 4.
        PositionalCase{"%12", 2, {"a", "b"}, -1, ""},
        PositionalCase{"%1", 1, {"a"}, 0, "a"},
        PositionalCase{"%10", 3, {"a", "b", "c"}, -1, ""},
        // A reference past the arguments passed is never read.
        PositionalCase{"%1", 0, {}, -1, ""},
        PositionalCase{"%3 %1", 2, {"a", "b"}, -1, ""},
        PositionalCase{"%s %s", 1, {"a"}, -1, ""},
        PositionalCase{"%3%s", 3, {"a", "b", "c"}, -1, ""},
        PositionalCase{"%3%1", 3, {"a", "b", "c"}, 0, "ca"},
        PositionalCase{"", 0, {}, 0, ""}));

TEST(FormatPositional, NullFormatFailsAndEmpties)
{
    CcString out("stale");
    EXPECT_EQ(CcFormatPositional(out, nullptr, 0), -1);
    EXPECT_EQ(out.Length(), 0u);
}

TEST(FormatPositional, FormatAndArgumentsMayBeTheOutString)
{
    CcString out("<%1>");
    EXPECT_EQ(CcFormatPositional(out, out.GetBuffer(), 1, out.GetBuffer()), 0);
    // Inserted text is not expanded again: the inner %1 comes from the argument and stays.
    EXPECT_STREQ(out.GetBuffer(), "<<%1>>");
}

} // namespace
