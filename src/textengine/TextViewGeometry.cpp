/*
 * Converts between text cells and client pixels, and works out the top line, first column and
 * gutter width a view should use. The methods change none of the struct's fields, so a new scroll
 * position or gutter width takes effect only when the caller stores it. Character sizes must not
 * be zero, because pixels are divided by them.
 */
#include "textengine/TextViewGeometry.h"

#include <algorithm>

QPoint TextViewGeometry::CellToClient(int line, int column, QSize cell) const
{
    return {cell.width() * (column - firstColumn) + TextLeft(), cell.height() * (line - topLine)};
}

std::pair<int, int> TextViewGeometry::ClientToCell(QPoint pixel, QSize cell, int lineCount) const
{
    const int last = std::max(lineCount - 1, 0);
    const int line = std::clamp(pixel.y() / cell.height() + topLine, 0, last);
    const int dx = pixel.x() - TextLeft();
    // Integer division rounds towards zero; left of the text is column 0.
    const int column = std::max(0, (dx < 0 ? 0 : dx / cell.width()) + firstColumn);
    return {line, column};
}

int TextViewGeometry::ScreenLines(int height, int lineHeight)
{
    return height / lineHeight;
}

int TextViewGeometry::ScreenChars(int width, int charWidth) const
{
    return std::max(0, (width - TextLeft()) / charWidth);
}

int TextViewGeometry::TopLineShowing(int line, int screenLines, int lineCount) const
{
    // With 0 screen lines, a line already at the top would count as below the screen and give line
    // + 1.
    screenLines = std::max(screenLines, 1);
    int top = topLine;
    if (line < top)
        top = line;
    else if (line > top + screenLines - 1)
        top = line - screenLines + 1;
    return std::clamp(top, 0, std::max(lineCount - 1, 0));
}

int TextViewGeometry::TopLineCentring(int line, int screenLines, int lineCount) const
{
    screenLines = std::max(screenLines, 1);
    if (line >= topLine && line <= topLine + screenLines - 1)
        return topLine;
    return std::clamp(line - screenLines / 2, 0, std::max(lineCount - 1, 0));
}

int TextViewGeometry::FirstColumnShowing(int column, int screenChars, int longest) const
{
    int first = firstColumn;
    if (column < first)
        first = column;
    else if (column > first + screenChars)
        first = column - screenChars;
    return std::clamp(first, 0, std::max(longest - 1, 0));
}

int TextViewGeometry::GutterWidthFor(bool lineNumbers, int lineCount, int charWidth)
{
    if (!lineNumbers)
        return 0;
    int digits = 2;
    // 99 lines keep 2 digits and 1000 lines reach 4, which makes a gutter of 5 characters.
    for (int count = lineCount; count >= 100; count /= 10)
        ++digits;
    return (digits + 1) * charWidth;
}
