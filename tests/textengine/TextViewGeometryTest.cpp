// Where text lies in a view, without a view: pixels and cells both ways,
// scrolling a point into view, the gutter's width.

#include "textengine/TextViewGeometry.h"

#include <gtest/gtest.h>

namespace {

constexpr QSize kCell{8, 16};

TEST(TextViewGeometry, PixelsAndCellsMapBothWays)
{
    TextViewGeometry geometry;
    geometry.topLine = 10;
    geometry.firstColumn = 4;
    geometry.gutterWidth = 24;
    const int left = 24 + TextViewGeometry::kMarginWidth;
    EXPECT_EQ(geometry.CellToClient(10, 4, kCell), QPoint(left, 0));
    EXPECT_EQ(geometry.CellToClient(12, 7, kCell), QPoint(left + 3 * 8, 2 * 16));
    // Above or left of what is shown: negative pixels.
    EXPECT_EQ(geometry.CellToClient(9, 3, kCell), QPoint(left - 8, -16));

    const struct
    {
        QPoint pixel;
        int line;
        int column;
    } hits[] = {
        {{left, 0}, 10, 4},
        {{left + 8 * 3 + 7, 2 * 16 + 15}, 12, 7},  // anywhere in the cell
        {{0, 0}, 10, 4},                           // in the gutter: the first column shown
        {{left - 1, 16}, 11, 4},
        {{left, 100 * 16}, 49, 4},                 // below the last line
    };
    for (const auto& hit : hits) {
        const auto [line, column] = geometry.ClientToCell(hit.pixel, kCell, 50);
        EXPECT_EQ(line, hit.line) << hit.pixel.x() << ',' << hit.pixel.y();
        EXPECT_EQ(column, hit.column) << hit.pixel.x() << ',' << hit.pixel.y();
    }
    // The top line past the text's end still hits a line of it.
    geometry.topLine = 80;
    EXPECT_EQ(geometry.ClientToCell({left, 0}, kCell, 50).first, 49);
    EXPECT_EQ(geometry.ClientToCell({left, 0}, kCell, 0).first, 0);
}

TEST(TextViewGeometry, ScrollingIntoViewMovesAsLittleAsItCan)
{
    TextViewGeometry geometry;
    geometry.topLine = 100;
    geometry.firstColumn = 40;
    const int screenLines = 20, lines = 1000;
    const struct
    {
        const char* name;
        int line;
        int top;
        int centredTop;
    } vertical[] = {
        {"shown", 110, 100, 100},
        {"last row shown", 119, 100, 100},
        {"one below", 120, 101, 110},
        {"far below", 500, 481, 490},
        {"above", 50, 50, 40},
        {"first line", 0, 0, 0},
        {"past the end", 5000, 999, 999},
    };
    for (const auto& c : vertical) {
        EXPECT_EQ(geometry.TopLineShowing(c.line, screenLines, lines), c.top) << c.name;
        EXPECT_EQ(geometry.TopLineCentring(c.line, screenLines, lines), c.centredTop) << c.name;
    }
    // A view too small for one whole line still shows the line asked for.
    EXPECT_EQ(geometry.TopLineShowing(300, 0, lines), 300);

    const int screenChars = 30, longest = 200;
    EXPECT_EQ(geometry.FirstColumnShowing(50, screenChars, longest), 40);
    // A caret just after the last column shown still counts as shown.
    EXPECT_EQ(geometry.FirstColumnShowing(70, screenChars, longest), 40);
    EXPECT_EQ(geometry.FirstColumnShowing(71, screenChars, longest), 41);
    EXPECT_EQ(geometry.FirstColumnShowing(10, screenChars, longest), 10);
    EXPECT_EQ(geometry.FirstColumnShowing(500, screenChars, longest), 199);
    EXPECT_EQ(geometry.FirstColumnShowing(5, screenChars, 0), 0);
}

TEST(TextViewGeometry, TheGutterFitsTheLastLineNumberAndTheScreenWhatIsLeft)
{
    EXPECT_EQ(TextViewGeometry::GutterWidthFor(false, 5000, 8), 0);
    const struct
    {
        int lines;
        int digits;
    } cases[] = {{0, 2}, {99, 2}, {100, 3}, {999, 3}, {1000, 4}, {123456, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(TextViewGeometry::GutterWidthFor(true, c.lines, 8), (c.digits + 1) * 8)
            << c.lines;
    }

    TextViewGeometry geometry;
    EXPECT_EQ(TextViewGeometry::ScreenLines(330, 16), 20);
    EXPECT_EQ(geometry.ScreenChars(300, 8), (300 - TextViewGeometry::kMarginWidth) / 8);
    geometry.gutterWidth = 32;
    EXPECT_EQ(geometry.ScreenChars(300, 8), (300 - 32 - TextViewGeometry::kMarginWidth) / 8);
    EXPECT_EQ(geometry.ScreenChars(10, 8), 0);
}

} // namespace
