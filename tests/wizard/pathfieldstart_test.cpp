// A path field too narrow for its path shows the path's start: after the
// program sets it, and when Tab brings the focus and selects it all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include "pathfieldstart.h"

namespace {

TEST(PathFieldStart, ShowsTheDriveAfterASetAndATab)
{
    QLineEdit field;
    field.resize(60, field.sizeHint().height());
    PathFieldStart::Attach(&field);
    const QString path = QStringLiteral("C:\\Program Files\\KV Quorvane\\a long way down");
    field.setText(path);
    EXPECT_EQ(field.cursorPosition(), 0);
    for (Qt::FocusReason reason : {Qt::TabFocusReason, Qt::BacktabFocusReason}) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(&field, &out);
        field.deselect();
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(&field, &in);
        EXPECT_EQ(field.selectedText(), path) << reason;
        EXPECT_EQ(field.cursorPosition(), 0) << reason;
    }
    // Typing keeps its cursor where it types.
    field.show();
    field.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&field));
    field.setFocus();
    ASSERT_TRUE(field.hasFocus());
    field.end(false);
    field.insert(QStringLiteral("X"));
    EXPECT_EQ(field.cursorPosition(), path.size() + 1);
}

}  // namespace
