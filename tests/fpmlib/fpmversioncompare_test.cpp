/*
 * Runs the version comparison over two tables of cases, then through the FPM entry point. A row
 * holds two version strings, the two flags and the expected answer, which the parameterised test
 * compares with what CompareVersions returns. The last test calls the FPM form, which takes no
 * flags and answers 2 when either side is null.
 */
#include <gtest/gtest.h>

#include "fpmapi.h"
#include "fpmversioncompare.h"

namespace {

struct CompareCase {
    const char* a;
    const char* b;
    bool firstThree;
    // Lets the longer version win when the shared pieces are equal: 2.0 against 2.0.1 gives -1
    // with it and 0 without.
    bool byLength;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CompareCase.
void PrintTo(const CompareCase& c, std::ostream* os)
{
    *os << '"' << c.a << "\" vs \"" << c.b << '"' << (c.firstThree ? " first-three" : "")
        << (c.byLength ? " length" : "");
}

class CompareVersionsTable : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareVersionsTable, Compares)
{
    const CompareCase& c = GetParam();
    EXPECT_EQ(CompareVersions(c.a, c.b, c.firstThree, c.byLength), c.expected);
}

// A '+' accepts higher values in its own piece: 2+ matches 3.1, but 4.0+ is below 5.0, since the 4
// ahead has no '+'.
INSTANTIATE_TEST_SUITE_P(Examples, CompareVersionsTable, ::testing::Values(
    CompareCase{"1.2", "1.10", false, false, -1},
    CompareCase{"2.0", "2.0.1", false, false, 0},
    CompareCase{"2.0", "2.0.1", false, true, -1},
    CompareCase{"2+", "3.1", false, false, 0},
    CompareCase{"3.1", "2+", false, false, 0},
    CompareCase{"2.5+", "2.4", false, false, 1},
    CompareCase{"4.0+", "5.0", false, false, -1},
    CompareCase{"6.5.0.3", "6.5.0", true, false, 0},
    CompareCase{"6.5.0.3", "6.5.1", true, false, -1},
    CompareCase{"abc", "0", false, false, 0}));

// What the examples leave open: the length flag both ways, the first-three
// cap against the length flag, empty pieces, and a '+' on the wrong side.
INSTANTIATE_TEST_SUITE_P(Edges, CompareVersionsTable, ::testing::Values(
    CompareCase{"2.0.1", "2.0", false, true, 1},
    CompareCase{"2.0.1", "2.0.1", false, true, 0},
    CompareCase{"6.5.0.3", "6.5.0.4", true, false, 0},
    CompareCase{"6.5.0.3", "6.5.0.4", false, false, -1},
    CompareCase{"6.5.0.3", "6.5.0", true, true, 1},
    CompareCase{"1..2", "1.0.2", false, false, 0},
    CompareCase{"", "0", false, false, 0},
    CompareCase{"", "1", false, false, -1},
    CompareCase{"5", "4+", false, false, 0},
    CompareCase{"5+", "4", false, false, 1},
    CompareCase{"4", "5+", false, false, -1},
    CompareCase{"10", "9", false, false, 1},
    CompareCase{"1.2.3", "1.2.3", false, false, 0}));

TEST(FpmCompareVersions, NullGivesTwoElseTheComparison)
{
    EXPECT_EQ(FPM::CompareVersions("1.2", nullptr), 2);
    EXPECT_EQ(FPM::CompareVersions(nullptr, "1.2"), 2);
    EXPECT_EQ(FPM::CompareVersions(nullptr, nullptr), 2);
    EXPECT_EQ(FPM::CompareVersions("1.2", "1.10"), -1);
    EXPECT_EQ(FPM::CompareVersions("2.0", "2.0.1"), 0);   // no length flag
    EXPECT_EQ(FPM::CompareVersions("6.5.0.3", "6.5.0.4"), -1);  // no first-three cap
}

} // namespace
