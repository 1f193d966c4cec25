/*
 * Checks how numeric codes become message texts. SetResultMessage and SetFPMErrorMessage map a
 * code to a key, look the key up in the string file and then both store and log the text. The
 * staged string file gives a key its own name as text, so most tests can compare keys directly,
 * and those that need other texts rewrite the file before Make.
 */
#include <gtest/gtest.h>

#include <string>

#include "stagedinstall.h"

namespace {

struct CodeCase {
    bool fpm;  // a package-manager code, else an installer result
    int code;
    const char* key;
};

void PrintTo(const CodeCase& c, std::ostream* os)
{
    *os << (c.fpm ? "fpm " : "result ") << c.code;
}

class CodeMessages : public StagedInstall, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(CodeMessages, CodeGivesItsKeysTextAndLogsIt)
{
    const CodeCase& c = GetParam();
    Installation* inst = Make({"-l", "en"});
    if (c.fpm)
        inst->SetFPMErrorMessage(c.code);
    else
        inst->SetResultMessage(c.code);
    EXPECT_STREQ(c.fpm ? inst->GetFPMErrorMessage() : inst->GetResultMessage(), c.key);
    // The two kinds of message are stored apart, so setting one leaves the other null.
    EXPECT_EQ(c.fpm ? inst->GetResultMessage() : inst->GetFPMErrorMessage(), nullptr);
    EXPECT_EQ(LogBody(), std::string(c.key) + "\n");
}

// 132 still has a key of its own, while 99, 133 and -100 lie outside the known results and share
// the unknown-error key.
INSTANTIATE_TEST_SUITE_P(
    Results, CodeMessages,
    ::testing::Values(CodeCase{false, 100, "SID_INSTALL_SUCCESS"},
                      CodeCase{false, 101, "SID_INSTALL_FAIL_CMDLINE"},
                      CodeCase{false, 109, "SID_INSTALL_FAIL_RETIEVE_PREVIOUS_INSTALL_DIR"},
                      CodeCase{false, 117, "SID_UNINSTALL_SUCCESS"},
                      CodeCase{false, 118, "SID_UNINSTALL_FAILURE"},
                      CodeCase{false, 125, "SID_INVALID_TARGET_DRIVE"},
                      CodeCase{false, 131, "SID_INCOMPLETE_UNINSTALL"},
                      CodeCase{false, 99, "SID_UNKNOWN_INSTALL_ERROR"},
                      CodeCase{false, 132, "SID_INSTALL_ERR_REGISTRY_DAMAGED"},
                      CodeCase{false, 133, "SID_UNKNOWN_INSTALL_ERROR"},
                      CodeCase{false, -100, "SID_UNKNOWN_INSTALL_ERROR"}));

// 34 is the last code here with its own key. 35, 1000 and the negative -1 give the unknown key
// instead of failing.
INSTANTIATE_TEST_SUITE_P(
    PackageManager, CodeMessages,
    ::testing::Values(CodeCase{true, 0, "SID_FPM_ERR_OK"}, CodeCase{true, 12, "SID_FPM_ERR_DEPENDENCY"},
                      CodeCase{true, 25, "SID_FPM_ERR_ABORTED"}, CodeCase{true, 34, "SID_FPM_ERR_REINSTALL"},
                      CodeCase{true, 35, "SID_FPM_ERR_UNKNOWN"}, CodeCase{true, -1, "SID_FPM_ERR_UNKNOWN"},
                      CodeCase{true, 1000, "SID_FPM_ERR_UNKNOWN"}));

using Messages = StagedInstall;

TEST_F(Messages, EachCallReplacesTheTextAndLogsAgain)
{
    Installation* inst = Make({"-l", "en"});
    inst->SetFPMErrorMessage(12);
    inst->SetFPMErrorMessage(0);
    EXPECT_STREQ(inst->GetFPMErrorMessage(), "SID_FPM_ERR_OK");
    // The getter keeps just the latest text, but the log holds both in the order of the calls.
    EXPECT_EQ(LogBody(), "SID_FPM_ERR_DEPENDENCY\nSID_FPM_ERR_OK\n");
}

TEST_F(Messages, AKeyMissingFromTheStringFileGivesTheUnknownText)
{
    // This file replaces the staged one, so SID_INSTALL_SUCCESS has no entry any more.
    WriteFile("C:\\dist\\setup_en.loc", "[install]\nSID_OTHER=other text\n");
    Installation* inst = Make({"-l", "en"});
    inst->SetResultMessage(100);
    EXPECT_STREQ(inst->GetResultMessage(), "__unknown_string_id__");
    EXPECT_EQ(LogBody(), "__unknown_string_id__\n");

    // The starting text "old" shows that GetString replaces the content and does not append to it.
    CcString text("old");
    inst->GetString(&text, "SID_OTHER", inst->GetLocFilePath());
    EXPECT_STREQ(text.GetBuffer(), "other text");
}

TEST_F(Messages, ATextWithPercentSignsIsLoggedAsItStands)
{
    // The text must reach the log as data. Used as a printf format, "%s" and "%n" would read
    // arguments that were never passed.
    WriteFile("C:\\dist\\setup_en.loc", "[install]\nSID_INSTALL_SUCCESS=100% done %s %n\n");
    Installation* inst = Make({"-l", "en"});
    inst->SetResultMessage(100);
    EXPECT_EQ(LogBody(), "100% done %s %n\n");
}

}  // namespace
