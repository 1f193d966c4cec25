// The uninstall wizard's form: objects, pages, initial states, the grid of
// the uninstall choice and the wait cursor of the progress page.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "uninstaller.h"

namespace {

// Holds one newly built form per test, as gtest makes a new fixture object for each of them, so a
// button checked in one test is not checked in the next. The tests look at the form alone, without
// running an uninstall: its children by name, its pages, then states, layout and cursors. Qt needs
// its application object before this member, a widget, is constructed.
class UninstallerForm : public ::testing::Test {
protected:
    ::Uninstaller form;
};

TEST_F(UninstallerForm, HoldsEveryObjectWithItsClass)
{
    const std::pair<const char*, const char*> objects[] = {
        {"UninstallWelcome", "QWidget"}, {"frameUninstall", "QFrame"}, {"pmlUninstallLogo", "QLabel"},
        {"lblUninstall", "QLabel"}, {"lblUninstallChoice", "QLabel"}, {"bgUpgradeType", "QGroupBox"},
        {"rbComplete", "QRadioButton"}, {"rbStandard", "QRadioButton"}, {"lblStandardDesc", "QLabel"},
        {"lblCompleteDesc", "QLabel"},
        {"UninstallProgress", "QWidget"}, {"frameUninstallProgress", "QFrame"},
        {"pmlUnistallProLogo", "QLabel"}, {"lblUninstallProgress", "QLabel"}, {"lblUninstalling", "QLabel"},
        {"pbarUninstall", "QProgressBar"},
        {"UninstallComplete", "QWidget"}, {"frameUninstallComplete", "QFrame"},
        {"pmlUninstallCompleteLogo", "QLabel"}, {"lblUninstallComplete", "QLabel"},
        {"lblUninstallStatus", "QLabel"}, {"mleUninstallComplete", "QPlainTextEdit"},
    };
    // The search goes through the whole tree below the form, so a name used twice fails as much as
    // one that is gone. className() gives the object's own class, so a subclass with its own
    // Q_OBJECT would not match either.
    for (const auto& [name, className] : objects) {
        SCOPED_TRACE(name);
        auto matches = form.findChildren<QWidget*>(QString::fromLatin1(name));
        // Ends the test at the first wrong count, because matches[0] must not be read from an
        // empty list; the trace names the row.
        ASSERT_EQ(matches.size(), 1);
        EXPECT_STREQ(matches[0]->metaObject()->className(), className);
    }
}

TEST_F(UninstallerForm, WindowAndPages)
{
    EXPECT_EQ(form.objectName(), QStringLiteral("Uninstaller"));
    EXPECT_STREQ(form.metaObject()->className(), "Uninstaller");
    EXPECT_EQ(form.size(), QSize(497, 373));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("KV Quorvane Uninstall"));
    // The window is no tab stop (its form makes it one): a Tab there showed nothing.
    EXPECT_EQ(form.focusPolicy(), Qt::NoFocus);
    ASSERT_EQ(form.pageCount(), 3);
    EXPECT_EQ(form.page(0), form.UninstallWelcome);
    EXPECT_EQ(form.page(1), form.UninstallProgress);
    EXPECT_EQ(form.page(2), form.UninstallComplete);
    EXPECT_EQ(form.title(form.UninstallWelcome), QStringLiteral("Step 1 of 2"));
    EXPECT_EQ(form.title(form.UninstallProgress), QStringLiteral("Step 2 of 2"));
    // The last page has no step title, which is why the two above count to 2 although there are
    // three pages.
    EXPECT_TRUE(form.title(form.UninstallComplete).isEmpty());
    ::Uninstaller named(nullptr, "uninstall");
    EXPECT_EQ(named.objectName(), QStringLiteral("uninstall"));
}

TEST_F(UninstallerForm, InitialStates)
{
    EXPECT_TRUE(form.rbStandard->isChecked());
    EXPECT_FALSE(form.rbComplete->isChecked());
    // ClickFocus takes no Tab and StrongFocus does, so Tab enters the pair at the checked button.
    EXPECT_EQ(form.rbComplete->focusPolicy(), Qt::ClickFocus);
    EXPECT_EQ(form.rbStandard->focusPolicy(), Qt::StrongFocus);
    EXPECT_NE(form.lblStandardDesc->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(form.lblUninstalling->text(), QStringLiteral("Uninstalling  ..."));
    EXPECT_TRUE(form.mleUninstallComplete->isReadOnly());
    EXPECT_EQ(form.mleUninstallComplete->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_TRUE(form.frameUninstall->autoFillBackground());
    // The palette's window colour fills the frame through autoFillBackground, so the two are
    // checked together. The Active group is named because an inactive window could give another
    // group's colour.
    EXPECT_EQ(form.frameUninstall->palette().color(QPalette::Active, QPalette::Window), QColor(Qt::white));
    EXPECT_EQ(form.pmlUninstallLogo->pixmap().size(), QSize(75, 75));
    // Comes last, since it changes the choice that the first lines read. Checking one button must
    // clear the other.
    form.rbComplete->setChecked(true);
    EXPECT_FALSE(form.rbStandard->isChecked());
}

TEST_F(UninstallerForm, DescriptionsStartInOneColumn)
{
    auto* grid = form.bgUpgradeType->findChild<QGridLayout*>(QStringLiteral("UninstallTypeGrid"));
    ASSERT_NE(grid, nullptr);
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(form.lblStandardDesc), &row, &column, &rowSpan, &columnSpan);
    // Column and span: the standard text takes column 2, the complete text columns 2 and 3, so
    // both begin at the same edge. The row is read but not compared.
    EXPECT_EQ(std::make_pair(column, columnSpan), std::make_pair(2, 1));
    grid->getItemPosition(grid->indexOf(form.lblCompleteDesc), &row, &column, &rowSpan, &columnSpan);
    EXPECT_EQ(std::make_pair(column, columnSpan), std::make_pair(2, 2));
    EXPECT_EQ(grid->columnCount(), 5);
}

TEST_F(UninstallerForm, ProgressPageShowsTheWaitCursor)
{
    for (QWidget* w : std::initializer_list<QWidget*>{form.frameUninstallProgress, form.pmlUnistallProLogo,
                                                      form.lblUninstallProgress, form.pbarUninstall}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->cursor().shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(form.lblUninstalling->cursor().shape(), Qt::ArrowCursor);
    // A widget without a cursor of its own reports its parent's, so the arrow here means that the
    // wait cursor is not set on the whole window.
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

} // namespace
