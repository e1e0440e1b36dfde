/*
 * Checks the functions that compute window rectangles for tiling, cascading and placing a new
 * window. They work on plain rectangles and sizes, so no window is created. Tables of cases cover
 * areas that do not divide evenly, more windows than fit at their minimum size, and cascades that
 * run out of places.
 */
#include "mainframe/WindowArrangement.h"

#include "RectCover.h"

#include <gtest/gtest.h>

TEST(WindowArrangement, TilingCoversTheAreaExactlyAndKeepsWindowsAtTheirMinimum)
{
    // The minimum forces extra lines. Seven stripes in a height of 300 would be about 42 high,
    // below 80; only three fit above each other, so seven need three lines. Nine columns in a
    // width of 500 fit four to a row, so they need three rows.
    const QSize minimum(120, 80);
    const struct
    {
        const char* name;
        QRect area;
        int count;
        bool horizontally;
        int lines;  // rows of windows side by side (columns when vertical)
    } cases[] = {
        {"one window", {0, 0, 900, 600}, 1, true, 1},
        {"three stripes", {0, 0, 900, 600}, 3, true, 1},
        {"three columns", {0, 0, 900, 600}, 3, false, 1},
        {"sizes that do not divide", {5, 7, 1001, 599}, 3, true, 1},
        {"too many for stripes", {0, 0, 900, 300}, 7, true, 3},
        {"too many for columns", {0, 0, 500, 400}, 9, false, 3},
    };
    for (const auto& c : cases) {
        const QList<QRect> rects = TileRects(c.area, c.count, c.horizontally, minimum);
        ASSERT_EQ(rects.size(), c.count) << c.name;
        // Pixels left over by the division must still be handed out: 599 over three windows is 199
        // each with 2 remaining.
        ExpectExactCover(rects, c.area, c.name);
        QList<int> lineStarts;
        for (const QRect& r : rects) {
            EXPECT_GE(r.width(), minimum.width()) << c.name;
            EXPECT_GE(r.height(), minimum.height()) << c.name;
            // Windows in one line share this edge, so the number of different values is the number
            // of lines.
            const int start = c.horizontally ? r.left() : r.top();
            if (!lineStarts.contains(start))
                lineStarts.append(start);
        }
        EXPECT_EQ(lineStarts.size(), c.lines) << c.name;
    }
    // Horizontally means one above the other, as wide as the area.
    const QList<QRect> stripes = TileRects({0, 0, 900, 600}, 3, true, minimum);
    EXPECT_EQ(stripes[1], QRect(0, 200, 900, 200));
}

TEST(WindowArrangement, CascadeStaysInsideTheAreaAndStartsAgainWhenFull)
{
    const QRect area(10, 20, 800, 600);
    const QList<QRect> three = CascadeRects(area, 3, 20, {100, 100});
    ASSERT_EQ(three.size(), 3);
    // Three windows take two steps of 20, so each is 800 - 40 by 600 - 40. The third starts 40
    // further in and ends exactly at the area's far corner.
    EXPECT_EQ(three[0], QRect(10, 20, 760, 560));
    EXPECT_EQ(three[2], QRect(50, 60, 760, 560));

    // Windows at least half the area: sixteen places, then round again.
    const QList<QRect> many = CascadeRects(area, 30, 20, {100, 100});
    for (const QRect& r : many) {
        EXPECT_TRUE(area.contains(r)) << Describe(r);
        EXPECT_GE(r.height(), area.height() / 2) << Describe(r);
    }
    // Half the height is 300, which leaves room for 300 / 20 = 15 steps and so 16 places. The last
    // is at 10 + 300, 20 + 300, and the next window is back at the corner.
    EXPECT_EQ(many[15].topLeft(), QPoint(310, 320));
    EXPECT_EQ(many[16].topLeft(), area.topLeft());

    // A window's own minimum counts when larger.
    const QList<QRect> large = CascadeRects(area, 10, 20, {700, 500});
    // At 700x500 only 100 pixels remain each way: five steps, six places, so the seventh window
    // starts over.
    EXPECT_EQ(large[6].topLeft(), area.topLeft());
    EXPECT_EQ(large[5].size(), QSize(700, 500));
}

TEST(WindowArrangement, ANewWindowTakesTheFirstFreeCascadePlace)
{
    const QRect area(0, 0, 800, 600);
    // Places lie on the diagonal at multiples of the step. A window at (3, 9) is on none of them
    // and leaves the first place free.
    const int step = 25;
    const struct
    {
        const char* name;
        QList<QPoint> taken;
        QPoint expected;
    } cases[] = {
        {"first window", {}, {0, 0}},
        {"after two", {{0, 0}, {25, 25}}, {50, 50}},
        {"a gap left by a closed window", {{0, 0}, {50, 50}}, {25, 25}},
        {"moved windows take no place", {{3, 9}}, {0, 0}},
        // 800x600 at three quarters leaves room for 7 places (150 / 25 + 1).
        {"every place taken", {{0, 0}, {25, 25}, {50, 50}, {75, 75}, {100, 100},
                               {125, 125}, {150, 150}, {0, 0}}, {25, 25}},
    };
    // In the last case all seven places are taken and the first is used twice, so the new window
    // goes to the second.
    for (const auto& c : cases) {
        const QRect rect = NewWindowRect(area, c.taken, step, {100, 100});
        EXPECT_EQ(rect.topLeft(), c.expected) << c.name;
        EXPECT_EQ(rect.size(), QSize(600, 450)) << c.name;
        EXPECT_TRUE(area.contains(rect)) << c.name;
    }
    // An area smaller than a window's minimum still holds it.
    EXPECT_EQ(NewWindowRect({0, 0, 150, 90}, {}, step, {200, 100}), QRect(0, 0, 150, 90));
}
