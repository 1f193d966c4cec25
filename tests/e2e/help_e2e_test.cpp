/*
 * Runs setup for its help text, asked for or shown for a bad command line, and compares the
 * console output, the exit code and the log. The test strings print as their identifiers, so the
 * expected text can be built from those; the sample strings give the real English wording. The
 * strings have to be staged before Run, and exitCode_ and the log then tell of that run.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "setupfixture.h"

namespace {

// The lines run from SID_CMD_HELP1 to SID_CMD_HELP26, then an empty one; a help line added to
// setup needs the bound raised here.
std::string HelpKeys()
{
    std::string text;
    for (int i = 1; i <= 26; ++i)
        text += "SID_CMD_HELP" + std::to_string(i) + "\n";
    return text + "\n";
}

const char* const kWait = "\n\nSID_PRESS_ENTER_TO_FINISH\n";

using SetupHelp = SetupRun;

TEST_F(SetupHelp, PrintsTheHelpTextAndWaitsForEnter)
{
    StageTestStrings();
    EXPECT_EQ(Run({"-h"}), HelpKeys() + kWait);
    EXPECT_EQ(exitCode_, 0);
    EXPECT_TRUE(std::regex_match(ReadFile(kLog),
                                 std::regex("\\d{1,2}/\\d{1,2}/\\d{4} \\d{1,2}:\\d{2}\nUsing OS locale.\n")))
        << ReadFile(kLog);
    // The help installs nothing: no common-files directory, no working copy.
    EXPECT_FALSE(Exists("C:\\Program Files\\KV Common Files"));
    EXPECT_FALSE(Exists("C:\\WINDOWS\\TEMP\\qvxinstall.ini"));
}

TEST_F(SetupHelp, TheSampleStringsGiveTheEnglishHelp)
{
    StageSampleStrings();
    std::string out = Run({"-h", "-selfx", "kvqsetup"});
    EXPECT_EQ(out.substr(0, out.find('\n')), "Usage: kvqsetup [options]");
    EXPECT_NE(out.find("\n-h             Show this help text.\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n\n\nPress Enter to finish.\n"), std::string::npos) << out;
    EXPECT_EQ(exitCode_, 0);
}

class BadCommandLine : public SetupRun, public ::testing::WithParamInterface<std::vector<std::string>> {};

// LogBody leaves out the date line that the first test matches in the raw log.
TEST_P(BadCommandLine, ShowsTheHelpAndLogsOnlyTheStartLines)
{
    StageTestStrings();
    EXPECT_EQ(Run(GetParam()), HelpKeys() + kWait);
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(LogBody(), "Using OS locale.\n");
}

// -S differs from the valid -s in case alone, and -d lacks its directory.
INSTANTIATE_TEST_SUITE_P(Cases, BadCommandLine,
                         ::testing::Values(std::vector<std::string>{"-x"},
                                           std::vector<std::string>{"-S"},
                                           std::vector<std::string>{"-s", "-d"}));

TEST_F(SetupHelp, WithoutTheGermanStringFileTheEnglishHelpIsShown)
{
    StageSampleStrings();
    std::string out = Run({"-h", "-l", "de"});
    EXPECT_EQ(out.substr(0, out.find('\n')), "Usage: setup [options]");
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(LogBody(),
              "The language file: setup_de.loc was not found by the installer.  Defaulting to "
              "setup_en.loc\n");
}

}  // namespace
