/*
 * Exercises a tab strip on its own, with no window shown. One test follows the current index while
 * tabs are added, a switch is refused, the same switch is allowed and the tabs are removed; a spy
 * on SelChanging shows when the owner was asked. The other test checks where a click lands, using
 * positions worked out from the tab height.
 */
#include "framework/TabBar.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(TabBar, AsksTheOwnerBeforeEveryChangeAndHonoursARefusal)
{
    CTabBar strip;
    QSignalSpy spy(&strip, &CTabBar::SelChanging);
    EXPECT_EQ(strip.GetCurSel(), -1);
    EXPECT_EQ(strip.AddTab("Source"), 0);
    EXPECT_EQ(strip.AddTab(""), 1);
    EXPECT_EQ(strip.AddTab("Browser"), 2);
    EXPECT_EQ(strip.GetCurSel(), 0);
    EXPECT_EQ(strip.GetTabText(3), "");
    EXPECT_EQ(strip.GetTabText(-1), "");

    // Neither the tab that is already current nor a negative index is a change, so the owner is
    // not asked.
    strip.SetCurSel(0);
    strip.SetCurSel(-1);
    EXPECT_EQ(spy.count(), 0);

    bool refuse = true;
    // The lambda holds refuse by reference, so changing the variable later changes the answer
    // without reconnecting. The answer goes back through the cancel pointer while the signal is
    // being emitted.
    QObject::connect(&strip, &CTabBar::SelChanging,
                     [&](int, int, bool* cancel) { *cancel = refuse; });
    strip.SetCurSel(2);
    EXPECT_EQ(strip.GetCurSel(), 0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 2);

    refuse = false;
    strip.SetCurSel(2);
    EXPECT_EQ(strip.GetCurSel(), 2);

    // The index outlives the tabs here: the count drops to 0 while the current index stays at 2.
    strip.RemoveAllTabs(false);
    EXPECT_EQ(strip.GetTabCount(), 0);
    EXPECT_EQ(strip.GetCurSel(), 2);
    // Relisting starts over at the first tab, without asking the owner.
    strip.AddTab("Source");
    EXPECT_EQ(strip.GetCurSel(), 0);
    EXPECT_EQ(spy.count(), 2);
}

TEST(TabBar, TabsOverlapByHalfTheirHeightAndEmptyTitlesKeepTheirSlopes)
{
    CTabBar strip;
    strip.AddTab("");
    strip.AddTab("");
    const int h = strip.TabHeight();
    // Each empty tab is 2h wide; spans start at margin + h/4 and advance by 2h - h/2.
    const int start = 5 + h / 4;
    // With h = 20, start is 10 and span is 30: the first tab answers for 10 to 39, the second for
    // 40 to 69, and 70 hits nothing.
    const int span = 2 * h - h / 2;
    EXPECT_EQ(strip.HitTest(start - 1), -1);
    EXPECT_EQ(strip.HitTest(start), 0);
    EXPECT_EQ(strip.HitTest(start + span - 1), 0);
    EXPECT_EQ(strip.HitTest(start + span), 1);
    EXPECT_EQ(strip.HitTest(start + 2 * span - 1), 1);
    EXPECT_EQ(strip.HitTest(start + 2 * span), -1);
    EXPECT_EQ(strip.sizeHint().height(), h - 1);
}
