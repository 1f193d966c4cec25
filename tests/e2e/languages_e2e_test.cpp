// The help of every translated language, from the sample distribution with
// all its string, readme and licence files beside setup.exe.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "samplestrings.h"
#include "setupfixture.h"

namespace {

class LanguageRun : public SetupRun {
protected:
    void StageTheSample()
    {
        // The files beside the program; the package sources below it are
        // built into package files elsewhere.
        for (const auto& file : std::filesystem::directory_iterator(KVQ_SAMPLE_DIST)) {
            if (file.is_regular_file())
                Stage(file.path().string(), file.path().filename().string());
        }
    }

    static std::vector<sample::Entry> StringsOf(const std::string& code)
    {
        return sample::Entries(std::string(KVQ_SAMPLE_DIST) + "/setup_" + code + ".loc");
    }

    // What "setup -h" prints with the language's texts: the help lines, a
    // blank line, then the prompt to finish.
    static std::string HelpOf(const std::string& code)
    {
        std::vector<sample::Entry> strings = StringsOf(code);
        std::string text;
        for (int i = 1; i <= sample::kHelpLines; ++i)
            text += sample::Text(strings, sample::HelpKey(i)) + "\n";
        return text + "\n\n\n" + sample::Text(strings, "SID_PRESS_ENTER_TO_FINISH") + "\n";
    }
};

class LanguageHelp : public LanguageRun, public ::testing::WithParamInterface<std::string> {};

TEST_P(LanguageHelp, PrintsTheHelpLinesOfTheLanguagesStringFile)
{
    StageTheSample();
    ASSERT_FALSE(StringsOf(GetParam()).empty()) << "no setup_" << GetParam() << ".loc";
    EXPECT_EQ(Run({"-h", "-l", GetParam()}), HelpOf(GetParam()));
    EXPECT_EQ(exitCode_, 0);
    // The language's own file was used: no fallback line.
    EXPECT_EQ(LogBody(), "");
}

TEST_P(LanguageHelp, TheProgramNameReplacesSetupInTheFirstLine)
{
    StageTheSample();
    std::string first = sample::Text(StringsOf(GetParam()), sample::HelpKey(1));
    size_t at = first.find("setup");
    ASSERT_NE(at, std::string::npos) << first;
    std::string out = Run({"-h", "-l", GetParam(), "-selfx", "kvqsetup"});
    EXPECT_EQ(out.substr(0, out.find('\n')), first.replace(at, 5, "kvqsetup"));
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageHelp, ::testing::ValuesIn(sample::TranslatedLanguages()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return sample::TestName(info.param);
                         });

TEST_F(LanguageRun, AnUnknownCodeGivesTheEnglishHelp)
{
    StageTheSample();
    EXPECT_EQ(Run({"-h", "-l", "xx"}), HelpOf("en"));
    EXPECT_EQ(exitCode_, 0);
    EXPECT_EQ(LogBody(), "Non-fatal error;xx is an invalid locale;Using OS locale.\n");
}

TEST_F(LanguageRun, TheUserLocaleChoosesTheLanguageWithoutACode)
{
    StageTheSample();
    machine_.SetUserLocale("Hungarian_Hungary.1250");
    EXPECT_EQ(Run({"-h"}), HelpOf("hu"));
    EXPECT_EQ(LogBody(), "Using OS locale.\n");
}

}  // namespace
