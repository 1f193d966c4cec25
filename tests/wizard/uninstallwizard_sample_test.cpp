// The uninstall wizard after the real setup.exe has installed the built
// sample silently: run from the target as its uninstall entry runs it, it
// takes the registry entries and the start menu group away and leaves its
// own files for the restart.
#include <QRadioButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "machineregistry.h"
#include "sampleinstall.h"
#include "uninstallwizardrun.h"

namespace {

using V = std::vector<std::string>;
using namespace machineregistry;

const char* const kWizardSuccess = "SID_UNINSTALL_SUCCESS\n\nSID_GUI_UNINSTALL_MARK_FINAL_UNINSTALL_VERBOSE";
// The standard uninstall's result says what it kept.
const char* const kWizardStandardSuccess =
    "SID_UNINSTALL_SUCCESS\n\nSID_GUI_UNINSTALL_STANDARD: SID_STANDARD_UNINSTALL_DESC\n\nSID_GUI_UNINSTALL_STANDARD_KEPT";

class SampleUninstallWizard : public UninstallWizardOn<SampleInstall> {
protected:
    void SetUp() override
    {
        UninstallWizardOn::SetUp();
        Run({"-s"});
        ASSERT_TRUE(EndsWith(RunLog(), SampleInstall::kSuccess)) << RunLog();
        ASSERT_TRUE(HasKey(UninstallKey()));
        ASSERT_TRUE(Exists(kGroup));
        // setup.exe -r from the target; the test strings name each text.
        target_ = kTarget;
        std::filesystem::copy_file(std::string(KVQ_CROSSINSTALL_DATA) + "/setup_en.loc",
                                   machine_.Host(target_ + "\\setup_en.loc"),
                                   std::filesystem::copy_options::overwrite_existing);
        machine_.SetModuleDir(target_ + "\\");
        ForgetServiceCalls();
    }

    static std::string UninstallKey() { return std::string(kUninstall) + "\\KV Quorvane"; }

    std::string target_;
};

TEST_F(SampleUninstallWizard, StandardTakesTheEntriesAwayAndLeavesTheSetupFilesForTheRestart)
{
    // The sample's uninstall_packages: the product alone.
    const V listed{"qvxplugin"};
    Uninstaller_Impl& wizard = Make();
    RunToResult(wizard);
    EXPECT_EQ(wizard.GetStatus(), 117);
    EXPECT_EQ(ResultText(wizard), kWizardStandardSuccess);
    // Each listed package is looked for and smartly removed: the product
    // takes its system files with it; the plug-in and the shared libraries
    // that the plug-in needs stay.
    const std::string fpm = FpmLog();
    for (const std::string& name : listed) {
        EXPECT_NE(fpm.find("FPM::Query(" + name + ")"), std::string::npos) << name;
        EXPECT_EQ(fpm.find("FPM::SmartRemove(" + name + ") Done 0") != std::string::npos, name == listed[0]) << name;
    }
    EXPECT_EQ(fpm.find("FPM::ForcedSmartRemove("), std::string::npos);
    EXPECT_EQ(Installed(), "qvxruntime=6.5;qvxreports=6.5");
    // The wizard stops the service before the packages go.
    EXPECT_EQ(ServiceCalls().rfind("-stop " + target_ + "\n-remove " + target_ + "\n", 0), 0u) << ServiceCalls();
    EXPECT_EQ(kvquorvexd::StateName(kvquorvexd::ReadState()), "unregistered");

    EXPECT_FALSE(HasKey(UninstallKey()));
    EXPECT_FALSE(HasKey(kProductKey));
    EXPECT_FALSE(Exists(kGroup));
    // VERSION is gone; the wizard's own files and the target go at the next
    // start.
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\VERSION"));
    EXPECT_EQ(Pending(), PendingSetupFiles());

    DialogAnswers later({"SID_GUI_UNINSTALL_REBOOT_LATER"});
    Finish(wizard, later);
    EXPECT_EQ(later.Seen(), V{"SID_GUI_UNINSTALL_REBOOT_REQUIRED|SID_GUI_UNINSTALL_COMPLETE_HEADER"});
    EXPECT_EQ(RestartRequests(), 0u);
    // What the result says stays, stays, also after the restart.
    ASSERT_EQ(plat::CarryOutPendingRenames(), 0);
    for (const char* kept : {"httpd.ini", "qvx_16x16.ico", "qvx_uninstall_16x16.ico"})
        EXPECT_TRUE(Exists(std::string(kTarget) + "\\" + kept)) << kept;
}

TEST_F(SampleUninstallWizard, CompleteWithRebootNowAsksForOneRestartThatClearsTheTarget)
{
    Uninstaller_Impl& wizard = Make();
    Click(wizard.rbComplete);
    DialogAnswers warning({"SID_GUI_CONTINUE"});
    RunToResult(wizard);
    EXPECT_TRUE(warning.AllGiven());
    EXPECT_EQ(ResultText(wizard), kWizardSuccess);
    EXPECT_EQ(Installed(), "");
    EXPECT_FALSE(HasKey(UninstallKey()));
    EXPECT_FALSE(Exists(kGroup));
    EXPECT_FALSE(Exists(kUrlFile));
    EXPECT_EQ(RestartRequests(), 0u);

    DialogAnswers now({"SID_GUI_UNINSTALL_REBOOT_NOW"});
    Finish(wizard, now);
    EXPECT_EQ(now.Seen(), V{"SID_GUI_UNINSTALL_REBOOT_REQUIRED|SID_REBOOT_NOW1"});
    ASSERT_EQ(RestartRequests(), 1u);
    EXPECT_NE(RebootLog().find(" restart requested: "), std::string::npos) << RebootLog();

    // The restart carries out what the wizard left for it.
    ASSERT_TRUE(Exists(kTarget));
    ASSERT_EQ(plat::CarryOutPendingRenames(), 0);
    EXPECT_FALSE(Exists(kTarget));
    EXPECT_EQ(Pending(), V{"<none>"});
}

} // namespace
