// The install wizard's form: its objects, their classes and initial states,
// the pages with their placeholder titles, the header palette, the focus
// chain and the fixed geometry of the removal page.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "setup.h"

namespace {

// Builds the plain form, without the wizard logic behind it, and compares what it holds with fixed
// tables and values. The fixture makes a new form for each test, so a test may set a radio button,
// resize the window or change the page without affecting another. Widgets are reached by the
// form's public members or by object name through findChildren. Only the removal page test shows
// the window, since it needs a real layout; the others read properties directly.
struct FormObject {
    const char* name;
    const char* className;
};

// Every named object of the form, page by page, with its class.
const FormObject kObjects[] = {
    {"Welcome", "QWidget"}, {"frameWelcome", "QFrame"}, {"pmlWelcomeLogo", "QLabel"},
    {"lblWelcome", "QLabel"}, {"lblAction", "QLabel"},
    {"License", "QWidget"}, {"frameLicense", "QFrame"}, {"pmlLicenseLogo", "QLabel"},
    {"lblLicense", "QLabel"}, {"mleLicense", "QPlainTextEdit"}, {"bgLicenseYesNo", "QGroupBox"},
    {"lblAccept", "QLabel"}, {"rbLicenseYes", "QRadioButton"}, {"rbLicenseNo", "QRadioButton"},
    {"Previous", "QWidget"}, {"framePrevious", "QFrame"}, {"pmlPreviousLogo", "QLabel"},
    {"lblPrevious", "QLabel"}, {"lblUpgradeChoice", "QLabel"}, {"bgUpgradeType", "QGroupBox"},
    {"rbKeep", "QRadioButton"}, {"rbNew", "QRadioButton"},
    {"InstallSettings", "QWidget"}, {"frameInstallSettings", "QFrame"}, {"pmlInstallSettings", "QLabel"},
    {"lblSettings", "QLabel"}, {"leTargetDir", "QLineEdit"}, {"lePortNumber", "QLineEdit"},
    {"lblPortNumber", "QLabel"}, {"leMachineName", "QLineEdit"}, {"lblTargetDir", "QLabel"},
    {"pbBrowse", "QPushButton"}, {"lblProgramGroup", "QLabel"}, {"cbProgramGroups", "QComboBox"},
    {"lblMachineName", "QLabel"},
    {"InstallSummary", "QWidget"}, {"frameSummary", "QFrame"}, {"pmlSummaryLogo", "QLabel"},
    {"lblSummary", "QLabel"}, {"mleSummary", "QPlainTextEdit"}, {"lblSatisfied", "QLabel"},
    {"Backup", "QWidget"}, {"frameBackup", "QFrame"}, {"pmlBackupLogo", "QLabel"}, {"lblBackup", "QLabel"},
    {"bgBackupYesNo", "QGroupBox"}, {"lblBackupChoice", "QLabel"}, {"rbBackupYes", "QRadioButton"},
    {"rbBackupNo", "QRadioButton"},
    {"BackupProgress", "QWidget"}, {"frameBackupProgress", "QFrame"}, {"pmlBackupProLogo", "QLabel"},
    {"lblBackupProgress", "QLabel"}, {"lblBackingUp", "QLabel"}, {"pbarBackup", "QProgressBar"},
    {"RemoveSettings", "QWidget"}, {"Layout34_2", "QWidget"}, {"frameRemoveSettings", "QFrame"},
    {"pmlRemoveProLogo", "QLabel"}, {"lblRemoveProgress", "QLabel"}, {"lblRemoving", "QLabel"},
    {"pbarRemove", "QProgressBar"},
    {"InstallProgress", "QWidget"}, {"frameInstallationProgress", "QFrame"},
    {"pmlInstallationProLogo", "QLabel"}, {"lblInstallationProgress", "QLabel"},
    {"lblInstalling", "QLabel"}, {"pbarInstall", "QProgressBar"},
    {"InstallComplete", "QWidget"}, {"frameInstallComplete", "QFrame"}, {"pmlInstallCompleteLogo", "QLabel"},
    {"lblInstallComplete", "QLabel"}, {"lblInstallationStatus", "QLabel"},
    {"mleInstallComplete", "QPlainTextEdit"}, {"pbReadMe", "QPushButton"},
};

// The leading :: is needed: inside a test class the bare name Setup finds the member function that
// GoogleTest's Test declares to catch a misspelt SetUp, and not the form's class.
class SetupForm : public ::testing::Test {
protected:
    ::Setup form;
};

TEST_F(SetupForm, HoldsEveryObjectWithItsClass)
{
    for (const FormObject& o : kObjects) {
        SCOPED_TRACE(o.name);
        auto matches = form.findChildren<QWidget*>(QString::fromLatin1(o.name));
        // Exactly one match rules out a missing object and a duplicate name alike. The ASSERT also
        // guards matches[0] below.
        ASSERT_EQ(matches.size(), 1);
        // Compares the exact class: a QLabel is also a QFrame, so a cast would accept a label
        // where a frame is listed.
        EXPECT_STREQ(matches[0]->metaObject()->className(), o.className);
    }
}

TEST_F(SetupForm, WindowSettings)
{
    EXPECT_EQ(form.objectName(), QStringLiteral("Setup"));
    EXPECT_EQ(form.size(), QSize(508, 374));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KV Quorvane Setup"));
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
    // The window is no tab stop (its form makes it one): a Tab there showed nothing.
    EXPECT_EQ(form.focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(form.windowIcon().isNull());
    // value(0) yields an invalid QSize for an empty list, so an icon without sizes fails here
    // instead of reading past the end.
    EXPECT_EQ(form.windowIcon().availableSizes().value(0), QSize(16, 16));
    EXPECT_STREQ(form.metaObject()->className(), "Setup");

    ::Setup named(nullptr, "setup");
    EXPECT_EQ(named.objectName(), QStringLiteral("setup"));
}

TEST_F(SetupForm, PagesInOrderWithTheirPlaceholderTitles)
{
    // The row index is the page index. The step numbers do not rise with it: the two Step 4 pages
    // stand at indexes 3 and 4, the Step 3 pages after them at 5 to 7.
    const std::pair<QWidget*, const char*> pages[] = {
        {form.Welcome, ""}, {form.License, "Step 1 of x"}, {form.Previous, "Step 2 of x"},
        {form.InstallSettings, "Step 4 of x"}, {form.InstallSummary, "Step 4 of x"},
        {form.Backup, "Step 3 of x"}, {form.BackupProgress, "Step 3 of x"},
        {form.RemoveSettings, "Step 3 of x"}, {form.InstallProgress, "Step 5 of x"},
        {form.InstallComplete, ""},
    };
    ASSERT_EQ(form.pageCount(), 10);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(form.page(i), pages[i].first);
        EXPECT_EQ(form.title(pages[i].first), QString::fromLatin1(pages[i].second));
    }
    EXPECT_EQ(form.currentPage(), form.Welcome);
}

TEST_F(SetupForm, InitialStates)
{
    EXPECT_TRUE(form.rbLicenseNo->isChecked());
    EXPECT_FALSE(form.rbLicenseYes->isChecked());
    EXPECT_TRUE(form.rbKeep->isChecked());
    EXPECT_FALSE(form.rbNew->isChecked());
    EXPECT_TRUE(form.rbBackupYes->isChecked());
    EXPECT_FALSE(form.rbBackupNo->isChecked());
    EXPECT_TRUE(form.mleInstallComplete->isReadOnly());
    EXPECT_EQ(form.mleInstallComplete->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_FALSE(form.mleSummary->isReadOnly());
    EXPECT_FALSE(form.mleLicense->isReadOnly());
    EXPECT_EQ(form.cbProgramGroups->count(), 0);
    EXPECT_FALSE(form.cbProgramGroups->isEditable());
    EXPECT_EQ(form.cbProgramGroups->insertPolicy(), QComboBox::InsertAtTop);
    EXPECT_FALSE(form.cbProgramGroups->duplicatesEnabled());
    for (QGroupBox* group : {form.bgLicenseYesNo, form.bgUpgradeType, form.bgBackupYesNo}) {
        EXPECT_TRUE(group->isFlat());
        EXPECT_TRUE(group->title().isEmpty());
    }
    // Choosing one answer of a group clears the other.
    form.rbLicenseYes->setChecked(true);
    // This relies on radio buttons under one parent excluding each other; moved to different
    // parents, the two answers would need a shared button group.
    EXPECT_FALSE(form.rbLicenseNo->isChecked());
    // This is the form's own placeholder text; a started wizard replaces it, as the start-up
    // failure tests check.
    EXPECT_EQ(form.lblAction->text(), QStringLiteral("KV Quorvane 6.5 will be installed on your computer."));
    // The ampersand is part of the stored text: it marks N as the shortcut key and is not drawn.
    EXPECT_EQ(form.rbNew->text(), QStringLiteral("&New installation (Remove previos version and its data)"));
    EXPECT_TRUE(form.pmlInstallSettings->text().isEmpty());
    EXPECT_EQ(form.lblSettings->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(form.pbarInstall->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(form.frameInstallationProgress->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SetupForm, FocusPolicies)
{
    // Tab reaches both answers of the licence; labels are no Tab stops.
    for (QWidget* w : std::initializer_list<QWidget*>{
             form.rbLicenseYes, form.mleLicense, form.rbLicenseNo, form.rbKeep, form.leTargetDir,
             form.cbProgramGroups, form.pbBrowse, form.pbarBackup, form.pbarRemove, form.pbarInstall,
             form.mleInstallComplete, form.pbReadMe}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{form.Welcome, form.frameWelcome, form.pmlWelcomeLogo,
                                                      form.bgLicenseYesNo, form.lblAction, form.lblAccept,
                                                      form.lblWelcome}) {
        SCOPED_TRACE(w->objectName().toStdString());
        // Rules out StrongFocus only, so a widget that takes no focus and one that takes it by
        // click alone both pass.
        EXPECT_NE(w->focusPolicy(), Qt::StrongFocus);
    }
}

// Collects the widgets of the page headers, ten frames and eleven named labels, and holds each
// against the same twelve palette entries: 21 times 12 gives 252 colour checks.
TEST_F(SetupForm, HeaderPalette)
{
    std::vector<QWidget*> painted;
    // Labels and text boxes are QFrames too, so the name pattern has to pick out the header
    // frames.
    for (QFrame* frame : form.findChildren<QFrame*>(QRegularExpression(QStringLiteral("^frame")))) {
        painted.push_back(frame);
        // Without this flag a child widget does not fill its own background, and the page's colour
        // would show through the header.
        EXPECT_TRUE(frame->autoFillBackground()) << frame->objectName().toStdString();
        EXPECT_EQ(frame->frameShape(), QFrame::Box);
        EXPECT_EQ(frame->frameShadow(), QFrame::Sunken);
    }
    EXPECT_EQ(painted.size(), 10u);
    // A name that is not found adds a null pointer, which the ASSERT_NE in the checking loop
    // catches before it is used.
    for (const char* title : {"lblWelcome", "lblLicense", "lblPrevious", "lblSettings", "lblSummary", "lblBackup",
                              "lblBackupProgress", "lblRemoveProgress", "lblInstallationProgress",
                              "lblInstallComplete", "pmlInstallSettings"})
        painted.push_back(form.findChild<QWidget*>(QString::fromLatin1(title)));

    struct RoleColour {
        QPalette::ColorGroup group;
        QPalette::ColorRole role;
        QColor colour;
    };
    // A sample of roles over the three colour groups. Midlight appears twice with different
    // values, (233, 231, 227) active and (243, 239, 230) inactive, so one colour set for all
    // groups would not pass.
    const RoleColour expected[] = {
        {QPalette::Active, QPalette::Window, Qt::white},
        {QPalette::Inactive, QPalette::Base, Qt::white},
        {QPalette::Disabled, QPalette::WindowText, QColor(128, 128, 128)},
        {QPalette::Active, QPalette::Button, QColor(212, 208, 200)},
        {QPalette::Active, QPalette::Midlight, QColor(233, 231, 227)},
        {QPalette::Inactive, QPalette::Midlight, QColor(243, 239, 230)},
        {QPalette::Active, QPalette::Dark, QColor(106, 104, 100)},
        {QPalette::Disabled, QPalette::Mid, QColor(141, 138, 133)},
        {QPalette::Disabled, QPalette::ButtonText, QColor(128, 128, 128)},
        {QPalette::Active, QPalette::Shadow, Qt::black},
        {QPalette::Active, QPalette::Highlight, QColor(10, 36, 106)},
        {QPalette::Disabled, QPalette::HighlightedText, Qt::white},
    };
    for (QWidget* w : painted) {
        ASSERT_NE(w, nullptr);
        for (const RoleColour& rc : expected) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_EQ(w->palette().color(rc.group, rc.role), rc.colour) << rc.group << " " << rc.role;
        }
    }
    // The page itself keeps the wizard's colours.
    EXPECT_EQ(form.Welcome->palette().color(QPalette::Active, QPalette::Window),
              form.palette().color(QPalette::Active, QPalette::Window));
}

TEST_F(SetupForm, LogosAreTheScaledPageLogo)
{
    for (QLabel* logo : form.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^pml")))) {
        SCOPED_TRACE(logo->objectName().toStdString());
        EXPECT_TRUE(logo->hasScaledContents());
        // pixmap() returns the stored picture and not the one stretched to the label, so this size
        // does not depend on the layout.
        EXPECT_EQ(logo->pixmap().size(), QSize(75, 75));
    }
}

TEST_F(SetupForm, FocusChainFollowsTheTabOrder)
{
    // Widgets left out, such as rbBackupNo and cbProgramGroups, must not stand between two listed
    // neighbours.
    const QWidget* chain[] = {form.mleLicense, form.rbLicenseYes, form.rbLicenseNo, form.rbKeep,
                              form.rbNew, form.rbBackupYes, form.leTargetDir, form.leMachineName,
                              form.pbBrowse, form.lePortNumber, form.pbReadMe};
    // Checks neighbouring pairs, ten for the eleven entries; the bound on i + 1 keeps the last
    // access inside the array.
    for (size_t i = 0; i + 1 < std::size(chain); ++i) {
        SCOPED_TRACE(chain[i]->objectName().toStdString());
        // A text box's own parts (viewport, scroll bars) follow it first.
        const QWidget* next = chain[i]->nextInFocusChain();
        // The focus chain is a ring and a widget is not its own ancestor, so the loop ends at the
        // latest when it comes back to chain[i].
        while (chain[i]->isAncestorOf(next))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, chain[i + 1]);
    }
}

// The removal page's one child holds its column and follows the page's
// size as every page does (at a fixed 502 px it was cut off at the right).
TEST_F(SetupForm, RemovalPageFollowsTheWizardsSize)
{
    QWidget* column = form.RemoveSettings->findChild<QWidget*>(QStringLiteral("Layout34_2"));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->parentWidget(), form.RemoveSettings);
    EXPECT_EQ(form.frameRemoveSettings->parentWidget(), column);
    EXPECT_EQ(form.pbarRemove->parentWidget(), column);
    // A hidden window's layouts are not brought up to date, so the geometry below means something
    // only once the form is shown.
    form.show();
    // One size above the form's initial 508 by 374 and one below it, so the column has to grow and
    // to shrink.
    for (const QSize size : {QSize(800, 600), QSize(497, 373)}) {
        form.resize(size);
        form.showPage(form.RemoveSettings);
        // Layout requests are posted events; they must be delivered before the geometry is read.
        QCoreApplication::processEvents();
        // geometry() is relative to the page and rect() starts at 0, 0, so equality means that the
        // column fills the page without a margin.
        EXPECT_EQ(column->geometry(), form.RemoveSettings->rect());
        // QRect::right() is the last pixel inside, x + width - 1: in a column 480 wide the frame
        // may end at 479 at most.
        EXPECT_LE(form.frameRemoveSettings->geometry().right(), column->width() - 1);
    }
}

} // namespace
