// The wizard base: steps by page order over appropriate pages, per-page
// button states, titles and the removable Cancel connection.
#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include "wizardbase.h"

namespace {

// Four empty pages, p0 to p3, in a wizard that SetUp does not show. Until a window is shown,
// isVisible is false for all its children, so the button checks below ask isHidden, which tells
// whether a button was itself hidden.
class FourPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int i = 0; i < 4; ++i) {
            pages[i] = new QWidget;
            pages[i]->setObjectName(QStringLiteral("p%1").arg(i));
            wizard.addPage(pages[i], QStringLiteral("Title %1").arg(i));
        }
    }
    WizardBase wizard{nullptr, "w", false, Qt::WindowFlags()};
    QWidget* pages[4] = {};
};

TEST_F(FourPages, StartsOnTheFirstPageWithItsTitle)
{
    EXPECT_EQ(wizard.objectName(), QStringLiteral("w"));
    EXPECT_EQ(wizard.currentPage(), pages[0]);
    EXPECT_EQ(wizard.titleLabel()->text(), QStringLiteral("Title 0"));
    EXPECT_FALSE(wizard.backButton()->isEnabled());
    EXPECT_TRUE(wizard.nextButton()->isEnabled());
    EXPECT_EQ(wizard.pageCount(), 4);
    EXPECT_EQ(wizard.indexOf(pages[2]), 2);
    EXPECT_EQ(pages[2]->parentWidget()->parentWidget(), &wizard);
}

TEST_F(FourPages, NextAndBackSkipPagesThatAreNotAppropriate)
{
    wizard.setAppropriate(pages[1], false);
    QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.currentPage(), pages[2]);
    // Back goes by page order, not by the pages visited.
    wizard.setAppropriate(pages[1], true);
    QTest::mouseClick(wizard.backButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.currentPage(), pages[1]);
}

TEST_F(FourPages, ButtonsFollowThePageAndWhatLiesEitherWay)
{
    wizard.showPage(pages[3]);
    EXPECT_TRUE(wizard.backButton()->isEnabled());
    EXPECT_FALSE(wizard.nextButton()->isEnabled());
    EXPECT_TRUE(wizard.finishButton()->isHidden());

    // Page 3 is on show, so both settings must reach the buttons at once, with no new showPage.
    // Finish takes the place of Next, and Back goes off although pages 0 to 2 lie before it.
    wizard.setFinishEnabled(pages[3], true);
    wizard.setBackEnabled(pages[3], false);
    EXPECT_FALSE(wizard.finishButton()->isHidden());
    EXPECT_TRUE(wizard.nextButton()->isHidden());
    EXPECT_FALSE(wizard.backButton()->isEnabled());

    // Made while page 3 is shown, the setting is kept for page 1, where it turns Next off although
    // page 2 follows. Finish is hidden again there because it was enabled for page 3 alone.
    wizard.setNextEnabled(pages[1], false);
    wizard.showPage(pages[1]);
    EXPECT_FALSE(wizard.nextButton()->isEnabled());
    EXPECT_TRUE(wizard.finishButton()->isHidden());
    wizard.setNextEnabled(pages[1], true);
    EXPECT_TRUE(wizard.nextButton()->isEnabled());
}

TEST_F(FourPages, TitlesChangeAndAreAnnounced)
{
    // The spy stands before setTitle and next(), so a count of 1 also shows that renaming a page
    // that is not on show sends no signal.
    QSignalSpy selected(&wizard, &WizardBase::selected);
    wizard.setTitle(pages[1], QStringLiteral("Step 1 of 5"));
    wizard.next();
    EXPECT_EQ(wizard.titleLabel()->text(), QStringLiteral("Step 1 of 5"));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toString(), QStringLiteral("Step 1 of 5"));
    wizard.setTitle(pages[1], QStringLiteral("Step 1 of 6"));
    EXPECT_EQ(wizard.titleLabel()->text(), QStringLiteral("Step 1 of 6"));
}

TEST_F(FourPages, RemovingTheCurrentPageShowsTheNextAppropriateOne)
{
    wizard.showPage(pages[1]);
    // Page 2 is left out so that the removal has to pass over it: from 1 the wizard goes to 3.
    wizard.setAppropriate(pages[2], false);
    wizard.removePage(pages[1]);
    EXPECT_EQ(wizard.pageCount(), 3);
    EXPECT_EQ(wizard.currentPage(), pages[3]);
    EXPECT_EQ(wizard.indexOf(pages[1]), -1);
    // removePage hides the page but does not delete it, so the pointer can still be used here.
    EXPECT_TRUE(pages[1]->isHidden());
    // Nothing follows page 3 and page 2 is still not appropriate, so the wizard falls back to page
    // 0. back() then finds no earlier page and stays.
    wizard.removePage(pages[3]);
    EXPECT_EQ(wizard.currentPage(), pages[0]);
    wizard.back();
    EXPECT_EQ(wizard.currentPage(), pages[0]);
}

TEST_F(FourPages, CancelRejectsUntilItsConnectionIsRemoved)
{
    QSignalSpy rejected(&wizard, &QDialog::rejected);
    wizard.show();
    QTest::mouseClick(wizard.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(rejected.count(), 1);

    wizard.show();
    // A disconnect by signal and slot strings finds only a connection that was also made by
    // strings, and returns false when there is none. The expectation therefore ties the wizard to
    // that form of connect for its Cancel button.
    EXPECT_TRUE(QObject::disconnect(wizard.cancelButton(), SIGNAL(clicked()), &wizard, SLOT(reject())));
    QTest::mouseClick(wizard.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_TRUE(wizard.isVisible());
}

// Rows as the forms have them: the header's logo, then its text between two
// growing spacers; a page's text after a fixed indent, a growing spacer
// after it. A text takes its row's room before it wraps.
TEST(WizardBaseTexts, TakeTheirRowBeforeTheyWrap)
{
    WizardBase wizard(nullptr, nullptr, false, Qt::WindowFlags());
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* frame = new QFrame(page);
    column->addWidget(frame);
    auto* header = new QHBoxLayout(frame);
    auto* logo = new QLabel(frame);
    QPixmap picture(60, 60);
    picture.fill(Qt::blue);
    logo->setPixmap(picture);
    auto* title = new QLabel(QStringLiteral("Installation abgeschlossen"), frame);
    header->addWidget(logo);
    header->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    header->addWidget(title);
    header->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto* action = new QLabel(QStringLiteral("Dieser Assistent installiert KV Quorvane auf Ihrem Computer."), page);
    auto* row = new QHBoxLayout;
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row->addWidget(action);
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(row);
    wizard.addPage(page, QStringLiteral("Finished"));
    wizard.resize(497, 373);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    for (QLabel* text : {title, action}) {
        // Neither label was told to wrap and QLabel does not by default, so this shows that the
        // wizard turned it on; without it the checks below would not test wrapping.
        ASSERT_TRUE(text->wordWrap());
        EXPECT_GE(text->width(), text->fontMetrics().horizontalAdvance(text->text()))
            << text->width() << " in " << page->width() << ": " << text->text().toStdString();
        // Less than two line spacings means one line: with a spacing of 16, a height of 17 passes
        // and 32, two wrapped lines, fails.
        EXPECT_LT(text->heightForWidth(text->width()), 2 * text->fontMetrics().lineSpacing());
    }
}

class Overriding : public WizardBase {
public:
    Overriding() : WizardBase(nullptr, nullptr, false, Qt::WindowFlags()) {}
    int nexts = 0;
    void next() override { ++nexts; }
};

TEST(WizardBaseOverride, TheNextButtonCallsTheOverride)
{
    Overriding wizard;
    QWidget a, b;
    wizard.addPage(&a, QString());
    wizard.addPage(&b, QString());
    QTest::mouseClick(wizard.nextButton(), Qt::LeftButton);
    EXPECT_EQ(wizard.nexts, 1);
    EXPECT_EQ(wizard.currentPage(), &a);
    // The pages are local objects that are destroyed before the wizard; taken out here, they are
    // no longer listed in it when they go.
    wizard.removePage(&a);
    wizard.removePage(&b);
}

// Where the focus goes: on a choice, to its checked answer; from a button
// that is turned off or hidden while it has the focus, to the page's first
// control, never to Cancel.
class FocusedWizard : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* choice = new QWidget;
        no = new QRadioButton(QStringLiteral("No"), choice);
        yes = new QRadioButton(QStringLiteral("Yes"), choice);
        pageButton = new QPushButton(QStringLiteral("More"), choice);
        auto* row = new QHBoxLayout(choice);
        row->addWidget(no);
        row->addWidget(yes);
        row->addWidget(pageButton);
        // The second answer is the checked one, so a wizard that merely focused the first control
        // would fail the tests.
        yes->setChecked(true);
        auto* fields = new QWidget;
        field = new QLineEdit(fields);
        (new QHBoxLayout(fields))->addWidget(field);
        wizard.addPage(choice, QStringLiteral("Choice"));
        wizard.addPage(fields, QStringLiteral("Fields"));
        // With a page after it, Next is on for the Fields page and can take the focus in the
        // NextTurnedOff case.
        wizard.addPage(new QWidget, QStringLiteral("Last"));
        wizard.show();
        wizard.activateWindow();
        // QApplication::focusWidget gives null while no window of the program is active, so the
        // focus can be checked only after this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
        wizard.showPage(choice);
    }

public:
    // Public because the functions in the case table reach these members from outside the class.
    WizardBase wizard{nullptr, "w", false, Qt::WindowFlags()};
    QRadioButton* no = nullptr;
    QRadioButton* yes = nullptr;
    QPushButton* pageButton = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(FocusedWizard, AChoiceShowsItsFocusOnTheCheckedAnswer)
{
    EXPECT_EQ(QApplication::focusWidget(), yes);
}

// One way for a button to lose the focus. The table is built before a fixture exists, so the cases
// hold functions that find the widgets in the running test, not pointers to them.
struct LostFocusCase {
    const char* name;
    int page;
    // The button that has the focus, and what happens to it.
    std::function<QPushButton*(FocusedWizard&)> button;
    std::function<void(FocusedWizard&, QPushButton*)> lose;
    std::function<QWidget*(FocusedWizard&)> expected;
};

class FocusLost : public FocusedWizard, public ::testing::WithParamInterface<LostFocusCase> {};

TEST_P(FocusLost, GoesToThePageNotToCancel)
{
    const LostFocusCase& c = GetParam();
    wizard.showPage(wizard.page(c.page));
    QPushButton* button = c.button(*this);
    button->setFocus(Qt::TabFocusReason);
    // Without this stop, a button that never took the focus could let the test pass with nothing
    // proved.
    ASSERT_EQ(QApplication::focusWidget(), button);
    c.lose(*this, button);
    EXPECT_NE(QApplication::focusWidget(), wizard.cancelButton());
    EXPECT_EQ(QApplication::focusWidget(), c.expected(*this));
}

// On page 1 the focus must land in the line edit, on page 0 on the checked answer. The last
// function ends each test's name with the case's name, which must therefore be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Buttons, FocusLost,
    ::testing::Values(
        LostFocusCase{"BackTurnedOff", 1, [](FocusedWizard& f) { return f.wizard.backButton(); },
                      [](FocusedWizard& f, QPushButton*) { f.wizard.setBackEnabled(f.wizard.page(1), false); },
                      [](FocusedWizard& f) -> QWidget* { return f.field; }},
        LostFocusCase{"NextTurnedOff", 1, [](FocusedWizard& f) { return f.wizard.nextButton(); },
                      [](FocusedWizard& f, QPushButton*) { f.wizard.setNextEnabled(f.wizard.page(1), false); },
                      [](FocusedWizard& f) -> QWidget* { return f.field; }},
        LostFocusCase{"PageButtonHidden", 0, [](FocusedWizard& f) { return f.pageButton; },
                      [](FocusedWizard&, QPushButton* b) { b->hide(); },
                      [](FocusedWizard& f) -> QWidget* { return f.yes; }},
        LostFocusCase{"PageButtonTurnedOff", 0, [](FocusedWizard& f) { return f.pageButton; },
                      [](FocusedWizard&, QPushButton* b) { b->setEnabled(false); },
                      [](FocusedWizard& f) -> QWidget* { return f.yes; }}),
    [](const ::testing::TestParamInfo<LostFocusCase>& info) { return std::string(info.param.name); });

} // namespace
