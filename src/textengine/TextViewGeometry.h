#pragma once
// Where a text view's text lies in its client area: the line and column it
// is scrolled to and the width of its line-number gutter, and the
// arithmetic between text cells and client pixels that hit-testing, the
// caret, scrolling into view and painting share. No window, so it is
// tested without one; the view keeps the events, timers and scroll bars.

#include <QPoint>
#include <QSize>

#include <utility>

struct TextViewGeometry
{
    // Between the gutter and the text: room for the margin's marks.
    static constexpr int kMarginWidth = 20;

    int topLine = 0;      // the first line shown
    int firstColumn = 0;  // the first (tab-expanded) column shown
    int gutterWidth = 0;  // of the line numbers; 0 without them

    int TextLeft() const { return gutterWidth + kMarginWidth; }

    // The client pixel of the top left of a cell; cell: a character's size.
    QPoint CellToClient(int line, int column, QSize cell) const;
    // The line (within lineCount lines) and column under a client pixel;
    // left of the text is column 0.
    std::pair<int, int> ClientToCell(QPoint pixel, QSize cell, int lineCount) const;

    // Whole lines and columns a client area of that size shows.
    static int ScreenLines(int height, int lineHeight);
    int ScreenChars(int width, int charWidth) const;

    // The top line that shows line, moving as little as it can.
    int TopLineShowing(int line, int screenLines, int lineCount) const;
    // The same, but a line off screen comes to the middle rows.
    int TopLineCentring(int line, int screenLines, int lineCount) const;
    // The first column that shows column, moving as little as it can;
    // longest: the longest line's width in columns.
    int FirstColumnShowing(int column, int screenChars, int longest) const;

    // Room for the numbers of lineCount lines and a space, at least two digits.
    static int GutterWidthFor(bool lineNumbers, int lineCount, int charWidth);
};
