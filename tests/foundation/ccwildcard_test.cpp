/*
 * Checks wildcard matching of whole texts, then the helper functions for unquoting, star search,
 * counting and fixed-length comparison. Patterns are unquoted first, so the length limit and the
 * empty-pattern rule apply to what is left after the quotes are gone.
 */
#include <gtest/gtest.h>

#include <string>

#include "ccwildcard.h"

namespace {

struct MatchCase {
    const char* pattern;
    const char* text;
    int caseSensitive;
    int match;
};

} // namespace

TEST(CcWildcardMatch, MatchesStarsQuestionMarksAndCase)
{
    // The parts between stars must appear in order without overlapping, and the last part must end
    // the text. For "ab*bc" on "abc" the head takes "ab", leaving "c", which is too short for
    // "bc". In "*a*b" on "xaybzb" the star has to run past the first 'b' to reach the final one.
    const MatchCase cases[] = {
        {"*.TXT", "readme.txt", 0, 1},
        {"*.TXT", "readme.txt", 1, 0},
        {"*.txt", "readme.txt", 1, 1},
        {"readme.txt", "README.TXT", 0, 1},
        {"readme.txt", "readme.txt2", 0, 0},    // the text must end with the pattern
        {"readme.txt", "readme.tx", 0, 0},
        {"?", "", 0, 0},
        {"?", "a", 0, 1},
        {"??", "a", 0, 0},
        {"a?c", "abc", 1, 1},
        {"*", "", 1, 1},
        {"*", "anything", 1, 1},
        {"a*", "a", 1, 1},
        {"a**b", "ab", 1, 1},
        {"*abc", "x", 1, 0},                     // rest longer than the text
        {"*abc", "abc", 1, 1},
        {"*a*b", "xaybzb", 1, 1},
        {"*a*b", "xaybzc", 1, 0},
        {"a*b*c", "abc", 1, 1},
        {"a*b*c", "acb", 1, 0},
        {"ab*cd", "abcd", 1, 1},
        {"ab*bc", "abc", 1, 0},                  // the star cannot reuse the head
        {"*?", "", 1, 0},
        {"kvq*.pkg", "kvq-core-6.5.pkg", 1, 1},
        {"", "", 1, 1},
        {"", "whatever", 1, 1},                  // an empty pattern matches every text
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(CcWildcardMatch(c.pattern, c.text, c.caseSensitive), c.match)
            << c.pattern << " ~ " << c.text << " cs=" << c.caseSensitive;
}

TEST(CcWildcardMatch, QuotesAreDroppedAndWildcardsInsideKeepTheirMeaning)
{
    // Either quote character opens a quoted part, and the other kind inside it is an ordinary
    // character, as the apostrophe in the second case.
    const MatchCase cases[] = {
        {"'my file'.txt", "my file.txt", 1, 1},
        {"\"a'b\"*", "a'bc", 1, 1},
        {"'*'.log", "x.log", 1, 1},
        {"''", "abc", 1, 1},                     // empty once unquoted
        {"'open", "open", 1, 0},                 // unclosed quote
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(CcWildcardMatch(c.pattern, c.text, c.caseSensitive), c.match) << c.pattern;
}

TEST(CcWildcardMatch, PatternsLongerThan80CharactersNeverMatch)
{
    const std::string p80(80, 'a');
    const std::string p81(81, 'a');
    EXPECT_EQ(CcWildcardMatch(p80.c_str(), p80.c_str(), 1), 1);
    EXPECT_EQ(CcWildcardMatch(p81.c_str(), p81.c_str(), 1), 0);
    // 82 characters as written, 80 once unquoted, so it is still within the limit.
    const std::string quoted80 = "'" + p80 + "'"; // quotes do not count
    EXPECT_EQ(CcWildcardMatch(quoted80.c_str(), p80.c_str(), 1), 1);
    EXPECT_EQ(CcWildcardMatch(nullptr, "a", 1), 0);
    EXPECT_EQ(CcWildcardMatch("a", nullptr, 1), 0);
}

TEST(CcWildcardParts, UnquoteFindStarCountAndFixedMatch)
{
    char out[kCcWildcardPatternBuffer];
    EXPECT_EQ(CcUnquotePattern(out, "a'b c'\"d\""), 1);
    EXPECT_STREQ(out, "ab cd");
    EXPECT_EQ(CcUnquotePattern(out, "\"x"), 0);
    EXPECT_EQ(CcFindStar("ab*c*"), 2);
    EXPECT_EQ(CcFindStar("abc"), -1);
    // Counts 'a', '?' and 'b'; a question mark stands for one character of text, a star for none.
    EXPECT_EQ(CcCountNonStar("*a?*b*"), 3);
    // Three characters are compared, so the rest of the longer text doesn't matter.
    EXPECT_EQ(CcMatchFixed("a?c", "abcdef", 3, 1), 1);
    EXPECT_EQ(CcMatchFixed("A?C", "abc", 3, 0), 1);
    // The text ends before the two characters asked for, which is a mismatch.
    EXPECT_EQ(CcMatchFixed("ab", "a", 2, 1), 0);
}
