/*
 * Drives the setup program through a pseudo-terminal, where the other console tests feed it a
 * pipe. Each terminal test starts the program with a PtyDriver, answers each prompt as it appears,
 * then calls Finish for the whole output and checks that against the test strings, whose texts are
 * their own key names. The last test runs the same uninstall through a pipe for contrast.
 */
#include <gtest/gtest.h>

#include <string>

#include "consolefixture.h"
#include "texthas.h"

namespace {

using namespace transcript;

using ConsoleTerminal = ConsoleInstall;

// On a terminal the console gets its title, and keys pressed before a
// question are thrown away: the yes typed ahead does not confirm the
// uninstall, the no typed at the question refuses it.
TEST_F(ConsoleTerminal, DropsTypedAheadKeysAndSetsTheTitle)
{
    Run({"-s"});
    const std::string installed = Installed();
    PtyDriver driver;
    ASSERT_TRUE(driver.Start({SetupPath(), "-t", "-r"}, "SID_YES\n"));
    ASSERT_TRUE(driver.Answer("SID_VERIFY_UNINSTALL", "SID_NO", kLimit)) << driver.Output();
    ASSERT_TRUE(driver.Answer("SID_PRESS_ENTER_TO_FINISH", "", kLimit)) << driver.Output();
    const ConsoleResult run = driver.Finish(kLimit);
    EXPECT_FALSE(run.timedOut) << run.output;
    // A refused uninstall still exits with 0, so the outcome has to be read from the output and
    // the package list.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Has(run.output, "\033]0;SID_UNINSTALLINGSID_PRODUCT_NAME\007")) << run.output;
    // The terminal turns "\n" into "\r\n"; the piped run below shows the bare "\n".
    EXPECT_TRUE(Has(run.output, "SID_UNINSTALL_USER_CANCEL\r\n")) << run.output;
    // This text follows a confirmed question, so its absence shows that the early yes was not
    // taken.
    EXPECT_FALSE(Has(run.output, "SID_GUI_UNINSTALL_PREPARING_FOR_UNINSTALL_DETAIL")) << run.output;
    EXPECT_EQ(Installed(), installed);
}

TEST_F(ConsoleTerminal, AnInstallTakesItsAnswersAsTheyAreTyped)
{
    UseShortLicense();
    PtyDriver driver;
    ASSERT_TRUE(driver.Start({SetupPath(), "-t"}));
    // The order is that of the questions. A key ending in "(" matches a settings prompt whatever
    // default value follows, and an empty answer accepts that default.
    for (const auto& [prompt, answer] : std::vector<std::pair<std::string, std::string>>{
             {"SID_ENTER_TO_CONTINUE", ""},
             {"SID_ACCEPT_LICENSE", "SID_YES"},
             {"SID_COMPUTER_NAME(", ""},
             {"SID_PORT_NUMBER(", ""},
             {"SID_INSTALL_DIR(", ""},
             {"SID_NEW_DIRECTORY", "SID_YES"},
             {"SID_CONTINUE_OR_CANCEL_INSTALL", "SID_YES"}})
        ASSERT_TRUE(driver.Answer(prompt, answer, kLimit)) << prompt << "\n" << driver.Output();
    const ConsoleResult run = driver.Finish(kLimit);
    EXPECT_FALSE(run.timedOut) << run.output;
    EXPECT_TRUE(Has(run.output, "\033]0;SID_INSTALLINGSID_PRODUCT_NAME\007")) << run.output;
    EXPECT_TRUE(EndsWith(RunLog(), "SID_INSTALL_SUCCESS\n")) << RunLog();
    EXPECT_EQ(Installed(), "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5");
}

// Through a pipe there is no terminal to name.
TEST_F(ConsoleTerminal, APipeGetsNoTitle)
{
    const ConsoleResult run = Console({"-t", "-r"}, {"SID_NO"});
    EXPECT_FALSE(Has(run.output, "\033]")) << run.output;
    EXPECT_TRUE(Has(run.output, "SID_UNINSTALL_USER_CANCEL\n")) << run.output;
}

} // namespace
