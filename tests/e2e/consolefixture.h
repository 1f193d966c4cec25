// The built sample distribution with the test string file, run in the text
// console through a pipe (answers one a line), and the pieces of what the
// console shows, built from the message keys and their layouts: with the
// test strings every key's text is its own name.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "consolerun.h"
#include "sampleinstall.h"

// The pieces of the console's output.
namespace transcript {

// The text of key in layout.
inline std::string P(const std::string& key, int layout)
{
    static const char* const before[] = {"", "\n", "\n\n", "\n", "\n\n", "\n", "\n\n", "", ""};
    static const char* const after[] = {"", "", "", "\n", "\n", "\n\n", "\n\n", "\n", "\n\n"};
    return before[layout] + key + after[layout];
}
inline std::string Choice(const std::string& first, const std::string& second)
{
    return " SID_OPAREN" + first + "SID_DIVIDER" + second + "SID_CPAREN ";
}
inline std::string YesNo(const std::string& key, int layout) { return P(key, layout) + Choice("SID_YES", "SID_NO"); }
// "\n" label "(" value ")": the settings prompts.
inline std::string Prompt(const std::string& key, const std::string& value) { return "\n" + key + "(" + value + ")"; }
// A console bar drawn to its end: the scale, the head, 50 marks and the
// full head (drawn again on every later step: see Bars()).
inline std::string Bar()
{
    std::string bar = "0% |----|----|----|----|----|----|----|----|----|----| 100%\n   >";
    for (int i = 0; i < 50; ++i)
        bar += "\b->";
    return bar + "\b=";
}
// The output with every repeat of a full bar's head dropped.
inline std::string Bars(const std::string& output)
{
    return std::regex_replace(output, std::regex("(\b=)+"), "\b=");
}
// An answer from a pipe is not echoed: the console ends its question's line
// before text that does not start a line of its own.
const std::string kAnswerEnd = "\n";
// The result shown after a run that did not succeed, and the wait.
inline std::string Failed(const std::string& message)
{
    return message + "\n\n\nSID_PRESS_ENTER_TO_FINISH\n\n\n";
}
// The start of every text install: welcome, licence with its wait.
inline std::string Welcome(const std::string& license)
{
    return P("SID_WELCOME", 7) + P("SID_COPYRIGHT", 8) + P("SID_SHOW_LICENSE1", 7) + P("SID_SHOW_LICENSE2", 7)
        + P("SID_SHOW_LICENSE3", 8) + P("SID_ENTER_TO_CONTINUE", 3) + license;
}
// The checks up to the settings.
inline std::string Checks()
{
    return P("SID_SYSTEM_REQS", 1) + "SID_OBRACKETSID_PASS" + P("SID_CBRACKET", 7) + P("SID_PERMISSION", 1)
        + "SID_OBRACKETSID_PASS" + P("SID_CBRACKET", 8) + P("SID_GUI_INSTALL_PREPARING_FOR_INSTALL_DETAIL", 3);
}
// How often part occurs in text.
inline size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

} // namespace transcript

// Every console run ends well within it; a run past it hangs.
constexpr int kConsoleLimit = 120;

// setup with the arguments; each answer a line of its input, which then
// ends. The run must end by itself, with exit code 0.
inline ConsoleResult RunConsole(const std::string& setup, const std::vector<std::string>& args,
                                const std::vector<std::string>& answers, const EnvChanges& env = {})
{
    std::vector<std::string> argv{setup};
    argv.insert(argv.end(), args.begin(), args.end());
    std::string input;
    for (const std::string& answer : answers)
        input += answer + "\n";
    ConsoleResult result = RunWithInput(argv, input, kConsoleLimit, env);
    EXPECT_FALSE(result.timedOut) << result.output;
    EXPECT_TRUE(result.exited);
    EXPECT_EQ(result.exitCode, 0);
    return result;
}

class ConsoleInstall : public SampleInstall {
protected:
    static constexpr const char* kHost = "kvqhost";
    static constexpr int kLimit = kConsoleLimit;

    void SetUp() override
    {
        SampleInstall::SetUp();
        StageTestStrings();
        machine_.SetComputerName(kHost);
    }

    std::string SetupPath() { return machine_.Host(std::string(kDist) + "setup.exe"); }

    ConsoleResult Console(const std::vector<std::string>& args, const std::vector<std::string>& answers,
                          const EnvChanges& env = {})
    {
        return RunConsole(SetupPath(), args, answers, env);
    }

    static constexpr const char* kLicense = "Line one of the licence.\nLine two.\n";
    void UseShortLicense() { Put(std::string(kDist) + "license_en.txt", kLicense); }
    // The answers of a new install into the default directory up to the
    // summary: the wait, the licence, name, port, directory, its creation.
    static std::vector<std::string> ToSummary()
    {
        return {"", "SID_YES", "", "", "", "SID_YES"};
    }
};
