#include <gtest/gtest.h>

#include <string>

#include "installmachine.h"

namespace {

struct CodeCase {
    int code;
    const char* key;
};

void PrintTo(const CodeCase& c, std::ostream* os)
{
    *os << c.code;
}

class ResultMessages : public InstallMachine, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(ResultMessages, CodeGivesItsKeysTextAndLogsIt)
{
    Installation* inst = Make({"-l", "en"});
    inst->SetResultMessage(GetParam().code);
    EXPECT_STREQ(inst->GetResultMessage(), GetParam().key);
    EXPECT_EQ(LogBody(), std::string(GetParam().key) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResultMessages,
    ::testing::Values(CodeCase{100, "SID_INSTALL_SUCCESS"}, CodeCase{101, "SID_INSTALL_FAIL_CMDLINE"},
                      CodeCase{109, "SID_INSTALL_FAIL_RETIEVE_PREVIOUS_INSTALL_DIR"},
                      CodeCase{117, "SID_UNINSTALL_SUCCESS"}, CodeCase{118, "SID_UNINSTALL_FAILURE"},
                      CodeCase{125, "SID_INVALID_TARGET_DRIVE"},
                      CodeCase{131, "SID_INCOMPLETE_UNINSTALL"},
                      CodeCase{99, "SID_UNKNOWN_INSTALL_ERROR"},
                      CodeCase{132, "SID_UNKNOWN_INSTALL_ERROR"},
                      CodeCase{-100, "SID_UNKNOWN_INSTALL_ERROR"}));

class FPMMessages : public InstallMachine, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(FPMMessages, CodeGivesItsKeysTextAndLogsIt)
{
    Installation* inst = Make({"-l", "en"});
    inst->SetFPMErrorMessage(GetParam().code);
    EXPECT_STREQ(inst->GetFPMErrorMessage(), GetParam().key);
    EXPECT_EQ(LogBody(), std::string(GetParam().key) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Table, FPMMessages,
    ::testing::Values(CodeCase{0, "SID_FPM_ERR_OK"}, CodeCase{12, "SID_FPM_ERR_DEPENDENCY"},
                      CodeCase{25, "SID_FPM_ERR_ABORTED"}, CodeCase{34, "SID_FPM_ERR_REINSTALL"},
                      CodeCase{35, "SID_FPM_ERR_UNKNOWN"}, CodeCase{-1, "SID_FPM_ERR_UNKNOWN"},
                      CodeCase{1000, "SID_FPM_ERR_UNKNOWN"}));

using Messages = InstallMachine;

TEST_F(Messages, EachCallReplacesTheTextAndLogsAgain)
{
    Installation* inst = Make({"-l", "en"});
    inst->SetFPMErrorMessage(12);
    inst->SetFPMErrorMessage(0);
    EXPECT_STREQ(inst->GetFPMErrorMessage(), "SID_FPM_ERR_OK");
    EXPECT_EQ(LogBody(), "SID_FPM_ERR_DEPENDENCY\nSID_FPM_ERR_OK\n");
}

TEST_F(Messages, AKeyMissingFromTheStringFileGivesTheUnknownText)
{
    WriteFile("C:\\dist\\setup_en.loc", "[install]\nSID_OTHER=other text\n");
    Installation* inst = Make({"-l", "en"});
    inst->SetResultMessage(100);
    EXPECT_STREQ(inst->GetResultMessage(), "__unknown_string_id__");
    EXPECT_EQ(LogBody(), "__unknown_string_id__\n");

    CcString text("old");
    inst->GetString(&text, "SID_OTHER", inst->GetLocFilePath());
    EXPECT_STREQ(text.GetBuffer(), "other text");
}

TEST_F(Messages, ATextWithPercentSignsIsLoggedAsItStands)
{
    WriteFile("C:\\dist\\setup_en.loc", "[install]\nSID_INSTALL_SUCCESS=100% done %s %n\n");
    Installation* inst = Make({"-l", "en"});
    inst->SetResultMessage(100);
    EXPECT_EQ(LogBody(), "100% done %s %n\n");
}

}  // namespace
