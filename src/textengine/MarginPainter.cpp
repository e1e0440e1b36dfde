/*
 * Paints one row of either margin strip per call, background first, so that a row below the text
 * is still filled and keeps no old pixels.
 */
#include "textengine/MarginPainter.h"

#include "textengine/MarginIcons.h"

#include <QPainter>
#include <QPixmap>

namespace MarginPainter {

void DrawLineNumber(QPainter& painter, const QRect& rect, int line, bool caretLine,
                    const QPalette& colours, int pad)
{
    painter.fillRect(rect, colours.color(QPalette::Window));
    if (line < 0)
        return;
    painter.setPen(caretLine ? colours.color(QPalette::WindowText)
                             : colours.color(QPalette::PlaceholderText));
    painter.drawText(rect.adjusted(0, 0, -pad, 0), Qt::AlignRight | Qt::AlignTop,
                     QString::number(line + 1));
}

void DrawBookmarkMargin(QPainter& painter, const QRect& rect, bool hasLine,
                        std::uint32_t lineFlags)
{
    // A checkerboard of the two button colours, aligned to the window.
    static const QBrush checker = [] {
        // The tile has an even side, so the one-pixel checks continue across its edges without a
        // seam.
        QPixmap tile(8, 8);
        QPainter p(&tile);
        const QPalette palette;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                p.fillRect(x, y, 1, 1, (x + y) % 2 ? palette.color(QPalette::Button)
                                                   : palette.color(QPalette::Light));
        return QBrush(tile);
    }();
    painter.fillRect(rect, checker);
    if (!hasLine)
        return;
    // A null icon leaves the bare checkerboard. Otherwise the icon is centred in the row's height:
    // 16 pixels in a 20-pixel row start 2 below its top.
    if (const QPixmap* icon = MarginIconFor(lineFlags))
        painter.drawPixmap(rect.left() + 2, rect.top() + (rect.height() - icon->height()) / 2,
                           *icon);
}

} // namespace MarginPainter
