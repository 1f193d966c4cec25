// The uninstall wizard on an installed product: its buttons clicked as a
// user would, its boxes answered, and the machine judged afterwards.
#include <QCloseEvent>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buttontextwrap.h"
#include "installedproduct.h"
#include "uninstallwizardrun.h"
#include "workerthread.h"

namespace {

using V = std::vector<std::string>;

// A result is the status text, an empty line and a detail. Without a detail the two line feeds
// still end the text, as in the result of a cancelled run below. The tests compare catalogue
// identifiers, not wording.
const char* const kSuccess = "SID_UNINSTALL_SUCCESS\n\nSID_GUI_UNINSTALL_MARK_FINAL_UNINSTALL_VERBOSE";
// A standard uninstall's result says what it kept.
const char* const kStandardSuccess =
    "SID_UNINSTALL_SUCCESS\n\nSID_GUI_UNINSTALL_STANDARD: SID_STANDARD_UNINSTALL_DESC\n\nSID_GUI_UNINSTALL_STANDARD_KEPT";
// What an uninstall of the product leaves: the files no package owns and
// the setup files that go at the next start.
const char* const kDistUninstallFiles = "qvx/httpd.ini;qvx/upgrade/;qvx/install.ini;qvx/VERSION;"
                                        "system/system32/KV Quorvane.url";

// A test installs packages, changes or spoils what it needs, makes the wizard, clicks, and lets
// RunToResult go to the last page; then it compares the result text with the packages, files and
// service calls left behind. Install comes before Make, because the wizard's checks have already
// set its status when Make returns. A DialogAnswers object is made ahead of the step that opens
// the box, with its answers in the order of the boxes.
class UninstallWizard : public UninstallWizardOn<InstalledProduct> {
protected:
    void SetUp() override
    {
        UninstallWizardOn::SetUp();
        // The wizard runs from the distribution here; the sample tests set the target directory
        // instead.
        machine_.SetModuleDir(kDist);
        WriteDistIni("qvxcore");
    }

    // The distribution's install.ini, which names what the wizard removes.
    void WriteDistIni(const char* uninstallPackages)
    {
        std::string ini = std::string("[qvx]\nversion=6.5\nuninstall_files=") + kDistUninstallFiles + "\n";
        // With nullptr the key is left out of the file, rather than written with an empty value.
        if (uninstallPackages != nullptr)
            ini += std::string("uninstall_packages=") + uninstallPackages + "\n";
        // A failure returns from this helper only: under SetUp gtest then skips the test body, but
        // a test that calls it directly goes on with its next line.
        ASSERT_TRUE(PutFile((std::string(kDist) + "install.ini").c_str(), ini));
    }
};

TEST_F(UninstallWizard, StartsWithTheTextsOfTheCatalog)
{
    Install(kProduct);
    Uninstaller_Impl& wizard = Make();
    EXPECT_STREQ(wizard.metaObject()->className(), "Uninstaller_Impl");
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("SID_GUI_UNINSTALL_TITLE"));
    EXPECT_EQ(wizard.titleLabel()->text(), QStringLiteral("SID_GUI_UNINSTALL_STEP_1_3"));
    EXPECT_EQ(wizard.title(wizard.UninstallProgress), QStringLiteral("SID_GUI_UNINSTALL_STEP_2_3"));
    // The bare form numbers two steps and leaves this page untitled; the wizard counts three and
    // gives it a title.
    EXPECT_EQ(wizard.title(wizard.UninstallComplete), QStringLiteral("SID_GUI_UNINSTALL_STEP_3_3"));
    // Three catalogue texts joined without spaces: opening bracket, description, closing bracket.
    EXPECT_EQ(wizard.lblStandardDesc->text(), QStringLiteral("SID_OPARENSID_STANDARD_UNINSTALL_DESCSID_CPAREN"));
    EXPECT_EQ(wizard.lblCompleteDesc->text(), QStringLiteral("SID_OPARENSID_COMPLETE_UNINSTALL_DESCSID_CPAREN"));
    EXPECT_EQ(ButtonTextWrap::SourceText(wizard.rbComplete), QStringLiteral("SID_GUI_UNINSTALL_COMPLETE"));
    EXPECT_EQ(wizard.lblUninstalling->text(), QStringLiteral("SID_UNINSTALLING"));
    EXPECT_EQ(wizard.nextButton()->text(), QStringLiteral("SID_GUI_NEXT"));
    EXPECT_FALSE(wizard.helpButton()->isVisible());
    EXPECT_EQ(wizard.pageCount(), 3);
    // rfind with position 0 can match at the very start alone, so this asks that the log begins
    // with these lines; what follows them is free.
    EXPECT_EQ(LogBody().rfind("Using OS locale.\n"
                              "Acquiring target directory from fpm registry;C:\\Program Files\\KV Quorvane\n",
                              0),
              0u)
        << LogBody();
}

const char* const kInstalledIni = "C:\\Program Files\\KV Quorvane\\install.ini";

// One way for the start checks to fail. The name both picks the damage in the test and becomes
// part of the test's name, so it has to be unique and fit for a gtest name. Where logged stays
// null, the log is not searched.
struct StartFailure {
    const char* name;
    int status;
    const char* result;
    const char* logged = nullptr;   // a line of the log
};

class UninstallWizardStart : public UninstallWizard, public ::testing::WithParamInterface<StartFailure> {};

// Spoils one thing after a good installation and expects the wizard to notice it while it is being
// made: the progress page is taken out, the result page names the failure, and the service gets no
// call.
TEST_P(UninstallWizardStart, FailureLeadsToTheResultAlone)
{
    const StartFailure& c = GetParam();
    Install(kProduct);
    const std::string name = c.name;
    const std::string hive = machine_.Root() + "/registry/HKLM.reg";
    // Read after Install and before any damage, since the damaged registry is put back from this
    // copy further down.
    const std::string hiveText = GetHostFile(hive);
    // Chosen by status and not by name: a further row with 119 would lose the administrator's
    // rights and nothing else.
    if (c.status == 119) {
        machine_.SetAdministrator(false);
    } else if (name == "noService") {
        ASSERT_EQ(plat::Remove("C:\\Program Files\\KV Quorvane\\kvquorvexd.exe"), 0);
    } else if (name == "damagedRegistry") {
        // Cuts the hive after the first line feed found from its middle on: of 100 bytes with that
        // line feed at index 57, the first 58 stay. What is left ends on a whole line, so the
        // damage is missing lines and not a broken one.
        ASSERT_TRUE(PutHostFile(hive, hiveText.substr(0, hiveText.find('\n', hiveText.size() / 2) + 1)));
    } else if (name == "damagedDatabase") {
        // Overwrites the database with no copy kept, which is why this case compares no packages
        // at the end.
        ASSERT_TRUE(PutFile("C:\\WINDOWS\\kvqfpm.db", "\x01<<not a database"));
    } else if (name == "linkedInstallIni") {
        // The installed description moved aside and linked back: as the
        // silent uninstall, the wizard reads no description through a link.
        ASSERT_EQ(plat::Rename(kInstalledIni, "C:\\description.ini"), 0);
        // The existing file comes first, then the link's name, which the rename has just freed.
        ASSERT_EQ(plat::Symlink("C:\\description.ini", kInstalledIni), 0);
    } else if (name == "installIniDirectory") {
        ASSERT_EQ(plat::Remove(kInstalledIni), 0);
        ASSERT_EQ(plat::MakeDir(kInstalledIni), 0);
    } else {
        // The remaining case, noRoot, sets the value to an empty text. A new row whose name has no
        // branch above would land here as well.
        SetValue("QVXROOT", "");
    }
    Uninstaller_Impl& wizard = Make();
    EXPECT_EQ(wizard.GetStatus(), c.status);
    EXPECT_EQ(wizard.pageCount(), 2);
    // Without the progress page two pages are left, so the run leads from the welcome page
    // straight to the result.
    EXPECT_EQ(wizard.indexOf(wizard.UninstallProgress), -1);
    RunToResult(wizard);
    EXPECT_EQ(ResultText(wizard), c.result);
    EXPECT_EQ(wizard.lblUninstallComplete->text(), QStringLiteral("SID_GUI_UNINSTALL_FAILED_HEADER"));
    EXPECT_FALSE(wizard.backButton()->isVisible());
    EXPECT_FALSE(wizard.cancelButton()->isVisible());
    FinishWithoutOffer(wizard);
    if (c.logged != nullptr) {
        EXPECT_NE(LogBody().find(c.logged), std::string::npos) << LogBody();
    }
    // The state is read back through the repaired registry; the damaged
    // database lists no package.
    if (name == "damagedRegistry") {
        ASSERT_TRUE(PutHostFile(hive, hiveText));
    }
    // No service call was recorded: a failed check ends the run before the service would be
    // stopped.
    EXPECT_EQ(ServiceCalls(), "<missing>");
    EXPECT_EQ(ServiceState(), "running");
    if (name != "damagedDatabase") {
        EXPECT_EQ(InstalledPackages(), (V{"qvxlib", "qvxcore", "qvxdocs"}));
    }
}

// An empty root and a missing service executable both count as no installation, so the 121 rows
// share one text. The two 111 rows have equal results too, and there the logged line tells them
// apart.
INSTANTIATE_TEST_SUITE_P(Checks, UninstallWizardStart,
                         ::testing::Values(StartFailure{"noRoot", 121, "SID_UNINSTALL_NOT_FOUND\n\n"},
                                           StartFailure{"noService", 121, "SID_UNINSTALL_NOT_FOUND\n\n"},
                                           StartFailure{"noRights", 119, "SID_UNINSTALL_FAIL_PERMISSIONS\n\n"},
                                           StartFailure{"damagedRegistry", 132,
                                                        "SID_INSTALL_ERR_REGISTRY_DAMAGED\n\nSID_GUI_SEE_LOG_FILE",
                                                        "/registry/HKLM.reg cannot be read"},
                                           StartFailure{"damagedDatabase", 118, "SID_UNINSTALL_FAILURE\n\n",
                                                        "The package database C:\\WINDOWS\\kvqfpm.db cannot be read"},
                                           StartFailure{"linkedInstallIni", 111, "SID_INSTALL_MAKE_DIR\n\n",
                                                        "Refused C:\\Program Files\\KV Quorvane\\install.ini: it or a "
                                                        "directory on its way is a link.\n"},
                                           StartFailure{"installIniDirectory", 111, "SID_INSTALL_MAKE_DIR\n\n",
                                                        "Refused C:\\Program Files\\KV Quorvane\\install.ini: it is "
                                                        "not a regular file.\n"}),
                         [](const ::testing::TestParamInfo<StartFailure>& info) { return info.param.name; });

TEST_F(UninstallWizard, StandardRemovesTheListedPackagesBySmartRemoval)
{
    Install(kProduct | kOther);
    Uninstaller_Impl& wizard = Make();
    RunToResult(wizard);
    EXPECT_EQ(wizard.GetStatus(), 117);
    EXPECT_EQ(ResultText(wizard), kStandardSuccess);
    EXPECT_EQ(wizard.lblUninstallComplete->text(), QStringLiteral("SID_GUI_UNINSTALL_COMPLETE_HEADER"));
    EXPECT_FALSE(WaitBoxShown(wizard));
    EXPECT_EQ(wizard.pbarUninstall->value(), 100);
    // The listed package with its slave and what it needs that nothing else
    // needs; qvxlib stays for othertool.
    EXPECT_EQ(InstalledPackages(), (V{"qvxlib", "othertool"}));
    // Done 0 is the mark of a removal that succeeded. The forced kind belongs to the complete
    // uninstall, so it must not turn up in this log.
    EXPECT_NE(FpmLog().find("FPM::SmartRemove(qvxcore) Done 0\n"), std::string::npos);
    EXPECT_EQ(FpmLog().find("FPM::ForcedSmartRemove("), std::string::npos);
    EXPECT_EQ(ServiceCalls(), kStopped);
    EXPECT_EQ(ServiceState(), "unregistered");

    DialogAnswers answers({"SID_GUI_UNINSTALL_REBOOT_LATER"});
    Finish(wizard, answers);
    ASSERT_EQ(answers.Seen().size(), 1u);
    // A box is noted as its title, its text and, where it has one, its list, with a bar between
    // them.
    EXPECT_EQ(answers.Seen()[0], "SID_GUI_UNINSTALL_REBOOT_REQUIRED|SID_GUI_UNINSTALL_COMPLETE_HEADER");
    EXPECT_EQ(RestartRequests(), 0u);
}

TEST_F(UninstallWizard, CompleteRemovesPackagesPlugInsFilesAndTheDirectory)
{
    Install(kProduct | kReports);
    Uninstaller_Impl& wizard = Make();
    Click(wizard.rbComplete);
    // Made before RunToResult, because the warning opens on the way from the welcome page and
    // needs its answer ready.
    DialogAnswers warning({"SID_GUI_CONTINUE"});
    RunToResult(wizard);
    ASSERT_EQ(warning.Seen().size(), 1u);
    // The last part is the list of what goes along with the product, here qvxreports by its
    // description.
    EXPECT_EQ(warning.Seen()[0], "SID_GUI_WARNING_TITLE|SID_COMPLETE_UNINSTALL_WARNING1  SID_COMPLETE_UNINSTALL_WARNING2"
                                 "  SID_COMPLETE_UNINSTALL_WARNING3|\nqvxreports desc\n");
    EXPECT_EQ(ResultText(wizard), kSuccess);
    EXPECT_EQ(InstalledPackages(), V{});
    EXPECT_NE(FpmLog().find("FPM::ForcedSmartRemove(qvxcore) Done 0\n"), std::string::npos);
    // The plug-in was on the list; its own removal found it gone already.
    EXPECT_NE(FpmLog().find("FPM::Query(qvxreports)"), std::string::npos);
    EXPECT_FALSE(Exists(kTarget));
    EXPECT_FALSE(Exists(kCommon));
    EXPECT_FALSE(Exists("C:\\WINDOWS\\system32\\KV Quorvane.url"));
    EXPECT_EQ(ServiceCalls(), kStopped);

    // After a complete uninstall the offer says the restart completes it;
    // "Reboot now" asks for exactly one restart, which is granted.
    EXPECT_EQ(RestartRequests(), 0u);
    DialogAnswers answers({"SID_GUI_UNINSTALL_REBOOT_NOW"});
    Finish(wizard, answers);
    EXPECT_EQ(answers.Seen(), std::vector<std::string>{"SID_GUI_UNINSTALL_REBOOT_REQUIRED|SID_REBOOT_NOW1"});
    EXPECT_EQ(RestartRequests(), 1u);
}

// The warning comes before anything is touched, so Cancel has nothing to undo: the service has had
// no call, the four packages stay, and Next can be pressed again.
TEST_F(UninstallWizard, ACancelledWarningKeepsWelcomeAndTheService)
{
    Install(kProduct | kReports);
    Uninstaller_Impl& wizard = Make();
    Click(wizard.rbComplete);
    {
        // In a block of its own, so that these answers are gone before the next box gets new ones.
        DialogAnswers cancel({"SID_GUI_CANCEL"});
        Click(wizard.nextButton());
        EXPECT_TRUE(cancel.AllGiven());
    }
    EXPECT_EQ(wizard.currentPage(), wizard.UninstallWelcome);
    EXPECT_TRUE(wizard.nextButton()->isEnabled());
    EXPECT_TRUE(wizard.cancelButton()->isVisible());
    EXPECT_FALSE(WaitBoxShown(wizard));
    EXPECT_EQ(ServiceCalls(), "<missing>");
    EXPECT_EQ(ServiceState(), "running");
    EXPECT_EQ(InstalledPackages(), (V{"qvxlib", "qvxreports", "qvxcore", "qvxdocs"}));

    // Shown again at the next press, filled once; Escape answers Cancel.
    {
        DialogAnswers escape({"<Escape>"});
        Click(wizard.nextButton());
        // Guards Seen()[0] below. The text from the last bar on is the list, and a list filled
        // again at the second press would show qvxreports twice.
        ASSERT_TRUE(escape.AllGiven());
        EXPECT_EQ(escape.Seen()[0].substr(escape.Seen()[0].rfind('|')), "|\nqvxreports desc\n");
    }
    EXPECT_EQ(wizard.currentPage(), wizard.UninstallWelcome);
    EXPECT_EQ(InstalledPackages().size(), 4u);

    // A cancelled warning does not stop a standard run.
    Click(wizard.rbStandard);
    // This is another box than the warning: the standard run finds qvxreports in the way of the
    // listed qvxcore, and Continue lets it be removed.
    DialogAnswers dependency({"SID_GUI_CONTINUE"});
    RunToResult(wizard);
    EXPECT_EQ(ResultText(wizard), kStandardSuccess);
    EXPECT_EQ(InstalledPackages(), V{});
}

TEST_F(UninstallWizard, CancelOnWelcomeEndsWithoutTheOffer)
{
    Install(kProduct);
    Uninstaller_Impl& wizard = Make();
    {
        // Asked first: No keeps the page.
        DialogAnswers no({"SID_GUI_NO"});
        Click(wizard.cancelButton());
        EXPECT_EQ(no.Seen(), V{"SID_GUI_WARNING_TITLE|SID_ARE_YOU_SURE_CANCEL"});
        EXPECT_EQ(wizard.currentPage(), wizard.UninstallWelcome);
    }
    DialogAnswers yes({"SID_GUI_YES"});
    Click(wizard.cancelButton());
    EXPECT_TRUE(yes.AllGiven());
    // Yes leads past the progress page to the last one, whose header is the cancelled one and not
    // the failed one.
    EXPECT_EQ(wizard.currentPage(), wizard.UninstallComplete);
    EXPECT_EQ(ResultText(wizard), "SID_UNINSTALL_USER_CANCEL\n\n");
    EXPECT_EQ(wizard.lblUninstallComplete->text(), QStringLiteral("SID_GUI_UNINSTALL_CANCELLED_HEADER"));
    FinishWithoutOffer(wizard);
    EXPECT_EQ(ServiceCalls(), "<missing>");
}

// othertool keeps qvxlib, so even the complete uninstall leaves both. The standard run above
// leaves the same two and reports success; here packages left over make it a failure, the files
// stay and no restart is offered.
TEST_F(UninstallWizard, PackagesLeftGive122WithoutTheOffer)
{
    Install(kProduct | kOther);
    Uninstaller_Impl& wizard = Make();
    Click(wizard.rbComplete);
    DialogAnswers warning({"SID_GUI_CONTINUE"});
    RunToResult(wizard);
    EXPECT_EQ(ResultText(wizard), "SID_COMPLETE_UNINSTALL_FAILED\n\n");
    EXPECT_EQ(wizard.lblUninstallComplete->text(), QStringLiteral("SID_GUI_UNINSTALL_FAILED_HEADER"));
    EXPECT_EQ(InstalledPackages(), (V{"qvxlib", "othertool"}));
    // The files stay with the package that is left.
    EXPECT_TRUE(Exists("C:\\Program Files\\KV Quorvane\\httpd.ini"));
    EXPECT_TRUE(Exists(kCommon));
    FinishWithoutOffer(wizard);
}

// The parameter is the answer to the question about the directory: true lets it go, false keeps
// it.
class FlaggedTarget : public UninstallWizard, public ::testing::WithParamInterface<bool> {};

TEST_P(FlaggedTarget, AsksBeforeTheDirectoryGoes)
{
    const bool proceed = GetParam();
    Install(kProduct, kLeftovers, true);
    Uninstaller_Impl& wizard = Make();
    Click(wizard.rbComplete);
    // The first answer is for the warning of the complete uninstall, the second for the question
    // about the directory. Their number is checked before Seen()[1] is read.
    DialogAnswers answers({"SID_GUI_CONTINUE", proceed ? "SID_GUI_CONTINUE" : "SID_GUI_CANCEL"});
    RunToResult(wizard);
    ASSERT_EQ(answers.Seen().size(), 2u);
    EXPECT_EQ(answers.Seen()[1], "SID_GUI_WARNING_TITLE|SID_FLAGGED_TARGET_DIR1\nSID_FLAGGED_TARGET_DIR2\n");
    // Kept, the directory is all that stays: the result says so.
    EXPECT_EQ(ResultText(wizard), proceed ? kSuccess : "SID_UNINSTALL_UNABLE_TO_REMOVE_TARGET_DIR\n\n");
    EXPECT_EQ(InstalledPackages(), V{});
    // The packages go with either answer; the directory alone depends on it.
    EXPECT_EQ(Exists(kTarget), !proceed);
    EXPECT_NE(LogBody().find("The installation directory contained items before\n"
                             "KV Quorvane was installed.  Removing the directory\n"
                             "will result in the removal of everything within it.\n"),
              std::string::npos);
    // The packages and the service executable are gone: nothing to restart.
    EXPECT_EQ(ServiceCalls(), kStopped);
    // The offer follows a success only.
    if (proceed) {
        DialogAnswers offer({"SID_GUI_UNINSTALL_REBOOT_LATER"});
        Finish(wizard, offer);
        EXPECT_EQ(offer.Seen().size(), 1u);
        EXPECT_EQ(RestartRequests(), 0u);
    } else {
        // Keeping the directory on request still ends with a status of its own, 129, and not as a
        // success.
        EXPECT_EQ(wizard.GetStatus(), 129);
        FinishWithoutOffer(wizard);
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, FlaggedTarget, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Gives the tests the endings continue and cancel in place of gtest's
                             // running numbers.
                             return info.param ? "continue" : "cancel";
                         });

// The standard run is to remove qvxcore, but qvxreports is in the way. Continue removes qvxreports
// by a plain FPM::Remove, then the list is worked through again and the smart removal of qvxcore
// succeeds, so no package is left.
TEST_F(UninstallWizard, AConflictIsResolvedInTheDialog)
{
    Install(kProduct | kReports);
    Uninstaller_Impl& wizard = Make();
    DialogAnswers answers({"SID_GUI_CONTINUE"});
    RunToResult(wizard);
    ASSERT_EQ(answers.Seen().size(), 1u);
    EXPECT_EQ(answers.Seen()[0], "SID_GUI_WARNING_TITLE|SID_UNINSTALL_HANDLING_DEPENDENCY\n"
                                 "SID_COMPLETE_UNINSTALL_WARNING2\n|\nqvxreports desc\n");
    EXPECT_EQ(ResultText(wizard), kStandardSuccess);
    EXPECT_EQ(InstalledPackages(), V{});
    EXPECT_NE(FpmLog().find("FPM::Remove(qvxreports) (1)...\n"), std::string::npos);
    EXPECT_NE(LogBody().find("qvxreports must be removed before the install can continue.\n"
                             "Removing necessary files.\n"
                             "Files successfully removed.\n"),
              std::string::npos);
    // The removal ran again from the first name.
    EXPECT_NE(FpmLog().find("FPM::SmartRemove(qvxcore) Done 0\n"), std::string::npos);
    // The identifier has exactly 16 characters, so the comparison allows for more text after it.
    EXPECT_EQ(wizard.lblUninstalling->text().left(16), QStringLiteral("SID_UNINSTALLING"));
}

// The same conflict answered with Cancel ends as a package error that names the dependency. The
// service was stopped before the packages were tried, so it has to be brought back to its running
// state.
TEST_F(UninstallWizard, ADeclinedConflictRemovesNothing)
{
    Install(kProduct | kReports);
    Uninstaller_Impl& wizard = Make();
    DialogAnswers answers({"SID_GUI_CANCEL"});
    RunToResult(wizard);
    EXPECT_TRUE(answers.AllGiven());
    EXPECT_EQ(ResultText(wizard), "SID_INSTALL_ERR_FPM\n\nSID_FPM_ERR_DEPENDENCY");
    EXPECT_EQ(InstalledPackages(), (V{"qvxlib", "qvxreports", "qvxcore", "qvxdocs"}));
    // Nothing was removed: the service is registered and started again.
    EXPECT_EQ(ServiceCalls(), kRestarted);
    EXPECT_EQ(ServiceState(), "running");
    FinishWithoutOffer(wizard);
}

TEST_F(UninstallWizard, WithoutAListTheWorkerStillEndsTheRun)
{
    // Replaces the file that SetUp wrote, before the wizard is made.
    WriteDistIni(nullptr);
    Install(kProduct);
    Uninstaller_Impl& wizard = Make();
    RunToResult(wizard);
    EXPECT_EQ(ResultText(wizard), kStandardSuccess);
    EXPECT_EQ(wizard.lblUninstallComplete->text(), QStringLiteral("SID_GUI_UNINSTALL_COMPLETE_HEADER"));
    EXPECT_FALSE(WaitBoxShown(wizard));
    EXPECT_EQ(InstalledPackages(), (V{"qvxlib", "qvxcore", "qvxdocs"}));
    // Without a list the run asks for a name that fits no installed package, so the worker has
    // something to query, removes nothing and still brings the wizard to a successful result.
    EXPECT_NE(FpmLog().find("FPM::Query(__no_packages__)"), std::string::npos);
}

TEST_F(UninstallWizard, AWorkerThatCannotStartEndsWith104)
{
    Install(kProduct);
    // The replacement gives back no handle and -1, a start that failed. It is put in place before
    // the wizard is made, so the run meets it.
    SetWorkerThreadStart([](CcThreadHandle* out, CcThreadRoutine, void*) {
        *out = nullptr;
        return -1;
    });
    Uninstaller_Impl& wizard = Make();
    RunToResult(wizard);
    EXPECT_EQ(ResultText(wizard), "SID_INSTALL_ERR_FPM\n\n");
    EXPECT_FALSE(WaitBoxShown(wizard));
    EXPECT_EQ(InstalledPackages(), (V{"qvxlib", "qvxcore", "qvxdocs"}));
    // The service is stopped before the worker is to start, so a failed start must bring it back,
    // just as a declined conflict does.
    EXPECT_EQ(ServiceCalls(), kRestarted);
    EXPECT_EQ(ServiceState(), "running");
    EXPECT_EQ(wizard.GetStatus(), 104);
    FinishWithoutOffer(wizard);
}

// While the packages go, Cancel, Escape and the close box each say that the
// uninstall cannot be cancelled now; the run goes on to its result.
TEST_F(UninstallWizard, CannotBeClosedWhileTheUninstallRuns)
{
    Install(kProduct);
    Uninstaller_Impl& wizard = Make();
    // Click returns with the removal still under way, which leaves room to try the three ways out.
    // RunToResult would not do here, as it goes on to the last page.
    Click(wizard.nextButton());
    EXPECT_EQ(wizard.currentPage(), wizard.UninstallProgress);
    EXPECT_FALSE(wizard.nextButton()->isEnabled());
    EXPECT_FALSE(wizard.backButton()->isEnabled());
    const std::string notice = "SID_GUI_WARNING_TITLE|SID_UNINSTALL_NO_CANCEL";
    // One OK for each attempt: the Cancel button, Escape and close(). The comparison with Seen()
    // shows a notice too few or too many.
    DialogAnswers notices({"SID_GUI_OK", "SID_GUI_OK", "SID_GUI_OK"});
    Click(wizard.cancelButton());
    QTest::keyClick(&wizard, Qt::Key_Escape);
    wizard.close();
    EXPECT_EQ(notices.Seen(), (V{notice, notice, notice}));
    EXPECT_TRUE(wizard.isVisible());
    ASSERT_TRUE(WaitUntil([&] { return wizard.currentPage() == wizard.UninstallComplete; }));
    EXPECT_EQ(ResultText(wizard), kStandardSuccess);
    // The window is still there after the result as well: a close refused during the run is not
    // carried out late.
    EXPECT_TRUE(wizard.isVisible());
}

} // namespace
