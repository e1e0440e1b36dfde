// Drawing of CTextView: margin, coloured runs with tabs expanded and UTF-8
// characters in single cells, the selection and the caret.

#include "textengine/TextView.h"

#include "textengine/MarginIcons.h"
#include "textengine/TextCells.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// Where a run of one colour pair is drawn: consecutive cells share a
// drawText call.
struct Segment
{
    int column = 0;
    QString text;
    QColor foreground;
    QColor background;
};

} // namespace

void CTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    for (const QRect& area : event->region())
        DrawRows(painter, area);
    if (m_caretShown && m_caretBlinkOn) {
        const QRect caret = CaretRect();
        if (caret.intersects(event->rect()))
            painter.fillRect(caret, ColourOf(ColourText));
    }
    if (!m_firstPaintDone && m_buffer) {
        m_firstPaintDone = true;
        Q_EMIT FirstPaintDone();
    }
}

void CTextView::DrawRows(QPainter& painter, const QRect& area)
{
    painter.setFont(m_font);
    const int height = GetLineHeight();
    const int width = viewport()->width();
    const int count = LineCount();
    const int firstRow = std::max(0, area.top() / height);
    const int lastRow = area.bottom() / height;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = m_topLine + row;
        const int y = row * height;
        const int shown = line < count ? line : -1;
        DrawMargin(painter, QRect(0, y, kMarginWidth, height), shown);
        DrawLine(painter, QRect(kMarginWidth, y, width - kMarginWidth, height), shown);
    }
}

void CTextView::DrawMargin(QPainter& painter, const QRect& rect, int line)
{
    // A checkerboard of the two button colours, aligned to the window.
    static const QBrush checker = [] {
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
    if (line < 0)
        return;
    if (const QPixmap* icon = MarginIconFor(LineFlags(line)))
        painter.drawPixmap(rect.left() + 2, rect.top() + (rect.height() - icon->height()) / 2,
                           *icon);
}

void CTextView::DrawLine(QPainter& painter, const QRect& rect, int line)
{
    if (line < 0) {
        painter.fillRect(rect, ColourOf(ColourEmptyArea));
        return;
    }
    const std::string_view text = Line(line);
    const int length = int(text.size());
    const int charWidth = GetCharWidth();
    const QColor background = ColourOf(ColourLineBackground);
    const QColor selBackground = ColourOf(ColourSelBackground);
    const QColor selText = ColourOf(ColourSelText);

    // Runs of colour: bytes before the first block are plain text.
    int blockCount = 0;
    if (length > 0) {
        if (m_blockScratch.size() < size_t(length) * 3)
            m_blockScratch.resize(size_t(length) * 3);
        const auto colour = [this](LineCookie start, int l, TextBlock* blocks, int& n) {
            return ColourLine(start, l, blocks, n);
        };
        const LineCookie start = m_cookies.CookieAtLineEnd(line - 1, LineCount(), colour);
        const LineCookie end = ColourLine(start, line, m_blockScratch.data(), blockCount);
        m_cookies.Store(line, end);
    }

    const int lastColumn = m_firstColumn + rect.width() / charWidth + 1;
    const int selFrom = m_drawSelStart.y < line ? 0
                        : m_drawSelStart.y == line ? m_drawSelStart.x : length + 1;
    const int selTo = m_drawSelEnd.y > line ? length + 1
                      : m_drawSelEnd.y == line ? m_drawSelEnd.x : 0;
    const int baseline = rect.top() + QFontMetrics(m_font).ascent();

    Segment segment;
    auto flush = [&] {
        if (segment.text.isEmpty())
            return;
        const int x = rect.left() + (segment.column - m_firstColumn) * charWidth;
        const QRect cells(x, rect.top(), int(segment.text.size()) * charWidth, rect.height());
        painter.fillRect(cells, segment.background);
        painter.setPen(segment.foreground);
        painter.drawText(x, baseline, segment.text);
        segment.text.clear();
    };

    int block = 0;
    int colourIndex = ColourText;
    int lastIndex = -1;
    QColor runColour;
    int column = 0;
    int x = 0;
    while (x < length && column < lastColumn) {
        while (block < blockCount && m_blockScratch[size_t(block)].charPos <= x) {
            colourIndex = m_blockScratch[size_t(block)].colorIndex;
            ++block;
        }
        const bool selected = x >= selFrom && x < selTo;
        if (colourIndex != lastIndex) {
            runColour = ColourOf(colourIndex);
            lastIndex = colourIndex;
        }
        const QColor fg = selected ? selText : runColour;
        const QColor bg = selected ? selBackground : background;
        const auto c = static_cast<unsigned char>(text[size_t(x)]);
        int cellBytes = 1;
        int width = 1;
        QString cell;
        if (c == '\t') {
            width = m_tabSize - column % m_tabSize;
            cell = QString(width, u' ');
        } else if (c < 0x80) {
            cell = QChar(c < 0x20 ? u' ' : char16_t(c));
        } else {
            cellBytes = TextCells::CellLength(text, x);
            cell = cellBytes > 1 ? QString::fromUtf8(text.data() + x, cellBytes)
                                 : QString(QChar(char16_t(c)));  // shown as Latin-1
        }
        if (column + width > m_firstColumn) {
            // Wide or combining characters keep to their own cell.
            const bool single = c < 0x80;
            if (!single || segment.text.isEmpty() || fg != segment.foreground
                || bg != segment.background) {
                flush();
                const int visibleFrom = std::max(column, m_firstColumn);
                segment.column = visibleFrom;
                segment.foreground = fg;
                segment.background = bg;
                if (column < m_firstColumn)
                    cell = QString(column + width - m_firstColumn, u' ');
            }
            segment.text += cell;
            if (!single)
                flush();
        }
        column += width;
        x += cellBytes;
    }
    flush();

    int right = rect.left() + (column - m_firstColumn) * charWidth;
    if (x >= length) {
        // The line break counts as one selected cell when it is selected.
        if (length >= selFrom && length < selTo && column >= m_firstColumn) {
            painter.fillRect(QRect(right, rect.top(), charWidth, rect.height()), selBackground);
            right += charWidth;
        }
    }
    right = std::max(right, rect.left());
    if (right < rect.right() + 1)
        painter.fillRect(QRect(right, rect.top(), rect.right() + 1 - right, rect.height()),
                         ColourOf(ColourEmptyArea));
}
