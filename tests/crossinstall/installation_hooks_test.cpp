/*
 * Checks the answers the base Installation gives when no user interface overrides its questions,
 * and what its uninstall, reboot, package and summary hooks log or return. The answers come from
 * the command line, so a test builds the object from the same CmdLine it later passes to the hook.
 * Log checks compare the whole body after the date line, which starts with "Using OS locale." in
 * these runs because none of them passes -l.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fpmcodes.h"
#include "stagedinstall.h"

namespace {

using InstallationHooks = StagedInstall;

// With -s alone an upgrade is answered 1, a dependency removal is refused with 0 and the uninstall
// warning returns 120. Adding -f and -n turns these into 0, 1 and 117.
TEST_F(InstallationHooks, SilentAnswersFollowTheCommandLine)
{
    Installation* plain = Make({"-s"});
    CmdLine* plainCmd = Args({"-s"});
    EXPECT_EQ(plain->QueryUpgrade(plainCmd), 1);
    EXPECT_EQ(plain->ConfirmDependencyRemoval(nullptr, plainCmd), 0);
    EXPECT_EQ(plain->CompleteUninstallWarning(), 120);

    CmdLine* forcedCmd = Args({"-s", "-f", "-n"});
    Installation* forced = MakeWith(forcedCmd);
    EXPECT_EQ(forced->QueryUpgrade(forcedCmd), 0);
    EXPECT_EQ(forced->ConfirmDependencyRemoval(nullptr, forcedCmd), 1);
    EXPECT_EQ(forced->CompleteUninstallWarning(), 117);

    // The first object is asked again after the second was made, so both have to stay alive until
    // the test ends.
    EXPECT_EQ(plain->QueryBackup(), 1);
    EXPECT_EQ(plain->QueryContinue(117), 100);
    EXPECT_EQ(plain->ShowFlaggedTargetDir(), 129);
    // The number passed in comes back as the answer, since nobody is asked.
    EXPECT_EQ(plain->Print("SID_WELCOME", 5), 5);
}

struct UninstallTypeCase {
    std::vector<const char*> args;
    // 1 for a standard uninstall, 0 for a complete one.
    int standard;
    const char* line;
};

void PrintTo(const UninstallTypeCase& c, std::ostream* os)
{
    for (const char* a : c.args)
        *os << a << ' ';
}

class InstallationUninstallType : public StagedInstall,
                                  public ::testing::WithParamInterface<UninstallTypeCase> {};

TEST_P(InstallationUninstallType, AllInAnyCaseAsksForTheCompleteUninstall)
{
    const UninstallTypeCase& c = GetParam();
    CmdLine* cmd = Args(c.args);
    Installation* inst = MakeWith(cmd);
    EXPECT_EQ(inst->QueryUninstallType(cmd), c.standard);
    EXPECT_EQ(LogBody(), std::string("Using OS locale.\n") + c.line);
}

// The value is compared as a whole word without regard to case: "ALL" matches, "allx" does not and
// falls back to the standard uninstall.
INSTANTIATE_TEST_SUITE_P(
    Values, InstallationUninstallType,
    ::testing::Values(UninstallTypeCase{{"-r"}, 1, "Performing standard uninstall...\n"},
                      UninstallTypeCase{{"-r", "all"}, 0, "Performing complete uninstall...\n"},
                      UninstallTypeCase{{"-r", "ALL"}, 0, "Performing complete uninstall...\n"},
                      UninstallTypeCase{{"-r", "allx"}, 1, "Performing standard uninstall...\n"}));

TEST_F(InstallationHooks, OfferRebootWithoutForceOnlyLogsTheNeed)
{
    CmdLine* cmd = Args({"-r"});
    MakeWith(cmd)->OfferReboot(cmd);
    EXPECT_EQ(LogBody(), "Using OS locale.\nTo remove remaining files a reboot is required.\n");
}

TEST_F(InstallationHooks, OfferRebootWithForceRestarts)
{
    CmdLine* cmd = Args({"-r", "-f"});
    MakeWith(cmd)->OfferReboot(cmd);
    EXPECT_EQ(LogBody(), "Using OS locale.\nRebooting system to complete uninstall.\n");
    // The simulated machine notes a restart request as a line in reboot.log, so one line break
    // means the restart was asked for once.
    const std::string requests = GetHostFile(machine_.Root() + "/reboot.log");
    EXPECT_EQ(std::count(requests.begin(), requests.end(), '\n'), 1) << requests;
}

// The heading is logged even though no plug-in follows it.
TEST_F(InstallationHooks, CompleteUninstallWarningLogsItsHeading)
{
    Make({"-r", "all"})->CompleteUninstallWarning();
    EXPECT_EQ(LogBody(), "Using OS locale.\nThe following plug-ins were installed by fpm:\n");
}

// The package manager's answer comes back unchanged: a package file that
// does not exist, a package that is not installed.
TEST_F(InstallationHooks, PackageHooksReturnThePackageManagersCode)
{
    Installation* inst = Make({"-s"});
    CcDynStringList files;
    files.Split("core.pkg", ";");
    FPMResultList results;
    EXPECT_EQ(inst->InstallPackage(&files, 0, &results, nullptr, "KV Quorvane"), FPM_ERR_IO);
    EXPECT_EQ(inst->SmartRemove("kvq-core", &results, nullptr, "KV Quorvane"), FPM_ERR_NOTFOUND);
    EXPECT_EQ(inst->ForcedSmartRemove("kvq-core", &results, nullptr, "KV Quorvane"),
              FPM_ERR_NOTFOUND);
    // A null result list is refused as a bad argument, although the missing package file alone
    // would give FPM_ERR_IO.
    EXPECT_EQ(inst->InstallPackage(&files, 0, nullptr, nullptr, "KV Quorvane"), FPM_ERR_ARGUMENT);
}

TEST_F(InstallationHooks, ShowSummaryLogsTheSettings)
{
    Installation* inst = Make({"-s"});
    EXPECT_EQ(inst->ShowSummary(), 100);
    EXPECT_STREQ(inst->GetReadmePath(), "C:\\dist\\readme_en.txt");
    // The machine name and the directory are blank because the steps that set them have not run.
    // The port already has its default, 8000.
    EXPECT_EQ(LogBody(),
              "Using OS locale.\n"
              "Installation Summary:\n"
              "Machine name:   Port number: 8000\nInstall directory: \n");
}

}  // namespace
