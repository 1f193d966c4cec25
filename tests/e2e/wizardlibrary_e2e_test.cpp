// The wizards' library beside setup.exe: loaded only by a wizard run,
// copied into the target with setup.exe, left for the restart by the
// complete uninstall; without it a wizard run fails with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "machineregistry.h"
#include "sampleinstall.h"

using machineregistry::Pending;

namespace {

constexpr const char* kLibrary = "qvxwizard.dll";

} // namespace

class WizardLibrary : public SampleInstall {
protected:
    void StageLibrary() { Stage(KVQ_WIZARD_LIBRARY, kLibrary); }
};

TEST_F(WizardLibrary, TheInstallCopiesItBesideSetupAndTheCompleteUninstallLeavesItForTheRestart)
{
    StageLibrary();
    Run({"-s"});
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    const std::string target = kTarget;
    EXPECT_TRUE(ReadFile(target + "\\" + kLibrary) == GetHostFile(KVQ_WIZARD_LIBRARY)) << "not the built library";

    Run({"-s", "-r", "all", "-f"});
    ASSERT_TRUE(EndsWith(ReadFile(kLog), "KV Quorvane was uninstalled successfully.\n")) << ReadFile(kLog);
    std::vector<std::string> pending = PendingSetupFiles();
    pending.insert(pending.end() - 2, {std::string("\\??\\") + target + "\\" + kLibrary, ""});
    EXPECT_EQ(Pending(), pending);
    ASSERT_EQ(plat::CarryOutPendingRenames(), 0);
    EXPECT_FALSE(Exists(kTarget));
}

// The dynamic loader names every library it maps: a silent install maps Qt
// Core but none of the GUI libraries.
TEST_F(WizardLibrary, ASilentInstallDoesNotLoadTheGuiLibraries)
{
    StageLibrary();
    setenv("LD_DEBUG", "files", 1);
    const std::string output = Run({"-s"});
    unsetenv("LD_DEBUG");
    ASSERT_TRUE(EndsWith(RunLog(), kSuccess)) << RunLog();
    EXPECT_NE(output.find("libQt6Core.so"), std::string::npos) << output.substr(0, 2000);
    for (const char* gui : {"libQt6Gui.so", "libQt6Widgets.so", kLibrary})
        EXPECT_EQ(output.find(gui), std::string::npos) << gui;
}

struct MissingLibraryCase {
    const char* name;
    std::vector<std::string> args;
    const char* library;   // the staged file's bytes; null: none staged
    const char* reason;
};

class WizardWithoutLibrary : public WizardLibrary, public ::testing::WithParamInterface<MissingLibraryCase> {};

TEST_P(WizardWithoutLibrary, FailsWithAMessageAndChangesNothing)
{
    const MissingLibraryCase& c = GetParam();
    StageSampleStrings();
    if (c.library != nullptr)
        Put(std::string(kDist) + kLibrary, c.library);
    const auto before = Snapshot();
    const std::string output = Run(c.args);
    EXPECT_EQ(exitCode_, 1);
    EXPECT_NE(output.find(std::string("Setup cannot show its wizard: C:\\dist\\") + kLibrary + " cannot be loaded ("),
              std::string::npos)
        << output;
    EXPECT_NE(output.find(c.reason), std::string::npos) << output;
    ExpectSame(before, Snapshot());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WizardWithoutLibrary,
    ::testing::Values(MissingLibraryCase{"InstallMissing", {}, nullptr, "No such file"},
                      MissingLibraryCase{"UninstallMissing", {"-r"}, nullptr, "No such file"},
                      MissingLibraryCase{"InstallDamaged", {"-l", "en"}, "not a library", "file too short"}),
    [](const ::testing::TestParamInfo<MissingLibraryCase>& info) { return info.param.name; });
