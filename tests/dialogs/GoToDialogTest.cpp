/*
 * These tests show the Go To dialog for real, type into its single field and check what it hands
 * back, then measure its layout. The typed text reaches lineText when the dialog is accepted and
 * stays out of it on cancel. Both tests wait until the window is exposed before they rely on focus
 * or geometry.
 */
#include "dialogs/GoToDialog.h"

#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

TEST(GoToDialog, TakesTheTypedLineOnGoAndNothingOnCancel)
{
    CGoToDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    // The keys go straight to the field, so the focus check above is what proves that a user can
    // type at once.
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
    // The "7" was in the field, yet lineText stays empty: the text is copied on acceptance, not
    // while typing.
    EXPECT_TRUE(cancelled.lineText.isEmpty());
}

// The field sits level with the Go button, and the dialog ends where its
// buttons do: no empty band under the field.
TEST(GoToDialog, FitsItsControlsWithoutAnEmptyBand)
{
    CGoToDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>();
    QPushButton* go = nullptr;
    int lowest = 0;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Go"))
            go = button;
        // Bottom edge of each button in dialog coordinates; mapTo is needed because a button's own
        // position is relative to its parent. The maximum is the lowest edge of them all.
        lowest = std::max(lowest, button->mapTo(&dialog, QPoint(0, button->height())).y());
    }
    ASSERT_NE(go, nullptr);
    const QRect goRect(go->mapTo(&dialog, QPoint()), go->size());
    const int editMiddle = edit->mapTo(&dialog, QPoint(0, edit->height() / 2)).y();
    EXPECT_GE(editMiddle, goRect.top());
    EXPECT_LE(editMiddle, goRect.bottom());
    // The space below the lowest button may not exceed the layout's bottom margin: with a height
    // of 100, a lowest edge at 91 and a margin of 9, the gap of 9 just passes.
    EXPECT_LE(dialog.height() - lowest, dialog.layout()->contentsMargins().bottom());
    EXPECT_EQ(dialog.size(), dialog.sizeHint());
}
