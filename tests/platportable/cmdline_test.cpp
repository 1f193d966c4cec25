// The Windows rules of splitting a command line into arguments.
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "platprocess.h"

namespace {

using Args = std::vector<std::string>;

struct CommandSplitCase {
    const char* line;
    Args args;
};

void PrintTo(const CommandSplitCase& c, std::ostream* os)
{
    *os << '[' << c.line << ']';
}

class SplitCommandLine : public ::testing::TestWithParam<CommandSplitCase> {};

TEST_P(SplitCommandLine, FollowsTheWindowsRules)
{
    EXPECT_EQ(plat::SplitCommandLine(GetParam().line), GetParam().args) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    ::testing::Values(
        CommandSplitCase{"prog a  b\tc", {"prog", "a", "b", "c"}},
        CommandSplitCase{"", {}},
        CommandSplitCase{" \t ", {}},
        // Leading blanks never make an empty program token.
        CommandSplitCase{" test", {"test"}},
        CommandSplitCase{"\ttest", {"test"}},
        CommandSplitCase{R"("C:\Program Files\x.exe" "a b" c)", {R"(C:\Program Files\x.exe)", "a b", "c"}},
        // Unquoted, a program path with a blank is two tokens: no prefix search.
        CommandSplitCase{R"(C:\Program Files\x.exe -a)", {R"(C:\Program)", R"(Files\x.exe)", "-a"}},
        // Backslashes in the program token never escape its quotes.
        CommandSplitCase{R"("C:\dir\"x.exe y)", {R"(C:\dir\x.exe)", "y"}},
        CommandSplitCase{R"(p a\\\"b)", {"p", R"(a\"b)"}},
        CommandSplitCase{R"(p "a\\" b)", {"p", R"(a\)", "b"}},
        CommandSplitCase{R"(p a\b\\c)", {"p", R"(a\b\\c)"}},
        CommandSplitCase{R"(p "say ""hi""" x)", {"p", R"(say "hi")", "x"}},
        CommandSplitCase{R"(p "" x)", {"p", "", "x"}},
        CommandSplitCase{R"(p a"b c"d)", {"p", "ab cd"}},
        CommandSplitCase{R"(p "unclosed arg)", {"p", "unclosed arg"}}));

} // namespace
