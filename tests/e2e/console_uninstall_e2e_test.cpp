#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "consolefixture.h"
#include "installedproduct.h"
#include "texthas.h"

namespace {

using namespace transcript;
using V = std::vector<std::string>;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

const std::string kStart = P("SID_UNINSTALL_WELCOME", 7) + P("SID_COPYRIGHT", 8) + YesNo("SID_VERIFY_UNINSTALL", 0)
    + P("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6) + P("SID_UNINSTALL_CHOICES", 5)
    + "\tSID_STANDARD_LABEL " + P("SID_STANDARD_UNINSTALL_DESC", 8) + "\tSID_COMPLETE_LABEL "
    + P("SID_COMPLETE_UNINSTALL_DESC", 8) + "SID_QMARK" + Choice("SID_COMPLETE", "SID_STANDARD");
const std::string kReboot = P("SID_REBOOT_NOW1", 3) + YesNo("SID_REBOOT_NOW2", 0);

// The product with its plug-in, uninstalled on the console.
struct ConsoleUninstallCase {
    const char* name;
    bool flagged;      // the target held items before the install
    V answers;
    std::string shown; // the output after the choice of the uninstall type, bars left out
    V installed;
    const char* result;
};

void PrintTo(const ConsoleUninstallCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConsoleUninstall : public InstalledProduct, public ::testing::WithParamInterface<ConsoleUninstallCase> {};

TEST_P(ConsoleUninstall, AsksAndRemoves)
{
    const ConsoleUninstallCase& c = GetParam();
    Install(kProduct | kReports, std::string(kLeftovers) + ";qvx/install.ini;qvx/VERSION", c.flagged);
    const ConsoleResult run =
        RunConsole(machine_.Host(std::string(kDist) + "setup.exe"), {"-t", "-r"}, c.answers);
    // The bars are left out (each ends its line as the console object goes).
    const std::string out =
        std::regex_replace(run.output, std::regex("0% \\|[-|]+\\| 100%\n   >(\b->)*(\b=)*"), "");
    ASSERT_TRUE(Has(out, kStart)) << out;
    EXPECT_EQ(out.substr(out.find(kStart) + kStart.size()), c.shown);
    EXPECT_EQ(InstalledPackages(), c.installed);
    EXPECT_TRUE(EndsWith(LogBody(), std::string(c.result) + "\n")) << LogBody();
}

const std::string kRemovingCore = "\n\nSID_UNINSTALLINGqvxcore desc\n\n";
const std::string kWarning = P("SID_GENERATE_UNINSTALL_LIST", 3) + P("SID_COMPLETE_UNINSTALL_WARNING1", 3)
    + P("SID_COMPLETE_UNINSTALL_WARNING2", 7) + P("SID_COMPLETE_UNINSTALL_WARNING3", 8) + "\tqvxreports desc\n"
    + YesNo("SID_CONTINUE_OR_CANCEL_UNINSTALL", 2);
const std::string kDependency = P("SID_FPM_ERR_DEPENDENCY", 4) + P("SID_UNINSTALL_HANDLING_DEPENDENCY", 7)
    + P("SID_COMPLETE_UNINSTALL_WARNING2", 8) + "\tqvxreports\n" + P("SID_WARNING_REMOVAL", 3)
    + P("SID_WARNING_REMOVAL_NOTE", 7) + YesNo("SID_CONTINUE_OR_CANCEL_UNINSTALL", 1);
// The end of the run, and the end of each bar's line.
std::string End(int bars)
{
    return "\n\n" + std::string(static_cast<size_t>(bars), '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ConsoleUninstall,
    ::testing::Values(
        // The plug-in needs the product: removed once the user agrees.
        ConsoleUninstallCase{"standard",
                             false,
                             {"SID_YES", "SID_STANDARD", "SID_YES", "SID_NO"},
                             P("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6) + kRemovingCore + kDependency
                                 + P("SID_GUI_INSTALL_REMOVING_PACKAGES", 4)
                                 + P("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6) + kRemovingCore + "\n"
                                 + kReboot + End(2),
                             {},
                             "SID_UNINSTALL_SUCCESS"},
        ConsoleUninstallCase{"standardRefused",
                             false,
                             {"SID_YES", "SID_STANDARD", "SID_NO"},
                             P("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6) + kRemovingCore + kDependency
                                 + P("SID_NOT_CONTINUE", 3) + Failed("SID_UNINSTALL_FAILURE") + "\n",
                             {"qvxlib", "qvxreports", "qvxcore", "qvxdocs"},
                             "SID_UNINSTALL_FAILURE"},
        // Without an answer the packages in the way stay, and so does everything.
        ConsoleUninstallCase{"standardEndOfInput",
                             false,
                             {"SID_YES", "SID_STANDARD"},
                             P("SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL", 6) + kRemovingCore + kDependency
                                 + P("SID_NOT_CONTINUE", 3) + Failed("SID_UNINSTALL_FAILURE") + "\n",
                             {"qvxlib", "qvxreports", "qvxcore", "qvxdocs"},
                             "SID_UNINSTALL_FAILURE"},
        // The plug-ins are listed, and go with the product (the forced
        // removal takes what needs it).
        ConsoleUninstallCase{"complete",
                             false,
                             {"SID_YES", "SID_COMPLETE", "SID_YES", "SID_NO"},
                             kWarning + kRemovingCore + "\n" + kReboot + End(1),
                             {},
                             "SID_UNINSTALL_SUCCESS"},
        ConsoleUninstallCase{"completeNotConfirmed",
                             false,
                             {"SID_YES", "SID_COMPLETE", "SID_NO"},
                             kWarning + kAnswerEnd + Failed("SID_UNINSTALL_USER_CANCEL"),
                             {"qvxlib", "qvxreports", "qvxcore", "qvxdocs"},
                             "SID_UNINSTALL_USER_CANCEL"},
        // A target that held items before is kept, after a question.
        ConsoleUninstallCase{"completeFlagged",
                             true,
                             {"SID_YES", "SID_COMPLETE", "SID_YES", "SID_YES", "SID_NO"},
                             kWarning + kRemovingCore + "\n" + P("SID_FLAGGED_TARGET_DIR1", 3)
                                 + P("SID_FLAGGED_TARGET_DIR2", 3) + YesNo("SID_CONTINUE_OR_CANCEL_UNINSTALL", 2)
                                 + kReboot + End(1),
                             {},
                             "SID_UNINSTALL_SUCCESS"},
        // Kept at the question: the packages are gone all the same, and the
        // result says that the directory stays.
        ConsoleUninstallCase{"completeFlaggedKept",
                             true,
                             {"SID_YES", "SID_COMPLETE", "SID_YES", "SID_NO", "SID_NO"},
                             kWarning + kRemovingCore + "\n" + P("SID_FLAGGED_TARGET_DIR1", 3)
                                 + P("SID_FLAGGED_TARGET_DIR2", 3) + YesNo("SID_CONTINUE_OR_CANCEL_UNINSTALL", 2)
                                 + kReboot + "\n" + Failed("SID_UNINSTALL_UNABLE_TO_REMOVE_TARGET_DIR") + "\n",
                             {},
                             "SID_UNINSTALL_UNABLE_TO_REMOVE_TARGET_DIR"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
