// The text display dialog, the please-wait box and the directory chooser.
#include <QAbstractItemView>
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "multipurposedisplay_impl.h"
#include "qvxmbox.h"
#include "targetdirectorydialog.h"

namespace {

TEST(MultiPurposeDisplay, FormDefaults)
{
    MultiPurposeDisplay_Impl dialog(nullptr, nullptr, true);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("MultiPurposeDisplay"));
    EXPECT_STREQ(dialog.metaObject()->className(), "MultiPurposeDisplay_Impl");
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

struct BoxCase {
    QRect parent;
    QPoint expected;
};

void PrintTo(const BoxCase& c, std::ostream* os)
{
    *os << c.parent.x() << ',' << c.parent.y() << ' ' << c.parent.width() << 'x' << c.parent.height();
}

class WaitBoxCentring : public ::testing::TestWithParam<BoxCase> {};

TEST_P(WaitBoxCentring, CentresOverItsParentDroppingTheHalfPixel)
{
    QWidget parent;
    parent.setGeometry(GetParam().parent);
    QVXMBox box(&parent, nullptr, true);
    EXPECT_EQ(box.pos(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Parents, WaitBoxCentring,
                         ::testing::Values(BoxCase{QRect(100, 100, 508, 374), QPoint(204, 262)},
                                           BoxCase{QRect(100, 100, 509, 375), QPoint(204, 262)},
                                           // Smaller than the box: toward zero, not down.
                                           BoxCase{QRect(10, 10, 101, 21), QPoint(-89, -4)}));

TEST(WaitBox, NameCaptionSizeAndTexts)
{
    QVXMBox unnamed;
    EXPECT_EQ(unnamed.objectName(), QStringLiteral("QVXMBox"));
    EXPECT_EQ(unnamed.windowTitle(), QStringLiteral("QVXMBox"));
    EXPECT_EQ(unnamed.size(), QSize(300, 50));
    EXPECT_EQ(unnamed.lblBody->text(), QStringLiteral("Insert message here."));
    EXPECT_EQ(unnamed.lblBody->alignment(), Qt::AlignRight | Qt::AlignVCenter);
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
    parent.move(300, 200);
    box.show();
    EXPECT_EQ(box.width(), 300);
    EXPECT_GE(box.height(), 50);
    const QRect frame = parent.frameGeometry();
    EXPECT_EQ(box.pos(), QPoint(frame.x() + (frame.width() - 300) / 2, frame.y() + (frame.height() - box.height()) / 2));
    box.hide();
}

TEST(WaitBox, ShowingDoesNotBlock)
{
    QWidget parent;
    QVXMBox box(&parent, nullptr, true);
    box.show();
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(box.isModal());
    box.hide();
}

class Chooser : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("keep/inner")));
        wizard.resize(508, 374);
        wizard.show();
        dialog = new TargetDirectoryDialog(&wizard, nullptr, true);
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
        dialog->setDirectory(root.path());
        list = dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
        dialog->fileListBox = list;
    }
    void TearDown() override { delete dialog; }

    QTemporaryDir root;
    QWidget wizard;
    TargetDirectoryDialog* dialog = nullptr;
    QAbstractItemView* list = nullptr;
};

TEST_F(Chooser, IsTheToolkitDialogWithItsChildren)
{
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_STREQ(dialog->metaObject()->className(), "QFileDialog");
    EXPECT_EQ(dialog->focusPolicy(), Qt::StrongFocus);
    EXPECT_NE(list, nullptr);
    for (const char* name : {"toParentButton", "backButton", "newFolderButton", "listModeButton",
                             "detailModeButton", "buttonBox", "treeView"})
        EXPECT_NE(dialog->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
}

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

TEST_F(Chooser, DeleteIsBlockedOnlyWithASelectionInTheActiveDialog)
{
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    dialog->fileListBox = nullptr;
    EXPECT_FALSE(dialog->IsDeleteBlocked());
    dialog->fileListBox = list;
    dialog->show();
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    // Nothing selected (the dialog still names the directory it shows):
    // the key is the toolkit's.
    ASSERT_FALSE(dialog->selectedFiles().value(0).isEmpty());
    for (auto* view : dialog->findChildren<QAbstractItemView*>())
        view->clearSelection();
    EXPECT_FALSE(dialog->IsDeleteBlocked());
    EXPECT_FALSE(dialog->eventFilter(list, &del));
    // An entry selected as a click selects it, once the listing is in.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(list->rootIndex()) > 0; }));
    list->selectionModel()->select(list->model()->index(0, 0, list->rootIndex()),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_TRUE(dialog->IsDeleteBlocked());
    EXPECT_TRUE(dialog->eventFilter(list, &del));
    // Another window active: the toolkit handles the key.
    QApplication::setActiveWindow(&wizard);
    EXPECT_FALSE(dialog->IsDeleteBlocked());
}

TEST_F(Chooser, SelectedDirectorySurvivesDeleteAndTheContextMenu)
{
    dialog->show();
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    const QString keep = root.filePath(QStringLiteral("keep"));
    dialog->selectFile(keep);
    QTest::qWait(50);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list->viewport(), Qt::Key_Delete);
    QTest::mouseClick(list->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(list->contextMenuPolicy(), Qt::NoContextMenu);
    if (auto* remove = dialog->findChild<QAction*>(QStringLiteral("qt_delete_action"))) {
        EXPECT_FALSE(remove->isEnabled());
    }
    if (auto* rename = dialog->findChild<QAction*>(QStringLiteral("qt_rename_action"))) {
        EXPECT_FALSE(rename->isEnabled());
    }
    // Any box the toolkit might have raised to confirm a deletion goes unanswered.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr && modal != dialog)
        modal->close();
    QTest::qWait(50);
    EXPECT_TRUE(QDir(keep).exists());
    EXPECT_TRUE(QDir(keep + QStringLiteral("/inner")).exists());
    dialog->hide();
}

} // namespace
