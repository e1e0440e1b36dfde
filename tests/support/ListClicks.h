#pragma once
// Mouse gestures on list rows, as a user makes them.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

// Rows that arrive in batches are waited for first.
inline void DoubleClickRow(QTreeView& list, int index)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.model()->rowCount() > index; }, 5000));
    QWidget* viewport = list.viewport();
    const QPoint at = list.visualRect(list.model()->index(index, 0)).center();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &twice);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
}
