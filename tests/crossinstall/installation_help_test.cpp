/*
 * Checks the help text and the closing prompt of the installer by capturing standard output and,
 * for the prompt, feeding standard input from a pipe. The command line passed to PrintHelp is the
 * one the object was built with, and a test that needs its own string file writes it before
 * building the object. The expected texts are mostly bare keys, because the staged string file
 * gives a key its own name as text.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "stagedinstall.h"
#include "textinstallation.h"

namespace {

// Standard input from a pipe holding the given bytes and then its end.
class PipedStdin {
public:
    // The bytes are written before anything reads them, so they must fit in the pipe's buffer or
    // the write would block. Closing the write end is what lets a reader reach the end of input.
    explicit PipedStdin(const std::string& bytes)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fds[1]);
        saved_ = dup(STDIN_FILENO);
        dup2(fds[0], STDIN_FILENO);
        close(fds[0]);
        // The end-of-file mark sticks to stdin, so it is cleared here and again after the real
        // input is restored.
        clearerr(stdin);
    }
    ~PipedStdin()
    {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
        clearerr(stdin);
    }
    // A copy would restore and close the same saved descriptor twice.
    PipedStdin(const PipedStdin&) = delete;
    PipedStdin& operator=(const PipedStdin&) = delete;

private:
    int saved_ = -1;
};

std::string AllHelpKeys()
{
    std::string text;
    for (int i = 1; i <= 26; ++i)
        text += "SID_CMD_HELP" + std::to_string(i) + "\n";
    return text + "\n";
}

using Help = StagedInstall;

TEST_F(Help, PrintsTheTwentySixLinesAndABlankLine)
{
    CmdLine* cmd = Args({"-h"});
    TextInstallation* inst = MakeWith<TextInstallation>(cmd);
    testing::internal::CaptureStdout();
    inst->PrintHelp(cmd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), AllHelpKeys());
}

// The staged first line is "SID_CMD_HELP1", which has no "setup" to replace.
TEST_F(Help, AFirstLineWithoutSetupIsKeptEvenWithSelfx)
{
    CmdLine* cmd = Args({"-h", "-selfx", "install.exe"});
    Installation* inst = MakeWith(cmd);
    testing::internal::CaptureStdout();
    inst->PrintHelp(cmd);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), AllHelpKeys());
}

struct SelfxCase {
    std::vector<const char*> args;
    const char* firstLine;
};

// GoogleTest finds this overload by argument lookup and uses it to show the case in its messages.
void PrintTo(const SelfxCase& c, std::ostream* os)
{
    for (const char* a : c.args)
        *os << a << ' ';
}

class HelpSelfx : public StagedInstall, public ::testing::WithParamInterface<SelfxCase> {};

TEST_P(HelpSelfx, OnlyTheFirstSetupOfLineOneIsReplaced)
{
    WriteFile("C:\\dist\\setup_en.loc",
              "[install]\nSID_CMD_HELP1=Usage: setup [options] (setup.exe)\n"
              "SID_CMD_HELP2=Run setup -h\nSID_CMD_HELP3=\xC3\xBC\n");
    CmdLine* cmd = Args(GetParam().args);
    Installation* inst = MakeWith(cmd);
    testing::internal::CaptureStdout();
    inst->PrintHelp(cmd);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.substr(0, out.find('\n')), GetParam().firstLine);
    // Later lines keep their "setup"; texts go out as UTF-8; missing keys
    // show the unknown text.
    EXPECT_NE(out.find("\nRun setup -h\n\xC3\xBC\n__unknown_string_id__\n"), std::string::npos);
}

// With -selfx kvq the first "setup" turns into "kvq", while the one in "(setup.exe)" stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, HelpSelfx,
    ::testing::Values(SelfxCase{{"-h"}, "Usage: setup [options] (setup.exe)"},
                      SelfxCase{{"-h", "-selfx", "kvq"}, "Usage: kvq [options] (setup.exe)"}));

TEST_F(Help, WaitForEnterPromptsAndEndsAtTheEndOfInput)
{
    Installation* inst = Make({"-h"});
    // An empty pipe ends at once, so the wait returns without a key press.
    PipedStdin input("");
    testing::internal::CaptureStdout();
    inst->WaitForEnter();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\nSID_PRESS_ENTER_TO_FINISH\n");
}

TEST_F(Help, WaitForEnterReadsOneCharacterAndLeavesTheRest)
{
    Installation* inst = Make({"-h"});
    // WaitForEnter takes the leading line break, so the next character read is the "n" of "next".
    PipedStdin input("\nnext\n");
    testing::internal::CaptureStdout();
    inst->WaitForEnter();
    testing::internal::GetCapturedStdout();
    // Piped answers are not thrown away: they belong to later questions.
    EXPECT_EQ(std::getchar(), 'n');
}

}  // namespace
