// The text display dialog, the please-wait box and the directory chooser.
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include "machinefile.h"
#include "multipurposedisplay_impl.h"
#include "platfile.h"
#include "qvxmbox.h"
#include "targetdirectorydialog.h"
#include "tempmachine.h"

namespace {

// Checks a dialog that is built but never shown, so the values come from its construction alone.
// With a null name the object keeps the form's own name; a name that is given replaces it, as
// "readme" does at the end.
TEST(MultiPurposeDisplay, FormDefaults)
{
    MultiPurposeDisplay_Impl dialog(nullptr, nullptr, true);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("MultiPurposeDisplay"));
    EXPECT_STREQ(dialog.metaObject()->className(), "MultiPurposeDisplay_Impl");
    // Holds only while the implementation derives directly from the form class and both carry
    // Q_OBJECT: without the macro, className() reports the nearest base class that has it.
    EXPECT_STREQ(dialog.metaObject()->superClass()->className(), "MultiPurposeDisplay");
    EXPECT_EQ(dialog.size(), QSize(485, 311));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MultiPurposeDisplay"));
    EXPECT_FALSE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
    EXPECT_EQ(dialog.sizePolicy().verticalPolicy(), QSizePolicy::Minimum);
    EXPECT_TRUE(dialog.mleMultiPurpose->isReadOnly());
    EXPECT_EQ(dialog.mleMultiPurpose->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_TRUE(dialog.lblPreBox->wordWrap());
    EXPECT_TRUE(dialog.lblPostBox->wordWrap());
    EXPECT_TRUE(dialog.pbOk->isDefault());
    EXPECT_TRUE(dialog.pbOk->autoDefault());
    EXPECT_EQ(dialog.pbOk->text(), QStringLiteral("&OK"));
    EXPECT_EQ(dialog.pbCancel->text(), QStringLiteral("&Cancel"));

    MultiPurposeDisplay_Impl named(nullptr, "readme", true);
    EXPECT_EQ(named.objectName(), QStringLiteral("readme"));
}

// Cancel has no effect of its own here: the click neither hides the dialog nor emits finished, so
// whoever shows the dialog has to connect it. Cancel must be clicked first, since OK hides the
// dialog.
TEST(MultiPurposeDisplay, OkAcceptsAndCancelWaitsForAController)
{
    MultiPurposeDisplay_Impl dialog(nullptr, nullptr, true);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QTest::mouseClick(dialog.pbCancel, Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(finished.count(), 0);
    QTest::mouseClick(dialog.pbOk, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toInt(), int(QDialog::Accepted));
}

// A parent's geometry and the position expected of a 300x50 box over it. For the parent at 100,100
// of 508x374, x is 100 + (508 - 300) / 2 = 204 and y is 100 + (374 - 50) / 2 = 262.
struct BoxCase {
    QRect parent;
    QPoint expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase;
// without it a failing case is printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.parent.x() << ',' << c.parent.y() << ' ' << c.parent.width() << 'x' << c.parent.height();
}

class WaitBoxCentring : public ::testing::TestWithParam<BoxCase> {};

// The box is never shown, so the position comes from its constructor, and the parent needs its
// geometry before the box is built.
TEST_P(WaitBoxCentring, CentresOverItsParentDroppingTheHalfPixel)
{
    QWidget parent;
    parent.setGeometry(GetParam().parent);
    QVXMBox box(&parent, nullptr, true);
    EXPECT_EQ(box.pos(), GetParam().expected);
}

// The second parent is one pixel larger each way and gives the same point, as 209 / 2 is 104 and
// 325 / 2 is 162. In the third, (101 - 300) / 2 is -99 and (21 - 50) / 2 is -14, giving -89 and
// -4; rounding down would give -90 and -5.
INSTANTIATE_TEST_SUITE_P(Parents, WaitBoxCentring,
                         ::testing::Values(BoxCase{QRect(100, 100, 508, 374), QPoint(204, 262)},
                                           BoxCase{QRect(100, 100, 509, 375), QPoint(204, 262)},
                                           // Smaller than the box: toward zero, not down.
                                           BoxCase{QRect(10, 10, 101, 21), QPoint(-89, -4)}));

// The name passed in changes only the object name: the caption stays QVXMBox for the named box
// too.
TEST(WaitBox, NameCaptionSizeAndTexts)
{
    QVXMBox unnamed;
    EXPECT_EQ(unnamed.objectName(), QStringLiteral("QVXMBox"));
    EXPECT_EQ(unnamed.windowTitle(), QStringLiteral("QVXMBox"));
    EXPECT_EQ(unnamed.size(), QSize(300, 50));
    EXPECT_EQ(unnamed.lblBody->text(), QStringLiteral("Insert message here."));
    EXPECT_EQ(unnamed.lblBody->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(unnamed.lblIcon->pixmap().size(), QSize(32, 32));
    EXPECT_TRUE(unnamed.lblIcon->pixmap().hasAlphaChannel());
    QVXMBox named(nullptr, "wait");
    EXPECT_EQ(named.objectName(), QStringLiteral("wait"));
    EXPECT_EQ(named.windowTitle(), QStringLiteral("QVXMBox"));
}

// Shown, the box keeps its width with a long text and sits over the parent
// where the parent stands then.
TEST(WaitBox, ShownCentredOverTheParentAtItsWidth)
{
    QWidget parent;
    parent.setGeometry(QRect(100, 100, 508, 374));
    QVXMBox box(&parent, nullptr, true);
    box.lblBody->setText(QStringLiteral("Please wait while Setup prepares the installation of the product."));
    // Moved after the box was built, so a position worked out only in the constructor would still
    // be 204 across and fail below.
    parent.move(300, 200);
    box.show();
    EXPECT_EQ(box.width(), 300);
    // The long text may make the box taller but not wider, so the expected y is worked out from
    // the height it really has, while x can count on 300.
    EXPECT_GE(box.height(), 50);
    const QRect frame = parent.frameGeometry();
    EXPECT_EQ(box.pos(), QPoint(frame.x() + (frame.width() - 300) / 2, frame.y() + (frame.height() - box.height()) / 2));
    box.hide();
}

// The box is modal, yet show() returns at once and the caller carries on with its work; exec()
// would stay in a loop of its own until the box closed.
TEST(WaitBox, ShowingDoesNotBlock)
{
    QWidget parent;
    QVXMBox box(&parent, nullptr, true);
    box.show();
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.isModal());
    box.hide();
}

// A machine with drives C: and D:, C:\keep\inner, a file beside them and a
// directory on the host beside the machine that the chooser must not show.
class Chooser : public ::testing::Test {
protected:
    // The directories need the machine, and the dialog needs the directories, so the order
    // matters. A failed ASSERT leaves SetUp early: GoogleTest then skips the test body but still
    // runs TearDown, where a dialog that is still null is harmless to delete.
    void SetUp() override
    {
        ASSERT_TRUE(machine.Ok());
        machine.AddDrive('D');
        ASSERT_EQ(plat::MakeDir("C:\\keep"), 0);
        ASSERT_EQ(plat::MakeDir("C:\\keep\\inner"), 0);
        // There to be left out: the listing of C:\keep is expected to hold "inner" alone.
        ASSERT_TRUE(PutFile("C:\\keep\\file.txt", "x"));
        wizard.resize(508, 374);
        wizard.show();
        dialog = new TargetDirectoryDialog(&wizard, nullptr, true);
        dialog->SetDirectory(QStringLiteral("C:\\keep"));
        list = dialog->findChild<QListWidget*>(QStringLiteral("listView"));
        // IsDeleteBlocked() depends on this pointer and answers false while it is null, so the
        // tests of the Delete key need it set.
        dialog->fileListBox = list;
    }
    // Runs before the fixture's members are destroyed, so the dialog goes while the wizard and the
    // machine still exist.
    void TearDown() override { delete dialog; }

    // Keeps the order of the rows, so comparing the whole list also catches an extra entry or a
    // wrong order.
    QStringList Entries() const
    {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            names.append(list->item(i)->text());
        return names;
    }
    QStringList LookIn() const
    {
        auto* combo = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items.append(combo->itemText(i));
        return items;
    }
    // The name must be the object name of a QToolButton in the dialog, because findChild() returns
    // null for any other and the click needs a real widget.
    void Tool(const char* name) { QTest::mouseClick(dialog->findChild<QToolButton*>(QString::fromLatin1(name)), Qt::LeftButton); }

    // Declared first and so destroyed last, after the wizard window.
    TempMachine machine;
    QWidget wizard;
    TargetDirectoryDialog* dialog = nullptr;
    // Belongs to the dialog and is not to be used once TearDown has run.
    QListWidget* list = nullptr;
};

// The other tests reach these children by object name, so a renamed child shows up here under its
// name. Asking for a plain QWidget leaves the exact type open.
TEST_F(Chooser, HasTheFileDialogsChildren)
{
    EXPECT_EQ(dialog->focusPolicy(), Qt::StrongFocus);
    EXPECT_NE(list, nullptr);
    for (const char* name : {"lookInCombo", "toParentButton", "backButton", "newFolderButton", "listModeButton",
                             "detailModeButton", "buttonBox", "fileNameEdit"})
        EXPECT_NE(dialog->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

// Only the machine's drives and directories, in Windows form: up from a
// drive's root is the list of drives, and Back retraces the way.
TEST_F(Chooser, ShowsTheMachinesDrivesInWindowsForm)
{
    EXPECT_EQ(dialog->Directory(), QStringLiteral("C:\\keep"));
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("inner")});
    EXPECT_EQ(LookIn(), (QStringList{QStringLiteral("C:\\"), QStringLiteral("C:\\keep"), QStringLiteral("D:\\")}));
    Tool("toParentButton");
    EXPECT_EQ(dialog->Directory(), QStringLiteral("C:\\"));
    EXPECT_TRUE(Entries().contains(QStringLiteral("keep")));
    EXPECT_TRUE(Entries().contains(QStringLiteral("WINDOWS")));
    Tool("toParentButton");
    EXPECT_EQ(dialog->Directory(), QString());
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("C:\\"), QStringLiteral("D:\\")}));
    // Enter on an entry opens it.
    list->setFocus();
    // Row 1 is D:\, the second of the two drives listed just above.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(dialog->Directory(), QStringLiteral("D:\\"));
    EXPECT_TRUE(Entries().isEmpty());
    for (int back = 0; back < 3; ++back)
        Tool("backButton");
    EXPECT_EQ(dialog->Directory(), QStringLiteral("C:\\keep"));
    // A directory that is not there opens on its nearest ancestor.
    dialog->SetDirectory(QStringLiteral("C:\\keep\\not\\there"));
    EXPECT_EQ(dialog->Directory(), QStringLiteral("C:\\keep"));
}

// What Open accepts for a name typed beside the directory shown: always a
// path on a drive of the machine, host-looking names included, or nothing.
TEST_F(Chooser, OpenTakesTheNameTypedOnTheMachine)
{
    const struct {
        const char* shown;
        const char* typed;
        const char* accepted;  // null: Open does nothing
    } cases[] = {
        {"C:\\keep", "", "C:\\keep"},
        {"C:\\keep", "inner", "C:\\keep\\inner"},
        {"C:\\keep", "new one", "C:\\keep\\new one"},
        {"C:\\keep", "/tmp/x", "C:\\tmp\\x"},
        {"D:\\", "\\host\\dir", "D:\\host\\dir"},
        {"C:\\keep", "..\\..\\..\\up", "C:\\up"},
        {"C:\\keep", "d:/a/../b/", "D:\\b"},
        {"C:\\keep", "\\\\server\\share", nullptr},
        {"", "inner", nullptr},
        // A drive the machine lacks is refused with the controller's word.
        {"C:\\keep", "Q:\\x", nullptr},
        {"D:\\", "q:", nullptr},
    };
    int notices = 0;
    dialog->SetMissingDriveNotice([&] { ++notices; });
    auto* open = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    for (const auto& c : cases) {
        dialog->SetDirectory(QString::fromLatin1(c.shown));
        if (*c.shown == '\0') {
            Tool("toParentButton");
            Tool("toParentButton");
        }
        // One dialog serves every row, so an Accepted left by the row before would hide a refusal.
        dialog->setResult(QDialog::Rejected);
        field->setText(QString::fromLatin1(c.typed));
        open->click();
        EXPECT_EQ(dialog->result(), c.accepted != nullptr ? QDialog::Accepted : QDialog::Rejected) << c.typed;
        // After a refusal no path may remain, not even the one accepted in an earlier row.
        EXPECT_EQ(dialog->SelectedDirectory(), QString::fromLatin1(c.accepted != nullptr ? c.accepted : ""))
            << c.shown << " + " << c.typed;
    }
    // The two rows naming drive Q account for both notices; the server path and the relative name
    // at the list of drives are refused without one.
    EXPECT_EQ(notices, 2);
}

// New folder makes the directory the name field names, on the machine.
TEST_F(Chooser, NewFolderMakesTheNamedDirectory)
{
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("made"));
    Tool("newFolderButton");
    plat::FileInfo info;
    ASSERT_EQ(plat::Stat("C:\\keep\\made", info), 0);
    EXPECT_TRUE(info.isDir);
    // Must stop the test when null, since the next line reads the item. The new directory is
    // expected to become the current entry.
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(), QStringLiteral("made"));
}

// A filter that returns true keeps the event from its target. The filter is called directly,
// because Qt itself would not deliver a null object or event.
TEST_F(Chooser, FilterSwallowsNullsAndRightPresses)
{
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    EXPECT_TRUE(dialog->eventFilter(nullptr, &other));
    EXPECT_TRUE(dialog->eventFilter(&wizard, nullptr));
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    EXPECT_TRUE(dialog->eventFilter(&wizard, &right));
    QMouseEvent left(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    EXPECT_FALSE(dialog->eventFilter(&wizard, &left));
}

// Three things must hold together for the block: a list is set, the dialog is the active window
// and an entry is selected. The test takes them away in turn, and the filter's answer to the
// Delete key follows IsDeleteBlocked().
TEST_F(Chooser, DeleteIsBlockedOnlyWithASelectionInTheActiveDialog)
{
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    dialog->fileListBox = nullptr;
    EXPECT_FALSE(dialog->IsDeleteBlocked());
    dialog->fileListBox = list;
    dialog->show();
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    list->clearSelection();
    EXPECT_FALSE(dialog->IsDeleteBlocked());
    EXPECT_FALSE(dialog->eventFilter(list, &del));
    list->setCurrentRow(0);
    EXPECT_TRUE(dialog->IsDeleteBlocked());
    EXPECT_TRUE(dialog->eventFilter(list, &del));
    // Another window active: the key is the list's.
    QApplication::setActiveWindow(&wizard);
    EXPECT_FALSE(dialog->IsDeleteBlocked());
}

// Sends real key and mouse events through the shown dialog instead of calling the filter, then
// checks on the machine that the directory is still there.
TEST_F(Chooser, SelectedDirectorySurvivesDeleteAndTheContextMenu)
{
    dialog->show();
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Delete);
    // The viewport is a widget of its own inside the list, so the key is tried on both.
    QTest::keyClick(list->viewport(), Qt::Key_Delete);
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(list->contextMenuPolicy(), Qt::NoContextMenu);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Had a key or the right click opened a modal box, that box would be the active modal widget
    // instead.
    EXPECT_EQ(QApplication::activeModalWidget(), dialog);
    plat::FileInfo info;
    EXPECT_EQ(plat::Stat("C:\\keep\\inner", info), 0);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("inner")});
    dialog->hide();
}

} // namespace
