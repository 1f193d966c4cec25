// The pages the install wizard fills from files and dialogs: the licence and
// README texts (decoded whole), the German run, the directory chooser and
// the result page's texts.
#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "multipurposedisplay_impl.h"
#include "setupmachine.h"
#include "targetdirectorydialog.h"
#include "textreflow.h"

namespace {

// Drives the wizard through the fixture's helpers and compares what its pages, README viewer and
// directory chooser show with known files and strings. Files are staged or removed before Start(),
// and the widgets are then read directly from the wizard it returns. Runs without a language
// argument expect string ids such as SID_GUI_OK, so they check which string a widget takes; the
// German run looks its expected texts up in the sample's own string file. Dialogs that block are
// answered by timers queued before the click that opens them.
class SetupPages : public SetupMachine {};

TEST_F(SetupPages, LicenceIsDecodedWholeAcrossItsReads)
{
    // "ä" straddles the first 2048-byte read; a line far longer than one read.
    const std::string licence = std::string(2047, 'a') + "\xC3\xA4" + std::string(3000, 'b') + "\nEnde \xE2\x82\xAC\n";
    // The two bytes of "ä" are the 2048th and 2049th of the file, so one read ends in C3 and the
    // next begins with A4. Decoding each read by itself would give replacement characters instead
    // of the letter. The b's run on past byte 4096, where a second read of that size ends.
    PutDist("license_en.txt", licence);
    Setup_Impl& wizard = Start();
    EXPECT_EQ(wizard.mleLicense->toPlainText(), ReflowParagraphs(QString::fromUtf8(licence.c_str())));
    // The line break after the b's has become a space, while the one that ends the text is kept.
    EXPECT_TRUE(wizard.mleLicense->toPlainText().endsWith(QString::fromUtf8("bbb Ende \xE2\x82\xAC\n")));
    // A cursor left at the end of the text could open the page scrolled to the licence's last
    // lines.
    EXPECT_EQ(wizard.mleLicense->textCursor().position(), 0);
}

TEST_F(SetupPages, GermanRunShowsGermanTitlesAndLicence)
{
    for (const char* name : {"setup_de.loc", "license_de.txt", "readme_de.txt"})
        Stage(std::string(KVQ_SAMPLE_DIST) + "/" + name, name);
    const auto german = sample::Entries(std::string(KVQ_SAMPLE_DIST) + "/setup_de.loc");
    // Expected texts come from the staged string file by key, so a reworded translation does not
    // break the test; a widget filled from the wrong key does.
    const auto text = [&](const char* key) { return QString::fromStdString(sample::Text(german, key)); };
    Setup_Impl& wizard = Start({"-l", "de"});
    // A start that ended in another status would make the text checks below meaningless, so the
    // test stops here.
    ASSERT_EQ(wizard.GetStatus(), 100);
    EXPECT_EQ(wizard.windowTitle(), text("SID_PROGRAM_SETUP"));
    EXPECT_EQ(wizard.lblWelcome->text(), text("SID_WELCOME"));
    EXPECT_EQ(wizard.nextButton()->text(), text("SID_GUI_NEXT"));
    Next();
    EXPECT_EQ(wizard.titleLabel()->text(), text("SID_NEW_STEP_1_5"));
    // Each paragraph one line, for the viewer to wrap once.
    const std::string licence = sample::ReadText(std::string(KVQ_SAMPLE_DIST) + "/license_de.txt");
    EXPECT_EQ(wizard.mleLicense->toPlainText(), ReflowParagraphs(QString::fromStdString(licence)));
    // This literal does not pass through ReflowParagraphs, so it can catch a mistake that both
    // sides of the comparison above would share.
    EXPECT_TRUE(wizard.mleLicense->toPlainText().contains(
        QString::fromUtf8("sorgf\xC3\xA4ltig, bevor Sie die Software installieren. Indem")));
    EXPECT_TRUE(wizard.mleLicense->toPlainText().contains(QStringLiteral("LIZENZVEREINBARUNG")));
    // The later pages' titles can be read from the page itself, without walking there.
    EXPECT_EQ(wizard.title(wizard.InstallSettings), text("SID_NEW_STEP_2_5"));
    EXPECT_EQ(wizard.title(wizard.InstallSummary), text("SID_NEW_STEP_3_5"));
    EXPECT_EQ(wizard.title(wizard.InstallProgress), text("SID_NEW_STEP_4_5"));
    EXPECT_EQ(wizard.title(wizard.InstallComplete), text("SID_NEW_STEP_5_5"));
    Click(wizard.rbLicenseYes);
    Next();
    EXPECT_EQ(wizard.titleLabel()->text(), text("SID_NEW_STEP_2_5"));
    EXPECT_EQ(wizard.lblMachineName->text(), text("SID_COMPUTER_NAME"));
}

// The licence's answers keep their one line, access key included, in the
// languages whose keys are bracketed after the word.
class SetupPagesLanguage : public SetupPages, public ::testing::WithParamInterface<const char*> {};

TEST_P(SetupPagesLanguage, LicenceAnswersKeepTheirLine)
{
    const std::string loc = std::string("setup_") + GetParam() + ".loc";
    Stage(std::string(KVQ_SAMPLE_DIST) + "/" + loc, loc);
    Setup_Impl& wizard = Start({"-l", GetParam()});
    ASSERT_EQ(wizard.GetStatus(), 100);
    Next();
    // The answers are read only once the window is up and pending events have had 20 ms to run, so
    // that a line break put in during layout would be seen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    QTest::qWait(20);
    for (QAbstractButton* answer : {static_cast<QAbstractButton*>(wizard.rbLicenseYes),
                                    static_cast<QAbstractButton*>(wizard.rbLicenseNo)}) {
        EXPECT_FALSE(answer->text().contains(QLatin1Char('\n'))) << answer->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupPagesLanguage, ::testing::Values("ja", "zh-cn", "zh-tw", "de", "ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Test names may not contain a hyphen, so "zh-cn" becomes "zhcn" and
                             // "zh-tw" becomes "zhtw".
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

TEST_F(SetupPages, ReadmeViewerShowsTheFile)
{
    Setup_Impl& wizard = Start();
    // The summary names the README of the run's language.
    wizard.FillInstallSummary();
    wizard.LoadReadMe();
    MultiPurposeDisplay_Impl* viewer = wizard.GetReadmeDialog();
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("SID_GUI_INSTALL_README"));
    EXPECT_EQ(viewer->pbOk->text(), QStringLiteral("SID_GUI_OK"));
    EXPECT_EQ(viewer->mleMultiPurpose->toPlainText(), QStringLiteral("The README.\n"));
    EXPECT_TRUE(viewer->isModal());
    // Its paragraphs wrap at the viewer's width (they were wrapped twice,
    // or the viewer was wider than the wizard, before).
    EXPECT_EQ(viewer->mleMultiPurpose->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // The button on the result page opens it; OK closes it.
    wizard.showPage(wizard.InstallComplete);
    // The click on pbReadMe returns only after the modal viewer has closed, so the checks and the
    // OK click are queued first and run in the viewer's own event loop. Queued after the click,
    // they would never be reached.
    QTimer::singleShot(0, viewer, [viewer, &wizard] {
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_LE(viewer->frameGeometry().width(), wizard.frameGeometry().width());
        // A child of a hidden dialog counts as not visible, so these three checks mean something
        // only while the viewer is open.
        EXPECT_FALSE(viewer->pbCancel->isVisible());
        EXPECT_FALSE(viewer->lblPreBox->isVisible());
        EXPECT_FALSE(viewer->lblPostBox->isVisible());
        QTest::mouseClick(viewer->pbOk, Qt::LeftButton);
    });
    Click(wizard.pbReadMe);
    EXPECT_FALSE(viewer->isVisible());
    // Accepted shows that the viewer was closed through OK and not merely hidden.
    EXPECT_EQ(viewer->result(), int(QDialog::Accepted));
}

TEST_F(SetupPages, MissingReadmeIsLoggedAndSaidInTheViewer)
{
    // If the file stayed in place, the viewer would show its text and the checks below would fail
    // for the wrong reason.
    ASSERT_EQ(plat::Remove("C:\\dist\\readme_en.txt"), 0);
    Setup_Impl& wizard = Start();
    wizard.FillInstallSummary();
    wizard.LoadReadMe();
    EXPECT_EQ(wizard.GetReadmeDialog()->mleMultiPurpose->toPlainText(),
              QStringLiteral("SID_GUI_INSTALL_ERROR_OPEN_README"));
    // The line break after the path makes the match cover the whole path, not just its beginning.
    EXPECT_NE(Log().find(std::string("Unable to open README file: ") + wizard.GetReadmePath() + "\n"),
              std::string::npos);
}

TEST_F(SetupPages, ChooserIsLocalisedAndReturnsTheAcceptedDirectory)
{
    ASSERT_EQ(plat::MakeDir("C:\\Target"), 0);
    ASSERT_EQ(plat::MakeDir("C:\\Target\\Inner"), 0);
    Setup_Impl& wizard = Start();
    TargetDirectoryDialog* chooser = wizard.GetDirectoryChooser();
    // The caption is the field's name without its colon.
    EXPECT_EQ(chooser->windowTitle(), QStringLiteral("SID_INSTALL_DIR"));
    EXPECT_EQ(chooser->LabelText(TargetDirectoryDialog::LookIn), QStringLiteral("SID_LOOK_IN"));
    EXPECT_EQ(chooser->LabelText(TargetDirectoryDialog::DirectoryName), QStringLiteral("SID_DIRECTORY_NAME"));
    EXPECT_EQ(chooser->LabelText(TargetDirectoryDialog::FileType), QStringLiteral("SID_FILE_TYPE"));
    // These are the object names Qt's own file dialog gives its buttons; a native system dialog
    // would have no such children to find.
    const std::pair<const char*, const char*> tips[] = {{"toParentButton", "SID_TT_DIR_UP"},
                                                        {"backButton", "SID_TT_BACK"},
                                                        {"newFolderButton", "SID_TT_NEWFOLDER"},
                                                        {"listModeButton", "SID_TT_LISTVIEW"},
                                                        {"detailModeButton", "SID_TT_DETAILVIEW"}};
    for (const auto& tip : tips) {
        auto* button = chooser->findChild<QToolButton*>(QString::fromLatin1(tip.first));
        ASSERT_NE(button, nullptr) << tip.first;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(tip.second)) << tip.first;
    }
    // The two view buttons have their tips but cannot be used, so the view mode stays as it is.
    EXPECT_FALSE(chooser->findChild<QToolButton*>(QStringLiteral("listModeButton"))->isEnabled());
    EXPECT_FALSE(chooser->findChild<QToolButton*>(QStringLiteral("detailModeButton"))->isEnabled());
    QDialogButtonBox* box = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->button(QDialogButtonBox::Open)->text(), QStringLiteral("SID_GUI_OPEN"));
    EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("SID_GUI_CANCEL"));
    EXPECT_NE(chooser->fileListBox, nullptr);

    AcceptLicence();
    wizard.leTargetDir->setText(QStringLiteral("C:\\Target"));
    // Cancel leaves the field alone.
    QString opened;
    // The directory is read before Cancel is pressed, to show that the chooser opens at the one in
    // the field. The captured locals outlive the timer because it fires while Click below is still
    // waiting.
    QTimer::singleShot(0, chooser, [&] {
        opened = chooser->Directory();
        QTest::mouseClick(box->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    Click(wizard.pbBrowse);
    EXPECT_EQ(opened, QStringLiteral("C:\\Target"));
    EXPECT_EQ(wizard.leTargetDir->text(), QStringLiteral("C:\\Target"));
    // Open takes the directory named, in the Windows form.
    QTimer::singleShot(0, chooser, [&] {
        // "Inner" is a relative name, resolved against C:\Target, where the chooser opens again.
        // The field must then read C:\Target\Inner, with backslashes although Qt's own paths use
        // forward slashes.
        QTest::keyClicks(chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")), QStringLiteral("Inner"));
        QTest::mouseClick(box->button(QDialogButtonBox::Open), Qt::LeftButton);
    });
    Click(wizard.pbBrowse);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(wizard.leTargetDir->text(), QStringLiteral("C:\\Target\\Inner"));
}

TEST_F(SetupPages, ResultPageOfASuccessNamesTheStartAddress)
{
    Setup_Impl& wizard = Start();
    // The page is filled directly, with no install run before it, so the status left by Start()
    // alone leads to the success text.
    wizard.ShowResults();
    EXPECT_EQ(wizard.mleInstallComplete->toPlainText(),
              QStringLiteral("SID_INSTALL_SUCCESS\n\nSID_GUI_INSTALL_WHERETOSTART\n\n\t") + QString::fromUtf8(wizard.GetUrl()));
    // A font sized in pixels would report -1 here.
    EXPECT_EQ(wizard.mleInstallComplete->font().pointSize(), 9);
}

}  // namespace
