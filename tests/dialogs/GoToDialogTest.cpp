#include "dialogs/GoToDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

TEST(GoToDialog, TakesTheTypedLineOnGoAndNothingOnCancel)
{
    CGoToDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClicks(edit, QStringLiteral("42"));
    QTest::keyClick(edit, Qt::Key_Return);  // Go is the default button
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(dialog.lineText, QStringLiteral("42"));

    CGoToDialog cancelled;
    cancelled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&cancelled));
    QTest::keyClicks(cancelled.findChild<QLineEdit*>(), QStringLiteral("7"));
    QTest::keyClick(&cancelled, Qt::Key_Escape);
    EXPECT_EQ(cancelled.result(), int(QDialog::Rejected));
    EXPECT_TRUE(cancelled.lineText.isEmpty());
}
