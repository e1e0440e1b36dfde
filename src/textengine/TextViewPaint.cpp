// Drawing of CTextView: line numbers, margin, coloured text, the selection
// and the caret. Every character is drawn at the left edge of its own cells,
// the same grid TextToClient and ClientToText use: a font's advance is rarely
// a whole number of pixels, and text drawn at its own advance drifts away
// from the caret and shows gaps where colours change.

#include "textengine/TextView.h"

#include "textengine/MarginIcons.h"
#include "textengine/TextCells.h"

#include <QGlyphRun>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

namespace {

// A run of columns sharing one background.
struct BackgroundRun
{
    int from = 0;
    int to = 0;
    QColor colour;
};

// A character the text font has no glyph for: drawn alone, so the font
// fallback can find one, but still at its cell.
struct FallbackCell
{
    int column = 0;
    QString text;
    QColor colour;
};

// base with share percent of tint.
QColor Blend(const QColor& base, const QColor& tint, int share)
{
    return QColor((base.red() * (100 - share) + tint.red() * share) / 100,
                  (base.green() * (100 - share) + tint.green() * share) / 100,
                  (base.blue() * (100 - share) + tint.blue() * share) / 100);
}

bool IsControl(unsigned char c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

} // namespace

void CTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    for (const QRect& area : event->region())
        DrawRows(painter, area);
    if (m_caretShown && m_caretBlinkOn) {
        const QRect& caret = m_caretRectShown;
        if (caret.intersects(event->rect())) {
            if (OverwriteCaret()) {
                // A block shows the character it covers, inverted.
                painter.setCompositionMode(QPainter::CompositionMode_Difference);
                painter.fillRect(caret, Qt::white);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            } else {
                painter.fillRect(caret, ColourOf(ColourText));
            }
        }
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
    const int textLeft = TextLeft();
    const int firstRow = std::max(0, area.top() / height);
    const int lastRow = area.bottom() / height;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = m_topLine + row;
        const int y = row * height;
        const int shown = line < count ? line : -1;
        if (m_gutterWidth > 0)
            DrawLineNumber(painter, QRect(0, y, m_gutterWidth, height), shown);
        DrawMargin(painter, QRect(m_gutterWidth, y, kMarginWidth, height), shown);
        DrawLine(painter, QRect(textLeft, y, width - textLeft, height), shown);
    }
}

void CTextView::DrawLineNumber(QPainter& painter, const QRect& rect, int line)
{
    const QPalette& colours = palette();
    painter.fillRect(rect, colours.color(QPalette::Window));
    if (line < 0)
        return;
    painter.setPen(line == m_cursor.y ? colours.color(QPalette::WindowText)
                                      : colours.color(QPalette::PlaceholderText));
    const int pad = GetCharWidth() / 2;
    painter.drawText(rect.adjusted(0, 0, -pad, 0), Qt::AlignRight | Qt::AlignTop,
                     QString::number(line + 1));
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

void CTextView::PrepareGlyphs()
{
    if (m_glyphsReady)
        return;
    m_rawFont = QRawFont::fromFont(m_font);
    QString ascii;
    // Control bytes show as a caret and a letter (^@ for NUL, ^? for DEL).
    for (int c = 0; c < 128; ++c)
        ascii += QChar(char16_t(c < 0x20 || c == 0x7F ? c ^ 0x40 : c));
    const QList<quint32> glyphs = m_rawFont.isValid() ? m_rawFont.glyphIndexesForString(ascii)
                                                      : QList<quint32>();
    for (int c = 0; c < 128; ++c)
        m_asciiGlyphs[size_t(c)] = glyphs.size() == 128 ? glyphs[c] : 0;
    m_glyphsReady = true;
}

void CTextView::DrawLine(QPainter& painter, const QRect& rect, int line)
{
    if (line < 0) {
        painter.fillRect(rect, ColourOf(ColourEmptyArea));
        return;
    }
    PrepareGlyphs();
    const std::string_view text = Line(line);
    const int length = int(text.size());
    const int charWidth = GetCharWidth();
    const bool currentLine = m_highlightCurrentLine && line == m_cursor.y;
    const QColor background = currentLine ? CurrentLineColour() : ColourOf(ColourLineBackground);
    const QColor selBackground = ColourOf(ColourSelBackground);
    const QColor selText = ColourOf(ColourSelText);
    // Control bytes stand out from typed "^" letters by a tinted cell.
    const QColor controlBackground = Blend(background, ColourOf(ColourText), 15);

    // Runs of colour: bytes before the first block are plain text. The last
    // line drawn keeps its runs, so the caret blinking on a huge line does
    // not colour it again and again.
    if (m_drawCache.line != line) {
        m_drawCache = {};
        m_drawCache.line = line;
    }
    int& blockCount = m_drawCache.blockCount;
    if (length > 0 && !m_drawCache.coloured) {
        if (m_blockScratch.size() < size_t(length) * 3)
            m_blockScratch.resize(size_t(length) * 3);
        const auto colour = [this](LineCookie start, int l, TextBlock* blocks, int& n) {
            return ColourLine(start, l, blocks, n);
        };
        const LineCookie start = m_cookies.CookieAtLineEnd(line - 1, LineCount(), colour);
        const LineCookie end = ColourLine(start, line, m_blockScratch.data(), blockCount);
        m_cookies.Store(line, end);
        m_drawCache.coloured = true;
    }

    const int lastColumn = m_firstColumn + rect.width() / charWidth + 1;
    const int selFrom = m_drawSelStart.y < line ? 0
                        : m_drawSelStart.y == line ? m_drawSelStart.x : length + 1;
    const int selTo = m_drawSelEnd.y > line ? length + 1
                      : m_drawSelEnd.y == line ? m_drawSelEnd.x : 0;
    const qreal baseline = rect.top() + QFontMetrics(m_font).ascent();
    const auto cellX = [&](int column) { return rect.left() + (column - m_firstColumn) * charWidth; };

    QVarLengthArray<BackgroundRun, 16> backgrounds;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // Where each colour's glyphs start in glyphs and positions.
    QVarLengthArray<std::pair<qsizetype, QColor>, 16> inks;
    QVarLengthArray<FallbackCell, 4> fallbacks;

    int block = 0;
    int colourIndex = ColourText;
    int lastIndex = -1;
    QColor runColour;
    int column = 0;
    int x = 0;
    // Scrolled to the right: start where the first shown cell was found.
    bool found = m_drawCache.firstColumn == m_firstColumn;
    if (found) {
        x = m_drawCache.x;
        column = m_drawCache.column;
        block = m_drawCache.block;
        colourIndex = m_drawCache.colourIndex;
    }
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
        const auto c = static_cast<unsigned char>(text[size_t(x)]);
        const int cellBytes = c < 0x80 ? 1 : TextCells::CellLength(text, x);
        const bool control = IsControl(c);
        const int width = c < 0x80 && c != '\t' && !control
                              ? 1
                              : TextCells::CellWidth(text, x, column, m_tabSize);
        if (column + width > m_firstColumn) {
            if (!found) {
                found = true;
                m_drawCache.firstColumn = m_firstColumn;
                m_drawCache.x = x;
                m_drawCache.column = column;
                m_drawCache.block = block;
                m_drawCache.colourIndex = colourIndex;
            }
            const QColor& bg = selected  ? selBackground
                               : control ? controlBackground
                                         : background;
            const int from = std::max(column, m_firstColumn);
            if (!backgrounds.isEmpty() && backgrounds.back().to == from
                && backgrounds.back().colour == bg)
                backgrounds.back().to = column + width;
            else
                backgrounds.append({from, column + width, bg});
            // A character scrolled half out of view shows only its background.
            if (column >= m_firstColumn && control) {
                const QColor& fg = selected ? selText : runColour;
                if (inks.isEmpty() || inks.back().second != fg)
                    inks.append({glyphs.size(), fg});
                glyphs.append(m_asciiGlyphs[size_t('^')]);
                positions.append(QPointF(cellX(column), baseline));
                glyphs.append(m_asciiGlyphs[c]);
                positions.append(QPointF(cellX(column + 1), baseline));
            } else if (column >= m_firstColumn && c != ' ' && c != '\t') {
                const QColor& fg = selected ? selText : runColour;
                quint32 glyph = c < 0x80 ? m_asciiGlyphs[c] : 0;
                QString fallback;
                if (c >= 0x80) {
                    fallback = cellBytes > 1 ? QString::fromUtf8(text.data() + x, cellBytes)
                                             : QString(QChar(char16_t(c)));  // shown as Latin-1
                    const QList<quint32> own = m_rawFont.glyphIndexesForString(fallback);
                    if (own.size() == 1)
                        glyph = own[0];
                }
                if (glyph != 0) {
                    if (inks.isEmpty() || inks.back().second != fg)
                        inks.append({glyphs.size(), fg});
                    glyphs.append(glyph);
                    positions.append(QPointF(cellX(column), baseline));
                } else {
                    if (fallback.isEmpty())
                        fallback = QChar(char16_t(c));
                    fallbacks.append({column, fallback, fg});
                }
            }
        }
        column += width;
        x += cellBytes;
    }

    for (const BackgroundRun& run : backgrounds)
        painter.fillRect(QRect(cellX(run.from), rect.top(), (run.to - run.from) * charWidth,
                               rect.height()),
                         run.colour);
    for (qsizetype i = 0; i < inks.size(); ++i) {
        const qsizetype from = inks[i].first;
        const qsizetype to = i + 1 < inks.size() ? inks[i + 1].first : glyphs.size();
        QGlyphRun run;
        run.setRawFont(m_rawFont);
        run.setGlyphIndexes(glyphs.mid(from, to - from));
        run.setPositions(positions.mid(from, to - from));
        painter.setPen(inks[i].second);
        painter.drawGlyphRun(QPointF(0, 0), run);
    }
    for (const FallbackCell& cell : fallbacks) {
        painter.setPen(cell.colour);
        painter.drawText(QPointF(cellX(cell.column), baseline), cell.text);
    }

    int right = cellX(column);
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
                         currentLine ? background : ColourOf(ColourEmptyArea));
}

QColor CTextView::CurrentLineColour() const
{
    // A light tint of the selection colour over the text background.
    return Blend(ColourOf(ColourLineBackground), ColourOf(ColourSelBackground), 12);
}
