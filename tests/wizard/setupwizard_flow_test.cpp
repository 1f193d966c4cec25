// The install wizard walked as a user walks it, by its real buttons: a new
// install and both kinds of upgrade through the summary to the package
// manager's refusal of the fixture's package, the start-up failures, Back,
// Cancel and the wait box.
#include <algorithm>
#include <tuple>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include "buttontextwrap.h"
#include "packageinstall.h"
#include "qvxmbox.h"
#include "setupmachine.h"

namespace {

using PageList = QStringList;

// Fixture shared by the walks. Its helpers read the page through wizard_, so Start() has to come
// before them. An earlier installation is the exception: it is put on the machine before Start(),
// because the tests check the page list and the step titles right after it.
class SetupWizardFlow : public SetupMachine {
protected:
    // Reads the label on screen, so it tells the title of the page shown now. Pages not reached
    // yet are checked through wizard_->title(page) instead.
    QString Title() const { return wizard_->titleLabel()->text(); }
    // The text the summary page must show; host name and program group are fixed, and only port
    // and directory vary. Summary("C:\\Old") expects "SID_PORT_NUMBER 8000" and "SID_INSTALL_DIR
    // C:\Old", each entry led by a tab and followed by an empty line. The SID_ names are expected
    // as they stand, since these walks show the keys themselves as texts.
    QString Summary(const char* target, int port = 8000) const
    {
        // The port fills %1 and the directory %2. The directory goes in last, so a percent sign in
        // a path could not be taken for a marker still to be filled.
        return QStringLiteral("\tSID_COMPUTER_NAME QUORVHOST\n\n\tSID_PORT_NUMBER %1\n\n"
                              "\tSID_INSTALL_DIR %2\n\n\tSID_PROGRAM_GROUP KV Quorvane\n\n")
            .arg(port)
            .arg(QString::fromLatin1(target));
    }
    // The result page after the install of the fixture's package, which is
    // no package file: the package manager was called and refused it.
    void ExpectThePackageManagersRefusal()
    {
        // Polls in steps of 20 ms, at most 1500 times for the 30000 ms limit. qWait runs the event
        // loop, so the wizard can go on working meanwhile. A time-out only ends the loop; the page
        // check after it reports the failure.
        for (int waited = 0; Current() != QStringLiteral("InstallComplete") && waited < 30000; waited += 20)
            QTest::qWait(20);
        EXPECT_EQ(Current(), QStringLiteral("InstallComplete"));
        // 104 is the status of an install that was tried and failed. It differs from 100, the
        // value while the wizard is still running, and from 105 and 113, which cancelling gives.
        EXPECT_EQ(wizard_->GetStatus(), 104);
        const std::string log = Log();
        const std::string refusal = "\nSID_FPM_ERR_CORRUPT\nSID_INSTALL_ERR_FPM\n";
        // The log has to end with these two lines, with something before them. The size is tested
        // first because the sizes are unsigned: for a log shorter than the refusal the subtraction
        // would wrap round, and compare would throw on a position past the end.
        EXPECT_TRUE(log.size() > refusal.size() && log.compare(log.size() - refusal.size(), refusal.size(), refusal) == 0)
            << log;
        // Only the start of the result text is fixed; whatever follows the first message and its
        // empty line is left open.
        EXPECT_TRUE(wizard_->mleInstallComplete->toPlainText().startsWith(QStringLiteral("SID_INSTALL_ERR_FPM\n\n")))
            << wizard_->mleInstallComplete->toPlainText().toStdString();
        // Once the result is shown there is no way back and nothing to cancel, so Finish is the
        // only one of these buttons left.
        EXPECT_FALSE(wizard_->cancelButton()->isVisible());
        EXPECT_FALSE(wizard_->backButton()->isVisible());
        EXPECT_FALSE(wizard_->pbReadMe->isVisible());
        EXPECT_TRUE(wizard_->finishButton()->isVisible());
        EXPECT_EQ(wizard_->lblInstallComplete->text(), QStringLiteral("SID_GUI_INSTALL_FAILED_HEADER"));
    }

    // An installation the package manager made, in C:\KVQ, at version.
    void MakePackageManagerInstall(const char* version = "6.1")
    {
        // An ASSERT that fails in this helper returns from the helper only, not from the test that
        // called it. A caller that must stop as well wraps the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(plat::MakeDir("C:\\KVQ"), 0);
        // With the default version the file reads "[version]", then "current=6.1". The package
        // below gets the same version, so file and package agree.
        ASSERT_TRUE(PutFile("C:\\KVQ\\VERSION", std::string("[version]\ncurrent=") + version + "\n"));
        CcString root("C:\\KVQ");
        ASSERT_EQ(FPM::SetRegistryValue("QVXROOT", &root), 0);
        // This package's name matters later: it is not on the list of packages to remove, so it is
        // still installed after an upgrade with new settings.
        ASSERT_EQ(InstallPackages({PackageDef("qvxplugin", version, {{"plugin.txt", "plugin"}})}), 0);
    }
};

// The longest walk: each page's texts are checked while the page is shown, then the wizard moves
// on by Next. Pages that the walk only passes through at the end are checked beforehand, from the
// summary page.
TEST_F(SetupWizardFlow, NewInstallWalksToTheSummaryWithEveryText)
{
    Setup_Impl& wizard = Start();
    EXPECT_EQ(wizard.GetStatus(), 100);
    // className() gives the name of the nearest class with its own meta object. A Setup_Impl
    // declared without Q_OBJECT would therefore answer with its base's name here.
    EXPECT_STREQ(wizard.metaObject()->className(), "Setup_Impl");
    EXPECT_STREQ(wizard.metaObject()->superClass()->className(), "Setup");
    EXPECT_EQ(wizard.windowTitle(), QStringLiteral("SID_PROGRAM_SETUP"));
    EXPECT_EQ(wizard.nextButton()->text(), QStringLiteral("SID_GUI_NEXT"));
    EXPECT_EQ(wizard.backButton()->text(), QStringLiteral("SID_GUI_BACK"));
    EXPECT_EQ(wizard.cancelButton()->text(), QStringLiteral("SID_GUI_CANCEL"));
    EXPECT_EQ(wizard.finishButton()->text(), QStringLiteral("SID_GUI_FINISH"));
    EXPECT_FALSE(wizard.helpButton()->isVisible());
    // A new install never shows the pages of an upgrade.
    EXPECT_EQ(Pages(), (PageList{"Welcome", "License", "InstallSettings", "InstallSummary", "InstallProgress",
                              "InstallComplete"}));

    EXPECT_EQ(Current(), QStringLiteral("Welcome"));
    // The welcome page has no title; the count of steps starts with the licence as step 1 of 5.
    EXPECT_EQ(Title(), QString());
    EXPECT_EQ(wizard.lblWelcome->text(), QStringLiteral("SID_WELCOME"));
    EXPECT_EQ(wizard.lblAction->text(), QStringLiteral("SID_GUI_INSTALL_DESCRIPTION"));
    EXPECT_FALSE(wizard.backButton()->isEnabled());
    Next();

    EXPECT_EQ(Current(), QStringLiteral("License"));
    EXPECT_EQ(Title(), QStringLiteral("SID_NEW_STEP_1_5"));
    EXPECT_EQ(wizard.lblLicense->text(), QStringLiteral("SID_GUI_INSTALL_LICENSE"));
    EXPECT_EQ(wizard.lblAccept->text(), QStringLiteral("SID_ACCEPT_LICENSE"));
    // The source text is compared rather than text(), which may hold line breaks where a long
    // choice was wrapped.
    EXPECT_EQ(ButtonTextWrap::SourceText(wizard.rbLicenseYes), QStringLiteral("SID_GUI_YES"));
    EXPECT_EQ(ButtonTextWrap::SourceText(wizard.rbLicenseNo), QStringLiteral("SID_GUI_NO"));
    EXPECT_EQ(wizard.mleLicense->toPlainText(), QStringLiteral("The licence.\n"));
    EXPECT_TRUE(wizard.mleLicense->isReadOnly());
    // Next only while the licence is accepted.
    EXPECT_FALSE(wizard.nextButton()->isEnabled());
    // A click on a disabled button does nothing, so the walk has to stay on the licence page.
    Next();
    EXPECT_EQ(Current(), QStringLiteral("License"));
    // Yes, No, Yes: the button has to follow the choice in both directions, not just open once at
    // the first Yes.
    Click(wizard.rbLicenseYes);
    EXPECT_TRUE(wizard.nextButton()->isEnabled());
    Click(wizard.rbLicenseNo);
    EXPECT_FALSE(wizard.nextButton()->isEnabled());
    Click(wizard.rbLicenseYes);
    Next();

    EXPECT_EQ(Current(), QStringLiteral("InstallSettings"));
    EXPECT_EQ(Title(), QStringLiteral("SID_NEW_STEP_2_5"));
    EXPECT_EQ(wizard.lblSettings->text(), QStringLiteral("SID_GUI_INSTALL_SETTINGS"));
    EXPECT_EQ(wizard.lblMachineName->text(), QStringLiteral("SID_COMPUTER_NAME"));
    EXPECT_EQ(wizard.lblPortNumber->text(), QStringLiteral("SID_PORT_NUMBER"));
    EXPECT_EQ(wizard.lblTargetDir->text(), QStringLiteral("SID_INSTALL_DIR"));
    EXPECT_EQ(wizard.lblProgramGroup->text(), QStringLiteral("SID_PROGRAM_GROUP"));
    EXPECT_EQ(wizard.pbBrowse->text(), QStringLiteral("SID_GUI_INSTALL_BROWSE"));
    EXPECT_EQ(wizard.leMachineName->text(), QStringLiteral("QUORVHOST"));
    EXPECT_EQ(wizard.lePortNumber->text(), QStringLiteral("8000"));
    EXPECT_EQ(wizard.leTargetDir->text(), QString::fromLatin1(kDefaultTarget));
    EXPECT_TRUE(wizard.cbProgramGroups->isEditable());
    EXPECT_EQ(wizard.cbProgramGroups->currentText(), QStringLiteral("KV Quorvane"));
    EXPECT_TRUE(wizard.backButton()->isEnabled());
    // The answers have to be in place before Next, because the question opens during that click
    // and has to be answered before the click returns.
    ModalAnswers answers({QStringLiteral("SID_GUI_YES")});
    Next();

    // The missing target directory was asked for and made.
    EXPECT_EQ(answers.Titles(), QStringList{QStringLiteral("SID_DIR_NOT_EXIST_TITLE")});
    EXPECT_EQ(answers.seen.at(0).text, QStringLiteral("SID_NEW_DIRECTORY"));
    plat::FileInfo info;
    // Stat gives 0 for a path that exists, so this proves the directory was made on the disk and
    // not merely agreed to.
    EXPECT_EQ(plat::Stat(kDefaultTarget, info), 0);
    EXPECT_EQ(Current(), QStringLiteral("InstallSummary"));
    EXPECT_EQ(Title(), QStringLiteral("SID_NEW_STEP_3_5"));
    EXPECT_EQ(wizard.lblSummary->text(), QStringLiteral("SID_INSTALL_SUMMARY"));
    EXPECT_EQ(wizard.lblSatisfied->text(), QStringLiteral("SID_GUI_INSTALL_SATISFIED"));
    EXPECT_EQ(wizard.mleSummary->toPlainText(), Summary(kDefaultTarget));
    EXPECT_TRUE(wizard.mleSummary->isReadOnly());
    // The last two pages are checked here through title(page), before the install is started, as
    // the progress page may be gone before the test could look at it.
    EXPECT_EQ(wizard.title(wizard.InstallProgress), QStringLiteral("SID_NEW_STEP_4_5"));
    EXPECT_EQ(wizard.title(wizard.InstallComplete), QStringLiteral("SID_NEW_STEP_5_5"));
    EXPECT_EQ(wizard.lblInstalling->text(), QStringLiteral("SID_INSTALLING"));
    EXPECT_EQ(wizard.lblInstallationProgress->text(), QStringLiteral("SID_GUI_INSTALL_PROGRESS"));
    // This is the header as set at the start. A failed install replaces it with
    // SID_GUI_INSTALL_FAILED_HEADER, which is checked after the last Next.
    EXPECT_EQ(wizard.lblInstallComplete->text(), QStringLiteral("SID_GUI_INSTALL_COMPLETE"));
    EXPECT_EQ(wizard.lblInstallationStatus->text(), QStringLiteral("SID_GUI_INSTALL_STATUS"));
    EXPECT_EQ(wizard.pbReadMe->text(), QStringLiteral("SID_GUI_INSTALL_VIEW_README"));
    EXPECT_EQ(wizard.pbarInstall->alignment(), Qt::AlignCenter);

    Next();
    ExpectThePackageManagersRefusal();
    // A failure changes the header of the result page but not its step title.
    EXPECT_EQ(Title(), QStringLiteral("SID_NEW_STEP_5_5"));
}

// The walk with the previous settings kept: titles in six steps, a settings page with most fields
// locked, and Back from the Backup page to the Previous page and forward again.
TEST_F(SetupWizardFlow, OlderInstallKeepingSettingsShowsTheUpgradePages)
{
    MakeOlderInstall("5.6");
    Setup_Impl& wizard = Start();
    // All ten pages are in the wizard from the start, before the user has chosen between keeping
    // the settings and new ones.
    EXPECT_EQ(Pages(), (PageList{"Welcome", "License", "Previous", "InstallSettings", "InstallSummary", "Backup",
                              "BackupProgress", "RemoveSettings", "InstallProgress", "InstallComplete"}));
    EXPECT_EQ(wizard.title(wizard.License), QStringLiteral("SID_6XUP_STEP_1_6"));
    EXPECT_EQ(wizard.title(wizard.Previous), QStringLiteral("SID_6XUP_STEP_2_6"));
    // The settings page is outside the six steps and carries the title of a new install, although
    // the pages round it are steps 2 and 3 of 6.
    EXPECT_EQ(wizard.title(wizard.InstallSettings), QStringLiteral("SID_NEW_STEP_2_5"));
    EXPECT_EQ(wizard.title(wizard.InstallSummary), QStringLiteral("SID_6XUP_STEP_3_6"));
    EXPECT_EQ(wizard.title(wizard.Backup), QStringLiteral("SID_6XUP_STEP_4_6"));
    // Two pairs of pages share a step: the backup question and its progress are step 4, removal
    // and install progress are step 5. That is how the pages come to six steps.
    EXPECT_EQ(wizard.title(wizard.BackupProgress), QStringLiteral("SID_6XUP_STEP_4_6"));
    EXPECT_EQ(wizard.title(wizard.RemoveSettings), QStringLiteral("SID_6XUP_STEP_5_6"));
    EXPECT_EQ(wizard.title(wizard.InstallProgress), QStringLiteral("SID_6XUP_STEP_5_6"));
    EXPECT_EQ(wizard.title(wizard.InstallComplete), QStringLiteral("SID_6XUP_STEP_6_6"));
    // A version before the package manager is named on the removal page.
    EXPECT_EQ(wizard.lblRemoving->text(), QStringLiteral("SID_REMOVING_PREVIOUS_INSTALLSID_PRODUCT_NAME 5.6"));
    EXPECT_EQ(wizard.lblRemoveProgress->text(), QStringLiteral("SID_GUI_INSTALL_PROGRESS"));
    EXPECT_EQ(wizard.lblBackup->text(), QStringLiteral("SID_GUI_BACKUP"));
    EXPECT_EQ(wizard.lblBackupChoice->text(), QStringLiteral("SID_BACKUP_CHOICE"));
    EXPECT_EQ(ButtonTextWrap::SourceText(wizard.rbBackupYes), QStringLiteral("SID_GUI_YES"));
    EXPECT_EQ(ButtonTextWrap::SourceText(wizard.rbBackupNo), QStringLiteral("SID_GUI_NO"));
    EXPECT_EQ(wizard.lblBackupProgress->text(), QStringLiteral("SID_GUI_BACKUP_PROGRESS"));
    EXPECT_EQ(wizard.lblBackingUp->text(), QStringLiteral("SID_BACKUP_UP"));

    AcceptLicence();
    EXPECT_EQ(Current(), QStringLiteral("Previous"));
    EXPECT_EQ(Title(), QStringLiteral("SID_6XUP_STEP_2_6"));
    EXPECT_EQ(wizard.lblPrevious->text(), QStringLiteral("SID_GUI_UPGRADE"));
    EXPECT_EQ(wizard.lblUpgradeChoice->text(), QStringLiteral("SID_UPGRADE_CHOICE"));
    // The choice's name, two spaces, then its description between the opening and closing
    // parenthesis texts, joined without spaces.
    EXPECT_EQ(ButtonTextWrap::SourceText(wizard.rbKeep),
              QStringLiteral("SID_GUI_UPGRADE_RBKEEP  SID_OPARENSID_GUI_UPGRADE_RBKEEP_DESCSID_CPAREN"));
    EXPECT_EQ(ButtonTextWrap::SourceText(wizard.rbNew),
              QStringLiteral("SID_GUI_UPGRADE_RBNEW  SID_OPARENSID_GUI_UPGRADE_RBNEW_DESCSID_CPAREN"));
    // Keeping the settings is preselected, so the Next below takes this path without a click on a
    // choice.
    EXPECT_TRUE(wizard.rbKeep->isChecked());
    Next();

    // Keeping the settings leaves only the target directory to change.
    EXPECT_EQ(Current(), QStringLiteral("InstallSettings"));
    EXPECT_EQ(Title(), QStringLiteral("SID_NEW_STEP_2_5"));
    EXPECT_FALSE(wizard.leMachineName->isEnabled());
    EXPECT_FALSE(wizard.lePortNumber->isEnabled());
    EXPECT_FALSE(wizard.cbProgramGroups->isEnabled());
    EXPECT_TRUE(wizard.leTargetDir->isEnabled());
    EXPECT_TRUE(wizard.pbBrowse->isEnabled());
    EXPECT_EQ(wizard.leTargetDir->text(), QStringLiteral("C:\\Old"));
    // The previous directory is taken although it holds files.
    ModalAnswers answers;
    Next();
    // No question at all may come up here, unlike in a new install, where the missing target
    // directory has to be confirmed.
    EXPECT_TRUE(answers.seen.empty());
    EXPECT_EQ(Current(), QStringLiteral("InstallSummary"));
    EXPECT_EQ(Title(), QStringLiteral("SID_6XUP_STEP_3_6"));
    EXPECT_EQ(wizard.mleSummary->toPlainText(), Summary("C:\\Old"));
    Next();

    EXPECT_EQ(Current(), QStringLiteral("Backup"));
    EXPECT_EQ(Title(), QStringLiteral("SID_6XUP_STEP_4_6"));
    EXPECT_TRUE(wizard.rbBackupYes->isChecked());
    // Back goes back page by page after "no backup" as well: the settings
    // page comes before the Backup page.
    Click(wizard.rbBackupNo);
    // From here the walk goes back three pages and forward again over the same ones, so each page
    // must have the same neighbour in both directions.
    Back();
    EXPECT_EQ(Current(), QStringLiteral("InstallSummary"));
    Back();
    EXPECT_EQ(Current(), QStringLiteral("InstallSettings"));
    Back();
    EXPECT_EQ(Current(), QStringLiteral("Previous"));
    Next();
    EXPECT_EQ(Current(), QStringLiteral("InstallSettings"));
    Next();
    EXPECT_EQ(Current(), QStringLiteral("InstallSummary"));
    Next();
    EXPECT_EQ(Current(), QStringLiteral("Backup"));
    // "No backup" was chosen before going back, and the install starts from this page.
    Next();
    ExpectThePackageManagersRefusal();
}

TEST_F(SetupWizardFlow, OlderInstallBackupIsTheNextStep)
{
    MakeOlderInstall("5.6");
    Start();
    AcceptLicence();
    // Three times Next: from Previous with the settings kept, from the settings and from the
    // summary. The page is then asserted, because the next click would mean something else on
    // another page.
    Next();
    Next();
    Next();
    ASSERT_EQ(Current(), QStringLiteral("Backup"));
    // The backup is preselected, so this click makes it and goes on to the install.
    Next();
    ExpectThePackageManagersRefusal();
    // The backup was made before the install was tried.
    plat::FileInfo safety;
    // The backup lies in the previous installation's own directory, and it has to be there
    // although the install after it failed.
    EXPECT_EQ(plat::Stat("C:\\Old\\safety", safety), 0);
}

// Every text of the page shown whole: a label at least as high as its
// lines at its width, a choice's text inside its button.
void ExpectTextsFit(QWidget* page)
{
    // findChildren looks through all levels below the page, so labels inside nested boxes are
    // measured too.
    for (QLabel* label : page->findChildren<QLabel*>()) {
        // Labels that are hidden, empty or not wrapped are passed over: only for a wrapped label
        // does the needed height depend on its width. One whose text breaks into three lines at
        // its present width needs the height of three, and fails with the height of two.
        if (!label->isVisibleTo(page) || label->text().isEmpty() || !label->wordWrap())
            continue;
        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
            << label->objectName().toStdString() << ": " << label->text().toStdString();
    }
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(page))
            continue;
        // Width and height are held to different measures: a button may be narrower than it would
        // like, down to its minimum, but not lower than its preferred height.
        EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->objectName().toStdString();
        EXPECT_GE(button->height(), button->sizeHint().height()) << button->objectName().toStdString();
    }
}

// The Backup page's question shown whole in each language, its answers on
// one line each.
class SetupWizardFlowLanguage : public SetupWizardFlow, public ::testing::WithParamInterface<const char*> {};

TEST_P(SetupWizardFlowLanguage, BackupQuestionIsShownWhole)
{
    // For "de" this is setup_de.loc. The file is staged before Start(), which then gets the same
    // language by -l.
    const std::string loc = std::string("setup_") + GetParam() + ".loc";
    Stage(std::string(KVQ_SAMPLE_DIST) + "/" + loc, loc);
    MakeOlderInstall("5.6");
    Start({"-l", GetParam()});
    AcceptLicence();
    Next();
    Next();
    Next();
    ASSERT_EQ(Current(), QStringLiteral("Backup"));
    // Lets the pending layout events run, so that the sizes measured next are those of the
    // finished page.
    QTest::qWait(20);
    ExpectTextsFit(wizard_->Backup);
    for (QAbstractButton* answer : {static_cast<QAbstractButton*>(wizard_->rbBackupYes),
                                    static_cast<QAbstractButton*>(wizard_->rbBackupNo)}) {
        // A line break in the button's text would mean that the answer had been wrapped.
        EXPECT_FALSE(answer->text().contains(QLatin1Char('\n'))) << answer->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupWizardFlowLanguage,
                         ::testing::Values("en", "de", "fr", "ru", "pl", "ja", "zh-cn"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // "zh-cn" becomes "zhcn".
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

// With new settings the settings page counts as a step of its own, which makes seven steps of six.
// The titles change when the warning is answered with Continue; until then the wizard stays on the
// Previous page.
TEST_F(SetupWizardFlow, OlderInstallWithNewSettingsGetsTheSevenStepTitles)
{
    MakeOlderInstall("5.6");
    Setup_Impl& wizard = Start();
    AcceptLicence();
    Click(wizard.rbNew);
    {
        // Cancel keeps the page and the run.
        ModalAnswers answers({QStringLiteral("SID_GUI_CANCEL")});
        // Each try has its own ModalAnswers in its own block, so that the boxes counted belong to
        // that try alone.
        Next();
        ASSERT_EQ(answers.Titles(), QStringList{QStringLiteral("SID_GUI_WARNING_TITLE")});
        EXPECT_EQ(answers.seen.at(0).text, QStringLiteral("SID_SETTINGS_WARNING"));
        EXPECT_EQ(Current(), QStringLiteral("Previous"));
        // Cancel in this warning takes back the step only. The install itself is not cancelled,
        // which would give 105 or 113.
        EXPECT_EQ(wizard.GetStatus(), 100);
    }
    {
        // Escape answers as Cancel does.
        ModalAnswers escape({QStringLiteral("<Escape>")});
        Next();
        // Exactly one box: after Escape the warning is not put up a second time.
        EXPECT_EQ(escape.seen.size(), 1u);
        EXPECT_EQ(Current(), QStringLiteral("Previous"));
    }
    ModalAnswers answers({QStringLiteral("SID_GUI_CONTINUE")});
    Next();
    EXPECT_EQ(answers.seen.size(), 1u);
    EXPECT_EQ(Current(), QStringLiteral("InstallSettings"));
    EXPECT_EQ(Title(), QStringLiteral("SID_56UP_STEP_3_7"));
    // The licence page is already behind, yet its title is changed too, so going back would show
    // it as step 1 of 7.
    EXPECT_EQ(wizard.title(wizard.License), QStringLiteral("SID_56UP_STEP_1_7"));
    EXPECT_EQ(wizard.title(wizard.Previous), QStringLiteral("SID_56UP_STEP_2_7"));
    EXPECT_EQ(wizard.title(wizard.InstallSummary), QStringLiteral("SID_56UP_STEP_4_7"));
    EXPECT_EQ(wizard.title(wizard.Backup), QStringLiteral("SID_56UP_STEP_5_7"));
    EXPECT_EQ(wizard.title(wizard.BackupProgress), QStringLiteral("SID_56UP_STEP_5_7"));
    EXPECT_EQ(wizard.title(wizard.RemoveSettings), QStringLiteral("SID_56UP_STEP_6_7"));
    EXPECT_EQ(wizard.title(wizard.InstallProgress), QStringLiteral("SID_56UP_STEP_6_7"));
    EXPECT_EQ(wizard.title(wizard.InstallComplete), QStringLiteral("SID_56UP_STEP_7_7"));
    // The list's type is written out because the fields are of different widget classes, from
    // which no common type could be deduced.
    for (QWidget* field : std::initializer_list<QWidget*>{wizard.leMachineName, wizard.lePortNumber,
                                                          wizard.leTargetDir, wizard.pbBrowse,
                                                          wizard.cbProgramGroups})
        EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
    EXPECT_EQ(wizard.GetPort(), 8000);
    Next();
    EXPECT_EQ(Current(), QStringLiteral("InstallSummary"));
    EXPECT_EQ(Title(), QStringLiteral("SID_56UP_STEP_4_7"));
    Next();
    EXPECT_EQ(Current(), QStringLiteral("Backup"));
    Click(wizard.rbBackupNo);
    Next();
    // New settings on an older installation: the previous one goes first.
    ExpectThePackageManagersRefusal();
    // The wait box exists by now, since the first Next from the welcome page made it; it has to be
    // hidden again when the run is over.
    EXPECT_FALSE(wizard.GetWaitBox()->isVisible());
}

// When the settings of an installation made by the package manager are kept, neither the settings
// page nor the Backup page is shown: the walk is licence, Previous, summary, install, counted in
// five steps.
TEST_F(SetupWizardFlow, PackageManagerUpgradeKeepingSettingsGoesStraightToTheSummary)
{
    MakePackageManagerInstall("6.1");
    Setup_Impl& wizard = Start();
    // 1 marks the previous installation as one made by the package manager; it is known as soon as
    // the wizard has started.
    EXPECT_EQ(wizard.GetFPMUpgrade(), 1);
    EXPECT_EQ(wizard.title(wizard.License), QStringLiteral("SID_NEW_STEP_1_5"));
    EXPECT_EQ(wizard.title(wizard.Previous), QStringLiteral("SID_UPGRADE_STEP_2_5"));
    // Not one of the versions before the package manager.
    EXPECT_EQ(wizard.lblRemoving->text(), QStringLiteral("SID_REMOVING_PREVIOUS_INSTALL"));
    AcceptLicence();
    EXPECT_EQ(Current(), QStringLiteral("Previous"));
    Next();
    EXPECT_EQ(Current(), QStringLiteral("InstallSummary"));
    EXPECT_EQ(Title(), QStringLiteral("SID_NEW_STEP_3_5"));
    // The directory was never typed or shown for editing in this walk: it comes from the
    // installation found on the machine.
    EXPECT_EQ(wizard.mleSummary->toPlainText(), Summary("C:\\KVQ"));
    EXPECT_EQ(wizard.title(wizard.InstallProgress), QStringLiteral("SID_NEW_STEP_4_5"));
    EXPECT_EQ(wizard.title(wizard.InstallComplete), QStringLiteral("SID_NEW_STEP_5_5"));
    // Back passes over the settings page just as Next did.
    Back();
    EXPECT_EQ(Current(), QStringLiteral("Previous"));
    Next();
    // The second Next leaves the summary and starts the install directly, with no Backup page
    // between.
    Next();
    ExpectThePackageManagersRefusal();
}

TEST_F(SetupWizardFlow, PackageManagerUpgradeWithNewSettingsRemovesThePreviousVersionFirst)
{
    // Two packages are installed before the start, this helper's qvxplugin and kvq-core, so the
    // check at the end can tell a removal by the list from a removal of everything.
    MakePackageManagerInstall("6.1");
    // install.ini's uninstall_packages: what every interface removes.
    ASSERT_EQ(InstallPackages({PackageDef("kvq-core", "6.1", {{"core.txt", "core"}})}), 0);
    Setup_Impl& wizard = Start();
    AcceptLicence();
    Click(wizard.rbNew);
    ModalAnswers answers({QStringLiteral("SID_GUI_CONTINUE")});
    Next();
    EXPECT_EQ(Current(), QStringLiteral("InstallSettings"));
    Next();
    EXPECT_EQ(Current(), QStringLiteral("InstallSummary"));
    Next();
    // Unlike with kept settings, the Backup page is part of this walk.
    EXPECT_EQ(Current(), QStringLiteral("Backup"));
    Click(wizard.rbBackupNo);
    Next();
    ExpectThePackageManagersRefusal();
    // The previous version went before the install was tried; what the
    // list does not name stays.
    EXPECT_EQ(InstalledPackages(), std::vector<std::string>{"qvxplugin"});
    // indexOf gives -1 for a page that is not in the wizard, so this checks that the removal page
    // is still one of its pages.
    EXPECT_EQ(wizard.indexOf(wizard.RemoveSettings) >= 0, true);
    EXPECT_FALSE(wizard.GetWaitBox()->isVisible());
}

TEST_F(SetupWizardFlow, WaitBoxIsMadeOnceWithItsTexts)
{
    Setup_Impl& wizard = Start();
    // There is no box until the welcome page is left, so code that uses it before then would get a
    // null pointer.
    EXPECT_EQ(wizard.GetWaitBox(), nullptr);
    Next();
    QVXMBox* box = wizard.GetWaitBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("SID_GUI_INSTALL_PREPARING_FOR_INSTALL_TITLE"));
    EXPECT_EQ(box->lblBody->text(), QStringLiteral("SID_GUI_INSTALL_PREPARING_FOR_INSTALL_DETAIL"));
    // The box is already hidden again when Next returns; it is kept, not destroyed.
    EXPECT_FALSE(box->isVisible());
    Back();
    EXPECT_EQ(Current(), QStringLiteral("Welcome"));
    Next();
    // The same pointer after a second pass: the box is reused, not made anew at each Next.
    EXPECT_EQ(wizard.GetWaitBox(), box);
}

// The status tells where the user gave up: 105 on the licence page, 113 on the settings page after
// the licence was accepted. Both ways end on the result page with the same header.
TEST_F(SetupWizardFlow, CancelOnTheLicenceGives105AndOnOtherPages113)
{
    Setup_Impl& wizard = Start();
    Next();
    {
        // Asked first: No keeps the page.
        ModalAnswers no({QStringLiteral("SID_GUI_NO")});
        Cancel();
        EXPECT_EQ(no.Titles(), QStringList{QStringLiteral("SID_GUI_WARNING_TITLE")});
    }
    EXPECT_EQ(Current(), QStringLiteral("License"));
    EXPECT_EQ(wizard.GetStatus(), 100);
    // One Yes for each of the two Cancel clicks below. The object stays in force while the first
    // wizard is dropped and the second is started.
    ModalAnswers yes({QStringLiteral("SID_GUI_YES"), QStringLiteral("SID_GUI_YES")});
    Cancel();
    EXPECT_EQ(wizard.GetStatus(), 105);
    EXPECT_EQ(Current(), QStringLiteral("InstallComplete"));
    EXPECT_EQ(wizard.mleInstallComplete->toPlainText(), QStringLiteral("SID_INSTALL_FAIL_AGREEMENT\n\n"));
    // A confirmed Cancel does not close the wizard; it stays open on the result page until Finish.
    EXPECT_TRUE(wizard.isVisible());
    EXPECT_FALSE(wizard.cancelButton()->isVisible());

    EXPECT_EQ(wizard.lblInstallComplete->text(), QStringLiteral("SID_GUI_INSTALL_CANCELLED_HEADER"));

    // The second half needs a fresh run. From here on the checks go through again, and the
    // reference to the first wizard is not used any more.
    Drop();
    Setup_Impl& again = Start();
    AcceptLicence();
    Cancel();
    EXPECT_EQ(again.GetStatus(), 113);
    EXPECT_EQ(again.lblInstallComplete->text(), QStringLiteral("SID_GUI_INSTALL_CANCELLED_HEADER"));
    EXPECT_EQ(Current(), QStringLiteral("InstallComplete"));
    Click(again.finishButton());
    EXPECT_FALSE(again.isVisible());
    // Finish closes the dialog as accepted even after a cancel, so the outcome has to be read from
    // GetStatus(), not from the dialog's result.
    EXPECT_EQ(again.result(), int(QDialog::Accepted));
}

// Each page titled by what it shows, in the run's language: the result page
// of a declined licence, of a cancel and of a start-up failure says the
// installation did not finish; the upgrade's Previous page is a step of five
// named after the previous installation from its first showing on.
enum class Ending { DeclinedLicence, CancelOnSettings, StartupFailure, UpgradePrevious };

// One row of the table below. Title and header are keys, not texts; the test looks them up in the
// language of its run.
struct HeaderCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    Ending ending;
    const char* title;
    const char* header;  // the result page's header; none on other pages
};

// Each test gets a pair of case and language: four cases in four languages make 16 tests.
class SetupWizardHeaders : public SetupWizardFlow,
                           public ::testing::WithParamInterface<std::tuple<HeaderCase, const char*>> {};

TEST_P(SetupWizardHeaders, TitleMatchesThePage)
{
    const HeaderCase& c = std::get<0>(GetParam());
    const std::string language = std::get<1>(GetParam());
    const std::string loc = "setup_" + language + ".loc";
    Stage(std::string(KVQ_SAMPLE_DIST) + "/" + loc, loc);
    // The expected texts are read from the same language file that the wizard is given, so no
    // translation is repeated in the test.
    const std::vector<sample::Entry> strings = sample::Entries(std::string(KVQ_SAMPLE_DIST) + "/" + loc);
    const auto text = [&](const char* key) { return QString::fromStdString(sample::Text(strings, key)); };
    if (c.ending == Ending::StartupFailure) {
        // The licence file is removed before the start, which is what makes the start-up fail. It
        // is the English one in every language of the run.
        ASSERT_EQ(plat::Remove("C:\\dist\\license_en.txt"), 0);
    }
    if (c.ending == Ending::UpgradePrevious) {
        // The macro stops the test if the helper failed; otherwise it would go on without a
        // previous installation and fail later for a misleading reason.
        ASSERT_NO_FATAL_FAILURE(MakePackageManagerInstall("6.1"));
    }
    Setup_Impl& wizard = Start({"-l", language.c_str()});
    // The answer is given as the button's text, so it has to be in the run's language as well.
    // Only the two cases that cancel use it.
    ModalAnswers yes({text("SID_GUI_YES")});
    switch (c.ending) {
    case Ending::DeclinedLicence:
        Next();
        Cancel();
        break;
    case Ending::CancelOnSettings:
        AcceptLicence();
        ASSERT_EQ(Current(), QStringLiteral("InstallSettings"));
        Cancel();
        break;
    case Ending::StartupFailure:
        // After a start-up failure the first Next leads from the welcome page to the result page
        // instead of the licence.
        Next();
        break;
    case Ending::UpgradePrevious:
        // Accepting the licence brings up the Previous page for the first time, before any choice
        // on it could have changed the title.
        AcceptLicence();
        ASSERT_EQ(Current(), QStringLiteral("Previous"));
        break;
    }
    EXPECT_EQ(Title(), text(c.title));
    // A null header marks a case that does not end on the result page; it must not reach the
    // lookup.
    if (c.header != nullptr) {
        ASSERT_EQ(Current(), QStringLiteral("InstallComplete"));
        EXPECT_EQ(wizard.lblInstallComplete->text(), text(c.header));
        // Compares the translated texts, not the keys: a language file with the same wording for
        // both would fail here.
        EXPECT_NE(wizard.lblInstallComplete->text(), text("SID_GUI_INSTALL_COMPLETE"));
    }
}

const HeaderCase kHeaderCases[] = {
    {"DeclinedLicence", Ending::DeclinedLicence, "SID_NEW_STEP_5_5", "SID_GUI_INSTALL_CANCELLED_HEADER"},
    {"CancelOnSettings", Ending::CancelOnSettings, "SID_NEW_STEP_5_5", "SID_GUI_INSTALL_CANCELLED_HEADER"},
    {"StartupFailure", Ending::StartupFailure, "SID_NEW_STEP_5_5", "SID_GUI_INSTALL_FAILED_HEADER"},
    {"UpgradePrevious", Ending::UpgradePrevious, "SID_UPGRADE_STEP_2_5", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Pages, SetupWizardHeaders,
                         ::testing::Combine(::testing::ValuesIn(kHeaderCases), ::testing::Values("en", "ja", "ru", "de")),
                         [](const ::testing::TestParamInfo<std::tuple<HeaderCase, const char*>>& info) {
                             // Gives names such as DeclinedLicence_en. The first part is made a
                             // std::string because two plain character pointers cannot be added.
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param);
                         });

}  // namespace
