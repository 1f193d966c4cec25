// The install wizard's long work on the sample distribution, walked by the
// real buttons with the test strings: the install worker and its timer, a
// conflict, the upgrade with its backup and the removal of the previous
// version, the cancels and a worker that cannot start.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <memory>
#include <string>
#include <vector>

#include "cctracesettings.h"
#include "dialoganswers.h"
#include "packageinstall.h"
#include "qvxmbox.h"
#include "sampleinstall.h"
#include "setupmachine.h"
#include "setupcmdline.h"
#include "wizardrun.h"
#include "texthas.h"
#include "workerthread.h"

namespace {

const char* const kSample = "qvxplugin=6.5;qvxruntime=6.5;qvxsystem=6.5;qvxreports=6.5";
const char* const kOldSample = "qvxplugin=6.0;qvxruntime=6.0;qvxsystem=6.0;qvxreports=6.0";

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The sample distribution in C:\dist with the test strings, on a machine
// named QUORVHOST; the wizard runs in this process.
class SampleWizard : public SampleInstall {
protected:
    void SetUp() override
    {
        SampleInstall::SetUp();
        StageTestStrings();
        machine_.SetModuleDir(kDist);
        machine_.SetComputerName("QUORVHOST");
        machine_.SetResolver(&resolver_);
        machine_.SetInterfaces({{inet_addr("10.1.2.3"), inet_addr("255.255.255.0"),
                                 plat::ws::kIffUp | plat::ws::kIffBroadcast}});
        TraceForgetIniPath();
        run_ = std::make_unique<WizardRun<Setup_Impl>>();
    }

    void TearDown() override
    {
        run_.reset();
        TraceForgetIniPath();
    }

    // A silent run installs what the wizard upgrades: the old sample (6.0),
    // its VERSION telling version.
    void InstallOldSample(const char* version = "6.0")
    {
        UseOldPackages();
        {
            std::unique_ptr<CmdLine> silent = SetupCmdLine({"-s"});
            Installation installation(silent.get());
            installation.RunInstall(silent.get());
            if (installation.GetLogFile())
                std::fclose(installation.GetLogFile());
        }
        ASSERT_EQ(Installed(), kOldSample);
        UseNewPackages();
        ForgetServiceCalls();
        const std::string minor = std::string(version).substr(2);
        Put(std::string(kTarget) + "\\VERSION",
            std::string("[version]\ncurrent=") + version + "\nmajor=6\nminor=" + minor + "\n");
    }

    Setup_Impl& Start()
    {
        run_->cmdLine = SetupCmdLine({});
        run_->wizard = std::make_unique<Setup_Impl>(run_->cmdLine.get(), nullptr, "setup", false);
        run_->wizard->Start(run_->cmdLine.get());
        run_->wizard->show();
        return *run_->wizard;
    }

    void Click(QAbstractButton* button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    void Next() { Click(run_->wizard->nextButton()); }
    QString Current() const { return run_->wizard->currentPage()->objectName(); }
    bool WaitForResult()
    {
        return WaitUntil([this] { return run_->wizard->currentPage() == run_->wizard->InstallComplete; });
    }
    std::string ResultText() const { return run_->wizard->mleInstallComplete->toPlainText().toStdString(); }
    std::string FpmLog() { return ReadFile("C:\\WINDOWS\\kvqfpm.log"); }
    std::string InstallLog() const { return GetFile(run_->wizard->GetLogPath()); }

    // Welcome, the licence and the settings as they are, to the summary.
    void WalkToSummary()
    {
        Next();
        Click(run_->wizard->rbLicenseYes);
        Next();
        ASSERT_EQ(Current(), QStringLiteral("InstallSettings"));
        NextOnSettings();
    }
    // The settings as they are; the target directory is made or taken as it is.
    void NextOnSettings()
    {
        ModalAnswers directory({QStringLiteral("SID_GUI_YES")});
        Next();
        ASSERT_EQ(Current(), QStringLiteral("InstallSummary"));
    }
    // On an upgrade: new settings, confirmed, then the settings as they are
    // (or with another target directory).
    void WalkNewSettingsToBackup(const char* target = nullptr)
    {
        Next();
        Click(run_->wizard->rbLicenseYes);
        Next();
        ASSERT_EQ(Current(), QStringLiteral("Previous"));
        Click(run_->wizard->rbNew);
        ModalAnswers warning({QStringLiteral("SID_GUI_CONTINUE")});
        Next();
        ASSERT_EQ(Current(), QStringLiteral("InstallSettings"));
        if (target != nullptr)
            run_->wizard->leTargetDir->setText(QString::fromUtf8(target));
        NextOnSettings();
        Next();
        ASSERT_EQ(Current(), QStringLiteral("Backup"));
    }

    // The distribution's last package takes a while in its PostInstall
    // step, after the package manager's last look at the cancel.
    void StageSlowLastPackage()
    {
        std::string bytes, error;
        ASSERT_EQ(BuildPackage(PackageDef("qvxreports", "6.5", {{"reports.txt", "reports"}},
                                          "<Selectable/><Dependencies><Dependency><Name>qvxplugin</Name>"
                                          "<Version>6.5+</Version></Dependency></Dependencies>"
                                          "<PostInstall><Command>sleep 3</Command></PostInstall>",
                                          "%QVXROOT%"),
                               bytes, error),
                  0)
            << error;
        Put(std::string(kDist) + "packages\\qvxreports.fpm", bytes);
    }

    KnownNamesResolver resolver_;
    std::unique_ptr<WizardRun<Setup_Impl>> run_;
};

TEST_F(SampleWizard, NewInstallEndsOnTheResultPage)
{
    Setup_Impl& wizard = Start();
    WalkToSummary();
    Next();
    EXPECT_EQ(Current(), QStringLiteral("InstallProgress"));
    EXPECT_TRUE(wizard.GetWaitBox()->isVisible());
    EXPECT_FALSE(wizard.nextButton()->isEnabled());
    EXPECT_FALSE(wizard.backButton()->isEnabled());
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(wizard.GetStatus(), 100);
    EXPECT_EQ(wizard.GetExitCode(), 0);
    EXPECT_TRUE(Has(ResultText(), "SID_INSTALL_SUCCESS\n\n")) << ResultText();
    EXPECT_FALSE(wizard.GetWaitBox()->isVisible());
    EXPECT_EQ(wizard.pbarInstall->value(), 100);
    EXPECT_EQ(wizard.lblInstalling->text(), QStringLiteral("SID_INSTALLING  KV Quorvane Reports"));
    EXPECT_EQ(Installed(), kSample);
    EXPECT_EQ(Value("QVXROOT"), kTarget);
    EXPECT_EQ(Value("MSVCRTROOT"), kCommon);
    // The second call names the files of both packages.
    const std::string fpm = FpmLog();
    EXPECT_EQ(Count(fpm, "FPM::Install(packages\\qvxruntime.fpm) (1)...\n"), 2u) << fpm;
    EXPECT_EQ(Count(fpm, "FPM::Install(packages\\qvxplugin.fpm) (3)...\n"), 2u) << fpm;
    EXPECT_EQ(Count(fpm, "FPM::Install(packages\\qvxreports.fpm) (4)...\n"), 1u) << fpm;
    EXPECT_EQ(ReadFile(std::string(kTarget) + "\\httpd.ini"), "[httpd settings]\nPortNumber=8000\n\n");
    EXPECT_TRUE(Exists(std::string(kTarget) + "\\VERSION"));
}

// An installed tool that needs the 1.0 runtime, which the install replaces.
class ConflictingTool : public SampleWizard, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        SampleWizard::SetUp();
        const std::string exact =
            "<Dependencies><Dependency><Name>qvxruntime</Name><Version>1.0</Version></Dependency></Dependencies>";
        ASSERT_EQ(InstallPackages({PackageDef("qvxruntime", "1.0", {{"old.txt", "old"}}, "", "C:\\Tools\\rt"),
                                   PackageDef("oldtool", "1.0", {{"tool.txt", "tool"}}, exact, "C:\\Tools\\t")}),
                  0);
    }
};

TEST_P(ConflictingTool, IsRemovedOnlyWhenTheUserAgrees)
{
    const bool agree = GetParam();
    Setup_Impl& wizard = Start();
    WalkToSummary();
    DialogAnswers answers({agree ? "SID_GUI_CONTINUE" : "SID_GUI_CANCEL"});
    Next();
    ASSERT_TRUE(WaitForResult());
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0], "SID_GUI_WARNING_TITLE|SID_THE_FOLLOWING_MUST_BE_REMOVED|\noldtool\n");
    const std::string log = InstallLog();
    EXPECT_TRUE(Has(log, "oldtool must be removed before the install can continue.\n")) << log;
    if (agree) {
        EXPECT_EQ(wizard.GetStatus(), 100);
        EXPECT_EQ(Installed(), kSample);
        EXPECT_TRUE(Has(log, "Removing necessary files.\nFiles successfully removed.\n")) << log;
        // The install ran again from the first package.
        const std::string fpm = FpmLog();
        EXPECT_TRUE(Has(fpm, "FPM::Remove(oldtool) (1)...\n")) << fpm;
        EXPECT_TRUE(Has(fpm.substr(fpm.find("FPM::Remove(oldtool)")), "FPM::Install(packages\\qvxruntime.fpm) (1)"))
            << fpm;
    } else {
        EXPECT_EQ(wizard.GetStatus(), 127);
        EXPECT_EQ(ResultText(), "SID_INSTALL_ERR_FPM_CONFLICT_USER_CANCEL\n\nSID_FPM_ERR_DEPENDENCY");
        EXPECT_EQ(Installed(), "qvxruntime=1.0;oldtool=1.0");
        EXPECT_FALSE(Exists(std::string(kTarget) + "\\httpd.ini"));
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ConflictingTool, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "agreed" : "declined"; });

TEST_F(SampleWizard, UpgradeWithNewSettingsBacksUpThenRemovesThePreviousVersion)
{
    InstallOldSample("6.0");
    Put(std::string(kTarget) + "\\logs\\old.log", "old");
    Put(std::string(kTarget) + "\\safety\\stale.txt", "from an earlier run");
    Setup_Impl& wizard = Start();
    ASSERT_EQ(wizard.GetFPMUpgrade(), 1);
    WalkNewSettingsToBackup();
    Click(wizard.rbBackupYes);
    Next();
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(wizard.GetStatus(), 100) << InstallLog();
    EXPECT_EQ(Installed(), kSample);
    const std::string target = kTarget;
    // The backup holds the previous installation, and only this run's copy.
    EXPECT_EQ(ReadFile(target + "\\safety\\logs\\old.log"), "old");
    EXPECT_TRUE(Exists(target + "\\safety\\kvquorvexd.exe"));
    EXPECT_FALSE(Exists(target + "\\safety\\stale.txt"));
    EXPECT_FALSE(Exists(target + "\\safety\\safety"));
    EXPECT_EQ(wizard.pbarBackup->value(), 100);
    // As in the other interfaces: install.ini's list, by smart removal.
    const std::string fpm = FpmLog();
    EXPECT_TRUE(Has(fpm, "FPM::SmartRemove(qvxplugin) Done 0\n")) << fpm;
}

// New settings may name another directory: the new version goes there, and
// the package manager's root with it.
TEST_F(SampleWizard, UpgradeWithNewSettingsIntoAnotherDirectoryMovesTheRoot)
{
    InstallOldSample("6.0");
    Setup_Impl& wizard = Start();
    const std::string elsewhere = "C:\\Elsewhere";
    WalkNewSettingsToBackup(elsewhere.c_str());
    Click(wizard.rbBackupNo);
    Next();
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(wizard.GetStatus(), 100) << InstallLog();
    EXPECT_EQ(Installed(), kSample);
    EXPECT_EQ(Value("QVXROOT"), elsewhere);
    EXPECT_TRUE(Exists(elsewhere + "\\VERSION"));
    EXPECT_TRUE(Exists(elsewhere + "\\kvquorvexd.exe"));
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\kvquorvexd.exe"));
}

// Whatever the previous version, its removal is the other interfaces':
// install.ini's list by smart removal, and nothing else.
class PreviousVersion : public SampleWizard, public ::testing::WithParamInterface<const char*> {};

TEST_P(PreviousVersion, RemovesWhatTheOtherInterfacesRemove)
{
    InstallOldSample(GetParam());
    Setup_Impl& wizard = Start();
    WalkNewSettingsToBackup();
    Click(wizard.rbBackupNo);
    Next();
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(wizard.GetStatus(), 100) << InstallLog();
    const std::string fpm = FpmLog();
    const std::string removal = fpm.substr(fpm.find("FPM::Query(qvxplugin)"));
    EXPECT_TRUE(Has(removal, "FPM::SmartRemove(qvxplugin) Done 0\n")) << removal;
    for (const char* other : {"yrkplugin", "FPM::QuerySelectables(", "FPM::ForcedSmartRemove("})
        EXPECT_FALSE(Has(fpm, other)) << other << "\n" << fpm;
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\safety"));
    EXPECT_EQ(Installed(), kSample);
}

INSTANTIATE_TEST_SUITE_P(Versions, PreviousVersion, ::testing::Values("6.4", "6.5"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param[2] == '4' ? "before65" : "at65");
                         });

TEST_F(SampleWizard, ACancelledBackupChangesNothing)
{
    InstallOldSample("6.0");
    Put(std::string(kTarget) + "\\safety\\stale.txt", "from an earlier run");
    Setup_Impl& wizard = Start();
    WalkNewSettingsToBackup();
    const auto before = Snapshot();
    Click(wizard.rbBackupYes);
    ModalAnswers confirm({QStringLiteral("SID_GUI_YES")});
    // Cancel pressed right after Next: it waits in the queue until the
    // backup page takes its events, before the copy.
    QTimer::singleShot(0, [this] { Next(); });
    QTimer::singleShot(0, [&wizard] { QTest::mouseClick(wizard.cancelButton(), Qt::LeftButton); });
    ASSERT_TRUE(WaitForResult());
    ASSERT_EQ(confirm.seen.size(), 1u);
    EXPECT_EQ(confirm.seen[0].text, QStringLiteral("SID_BACKUP_CANCEL\nSID_ARE_YOU_SURE_CANCEL"));
    EXPECT_EQ(wizard.GetStatus(), 113);
    EXPECT_EQ(ResultText(), "SID_INSTALL_USER_CANCEL\n\n");
    EXPECT_FALSE(wizard.cancelButton()->isVisible());
    // Nothing removed, nothing installed; an older backup is no copy of this run's.
    EXPECT_EQ(Installed(), kOldSample);
    ExpectSame(before, Snapshot());
    QTest::qWait(2500);
    EXPECT_EQ(wizard.currentPage(), wizard.InstallComplete);
    EXPECT_EQ(Installed(), kOldSample);
}

// An installed runtime that the install replaces; its PreRemove step takes
// a while, inside the install's transaction.
class SlowReplacedRuntime : public SampleWizard {
protected:
    void SetUp() override
    {
        SampleWizard::SetUp();
        ASSERT_EQ(InstallPackages({PackageDef("qvxruntime", "1.0", {{"old.txt", "old"}},
                                              "<PreRemove><Command>sleep 5</Command></PreRemove>", "C:\\Tools\\rt")}),
                  0);
        // The values the install sets, as it will set them.
        SetValue("QVXROOT", kTarget);
        SetValue("MSVCRTROOT", kCommon);
    }
};

TEST_F(SlowReplacedRuntime, AConfirmedCancelLeavesTheMachineAsItWas)
{
    const auto before = Snapshot();
    Setup_Impl& wizard = Start();
    WalkToSummary();
    Next();
    // Cancel is there once the wait box has gone, while the first call runs.
    ASSERT_TRUE(WaitUntil([&] { return !wizard.GetWaitBox()->isVisible(); }));
    EXPECT_EQ(Current(), QStringLiteral("InstallProgress"));
    ModalAnswers confirm({QStringLiteral("SID_GUI_YES")});
    Click(wizard.cancelButton());
    ASSERT_TRUE(WaitForResult());
    ASSERT_EQ(confirm.seen.size(), 1u);
    EXPECT_EQ(confirm.seen[0].text, QStringLiteral("SID_INSTALL_CANCEL\nSID_ARE_YOU_SURE_CANCEL"));
    EXPECT_EQ(wizard.GetStatus(), 113);
    EXPECT_EQ(wizard.GetExitCode(), 25);
    EXPECT_EQ(ResultText(), "SID_INSTALL_USER_CANCEL\n\nSID_FPM_ERR_ABORTED");
    EXPECT_EQ(Installed(), "qvxruntime=1.0");
    // The common-files directory the run made goes with its undo.
    ExpectSame(before, Snapshot());
}

// The last install call's package takes a while in its PostInstall step,
// after the package manager's last look at the cancel: a cancel confirmed
// then still ends the run as cancelled.
TEST_F(SampleWizard, ACancelConfirmedDuringTheLastCallIsNotLost)
{
    ASSERT_NO_FATAL_FAILURE(StageSlowLastPackage());
    Setup_Impl& wizard = Start();
    WalkToSummary();
    Next();
    ASSERT_TRUE(WaitUntil([&] { return Has(FpmLog(), "Execute Command: qvxreports,6.5,PostInstall)"); }));
    ModalAnswers confirm({QStringLiteral("SID_GUI_YES")});
    Click(wizard.cancelButton());
    ASSERT_TRUE(WaitForResult());
    ASSERT_EQ(confirm.seen.size(), 1u);
    EXPECT_EQ(wizard.GetStatus(), 113) << InstallLog();
    EXPECT_TRUE(Has(ResultText(), "SID_INSTALL_USER_CANCEL")) << ResultText();
}

// A cancel during the upgrade of the package manager's installation leaves
// each package at the version it reached: the result says the previous
// installation was not put back and lists the packages as the package
// manager has them now.
TEST_F(SampleWizard, ACancelledUpgradeSaysWhatIsInstalledNow)
{
    InstallOldSample();
    ASSERT_NO_FATAL_FAILURE(StageSlowLastPackage());
    Setup_Impl& wizard = Start();
    Next();
    Click(wizard.rbLicenseYes);
    Next();
    ASSERT_EQ(Current(), QStringLiteral("Previous"));
    Next();
    ASSERT_EQ(Current(), QStringLiteral("InstallSummary"));
    Next();
    ASSERT_TRUE(WaitUntil([&] { return Has(FpmLog(), "Execute Command: qvxreports,6.5,PostInstall)"); }));
    ModalAnswers confirm({QStringLiteral("SID_GUI_YES")});
    Click(wizard.cancelButton());
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(wizard.GetStatus(), 113) << InstallLog();
    FPMResultList rows;
    ASSERT_EQ(FPM::Query(nullptr, &rows, nullptr), 0);
    std::string now = "SID_INSTALL_USER_CANCEL\n\nSID_GUI_UPGRADE_NOT_RESTORED";
    for (int32_t i = 0; i < rows.Count(); ++i)
        now += std::string("\n\t") + rows.GetAt(i)->name.GetBuffer() + " " + rows.GetAt(i)->version.GetBuffer();
    EXPECT_EQ(ResultText().rfind(now + "\n\n", 0), 0u) << ResultText();
    // The run's upgrades stay: the listing names the new versions.
    EXPECT_TRUE(Has(ResultText(), "\tqvxplugin 6.5\n")) << ResultText();
    EXPECT_EQ(wizard.lblInstallComplete->text(), QStringLiteral("SID_GUI_INSTALL_CANCELLED_HEADER"));
}

// A cancel before the upgrade's first package call changed no package: the
// result has no listing.
TEST_F(SampleWizard, AnUpgradeCancelledOnTheSummaryListsNoPackages)
{
    InstallOldSample();
    Setup_Impl& wizard = Start();
    Next();
    Click(wizard.rbLicenseYes);
    Next();
    Next();
    ASSERT_EQ(Current(), QStringLiteral("InstallSummary"));
    ModalAnswers confirm({QStringLiteral("SID_GUI_YES")});
    Click(wizard.cancelButton());
    ASSERT_TRUE(WaitForResult());
    EXPECT_EQ(ResultText(), "SID_INSTALL_USER_CANCEL\n\n");
}

TEST_F(SampleWizard, AWorkerThatCannotStartEndsWith104)
{
    const auto before = Snapshot();
    SetWorkerThreadStart([](CcThreadHandle* out, CcThreadRoutine, void*) {
        *out = nullptr;
        return -1;
    });
    Setup_Impl& wizard = Start();
    WalkToSummary();
    Next();
    EXPECT_EQ(Current(), QStringLiteral("InstallComplete"));
    EXPECT_EQ(wizard.GetStatus(), 104);
    EXPECT_EQ(ResultText(), "SID_INSTALL_ERR_FPM\n\n");
    EXPECT_FALSE(wizard.GetWaitBox()->isVisible());
    EXPECT_TRUE(Has(InstallLog(), "The install worker could not be started.\n"));
    EXPECT_EQ(Installed(), "");
    // The port file and the values are taken back with the rollback.
    EXPECT_FALSE(Exists(std::string(kTarget) + "\\httpd.ini"));
}

} // namespace
