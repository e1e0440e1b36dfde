#include "textengine/TextRenderer.h"

#include "textengine/TextCells.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>

namespace {

// Lines longer than this are coloured only as far as drawing needs, plus a
// margin wider than any token whose colour depends on what follows it.
constexpr int kPartialColourLength = 64 * 1024;
constexpr int kColourMargin = 16 * 1024;
// How far apart the walk along a huge line leaves marks to start from.
constexpr int kMarkBytes = 64 * 1024;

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

void TextRenderer::SetFont(const QFont& font)
{
    m_font = font;
    ResetMetrics();
}

void TextRenderer::ResetMetrics()
{
    m_lineHeight = m_charWidth = -1;
    m_glyphsReady = false;
}

int TextRenderer::LineHeight() const
{
    if (m_lineHeight < 0)
        m_lineHeight = std::max(1, QFontMetrics(m_font).height());
    return m_lineHeight;
}

int TextRenderer::CharWidth() const
{
    if (m_charWidth < 0)
        m_charWidth = std::max(1, QFontMetrics(m_font).horizontalAdvance(QLatin1Char('X')));
    return m_charWidth;
}

QColor TextRenderer::CurrentLineColour() const
{
    // A light tint of the selection colour over the text background.
    return Blend(m_client.ColourOf(ColourLineBackground), m_client.ColourOf(ColourSelBackground),
                 12);
}

void TextRenderer::PrepareGlyphs()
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

TextRenderer::LineRuns& TextRenderer::RunsFor(std::string_view text)
{
    return text.size() > size_t(kPartialColourLength) ? m_longRuns : m_shortRuns;
}

// Runs of colour: bytes before the first block are plain text. The last line
// drawn keeps its runs. A very long line is coloured only as far as drawing
// needs, with a margin, so that typing near its start does not colour ten
// megabytes at each key; a later need further on colours it again, at least
// twice as far.
void TextRenderer::ColourRuns(LineRuns& runs, int line, std::string_view text, int lineCount,
                               int need)
{
    LineDrawCache& cache = runs.cache;
    if (cache.line != line) {
        cache = {};
        cache.line = line;
    }
    const int length = int(text.size());
    if (length == 0)
        return;
    int want = length;
    if (length > kPartialColourLength) {
        want = std::min(length, need + kColourMargin);
        if (cache.coloured && cache.colouredTo >= want)
            return;
        if (cache.coloured)
            want = std::min(length, std::max(want, 2 * cache.colouredTo));
    } else if (cache.coloured) {
        return;
    }
    // Where the first shown cell lies stays: it is before the bytes needed,
    // and colouring from the start gives the same runs that far.
    if (runs.blocks.size() < size_t(want) * 3)
        runs.blocks.resize(size_t(want) * 3);
    const auto colour = [this](LineCookie start, int l, TextBlock* blocks, int& n) {
        return m_client.ColourLine(start, l, blocks, n);
    };
    const LineCookie start = m_cookies.CookieAtLineEnd(line - 1, lineCount, colour);
    if (want == length) {
        const LineCookie end =
            m_client.ColourLine(start, line, runs.blocks.data(), cache.blockCount);
        m_cookies.Store(line, end);
    } else {
        m_client.ColourLineStart(start, line, want, runs.blocks.data(), cache.blockCount);
    }
    cache.coloured = true;
    cache.colouredTo = want;
}

void TextRenderer::ForgetRunsFrom(int line, int x)
{
    m_shortRuns.cache = {};
    const LineDrawCache kept = m_longRuns.cache;
    LineDrawCache& cache = m_longRuns.cache;
    cache = {};
    // Cells before x are as they were; their runs are looked up again.
    if (kept.line != line)
        return;
    cache.line = line;
    cache.marks = kept.marks;
    while (!cache.marks.empty() && cache.marks.back().first > x)
        cache.marks.pop_back();
    if (kept.firstColumn < 0 || kept.x > x)
        return;
    cache.firstColumn = kept.firstColumn;
    cache.x = kept.x;
    cache.column = kept.column;
}

void TextRenderer::DrawLine(QPainter& painter, const QRect& rect, int line,
                             std::string_view text, int lineCount, const Look& look)
{
    if (line < 0) {
        painter.fillRect(rect, m_client.ColourOf(ColourEmptyArea));
        return;
    }
    PrepareGlyphs();
    const int length = int(text.size());
    const int charWidth = CharWidth();
    const int firstColumn = look.firstColumn;
    const QColor background =
        look.currentLine ? CurrentLineColour() : m_client.ColourOf(ColourLineBackground);
    const QColor selBackground = m_client.ColourOf(ColourSelBackground);
    const QColor selText = m_client.ColourOf(ColourSelText);
    // Control bytes stand out from typed "^" letters by a tinted cell.
    const QColor controlBackground = Blend(background, m_client.ColourOf(ColourText), 15);

    const int lastColumn = firstColumn + rect.width() / charWidth + 1;
    // A cell takes at most four bytes: this many bytes hold every cell shown.
    LineRuns& runs = RunsFor(text);
    LineDrawCache& cache = runs.cache;
    ColourRuns(runs, line, text, lineCount,
               int(std::min<qint64>(length, qint64(lastColumn) * 4 + 4)));
    const TextBlock* const blocks = runs.blocks.data();
    const int blockCount = cache.blockCount;

    const TextRange& sel = look.selection;
    const int selFrom = sel.start.y < line ? 0 : sel.start.y == line ? sel.start.x : length + 1;
    const int selTo = sel.end.y > line ? length + 1 : sel.end.y == line ? sel.end.x : 0;
    const qreal baseline = rect.top() + QFontMetrics(m_font).ascent();
    const auto cellX = [&](int column) {
        return rect.left() + (column - firstColumn) * charWidth;
    };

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
    // Scrolled to the right: start where the first shown cell was found, or
    // go on from there when the view scrolled on to the right since.
    bool found = cache.firstColumn == firstColumn;
    if (cache.firstColumn >= 0 && cache.column <= firstColumn) {
        x = cache.x;
        column = cache.column;
    }
    if (!found && !cache.marks.empty()) {
        // The last mark before the first shown column, when it is nearer.
        const auto mark = std::upper_bound(
            cache.marks.begin(), cache.marks.end(), firstColumn,
            [](int wanted, const std::pair<int, int>& at) { return wanted < at.second; });
        if (mark != cache.marks.begin() && std::prev(mark)->second > column) {
            x = std::prev(mark)->first;
            column = std::prev(mark)->second;
        }
    }
    if (x > 0) {
        // The run the cell lies in: the last that starts at or before it.
        block = int(std::upper_bound(blocks, blocks + blockCount, x,
                                     [](int at, const TextBlock& run) { return at < run.charPos; })
                    - blocks);
        if (block > 0)
            colourIndex = blocks[block - 1].colorIndex;
    }
    const bool marking = length > kPartialColourLength;
    int nextMark = cache.marks.empty() ? kMarkBytes : cache.marks.back().first + kMarkBytes;
    while (x < length && column < lastColumn) {
        if (marking && x >= nextMark) {
            cache.marks.emplace_back(x, column);
            nextMark = x + kMarkBytes;
        }
        while (block < blockCount && blocks[block].charPos <= x) {
            colourIndex = blocks[block].colorIndex;
            ++block;
        }
        const bool selected = x >= selFrom && x < selTo;
        const auto c = static_cast<unsigned char>(text[size_t(x)]);
        const int cellBytes = c < 0x80 ? 1 : TextCells::CellLength(text, x);
        const bool control = IsControl(c);
        const int width = c < 0x80 && c != '\t' && !control
                              ? 1
                              : TextCells::CellWidth(text, x, column, look.tabSize);
        if (column + width > firstColumn) {
            // Looked up only for cells shown: the walk to a far column passes
            // millions of runs.
            if (colourIndex != lastIndex) {
                runColour = m_client.ColourOf(colourIndex);
                lastIndex = colourIndex;
            }
            if (!found) {
                found = true;
                cache.firstColumn = firstColumn;
                cache.x = x;
                cache.column = column;
            }
            const QColor& bg = selected  ? selBackground
                               : control ? controlBackground
                                         : background;
            const int from = std::max(column, firstColumn);
            if (!backgrounds.isEmpty() && backgrounds.back().to == from
                && backgrounds.back().colour == bg)
                backgrounds.back().to = column + width;
            else
                backgrounds.append({from, column + width, bg});
            // A character scrolled half out of view shows only its background.
            if (column >= firstColumn && control) {
                const QColor& fg = selected ? selText : runColour;
                if (inks.isEmpty() || inks.back().second != fg)
                    inks.append({glyphs.size(), fg});
                glyphs.append(m_asciiGlyphs[size_t('^')]);
                positions.append(QPointF(cellX(column), baseline));
                glyphs.append(m_asciiGlyphs[c]);
                positions.append(QPointF(cellX(column + 1), baseline));
            } else if (column >= firstColumn && c != ' ' && c != '\t') {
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
    // Fallback text goes through the painter's font; glyph runs carry their own.
    if (!fallbacks.isEmpty() && painter.font() != m_font)
        painter.setFont(m_font);
    for (const FallbackCell& cell : fallbacks) {
        painter.setPen(cell.colour);
        painter.drawText(QPointF(cellX(cell.column), baseline), cell.text);
    }

    int right = cellX(column);
    if (x >= length) {
        // The line break counts as one selected cell when it is selected.
        if (length >= selFrom && length < selTo && column >= firstColumn) {
            painter.fillRect(QRect(right, rect.top(), charWidth, rect.height()), selBackground);
            right += charWidth;
        }
    }
    right = std::max(right, rect.left());
    if (right < rect.right() + 1)
        painter.fillRect(QRect(right, rect.top(), rect.right() + 1 - right, rect.height()),
                         look.currentLine ? background : m_client.ColourOf(ColourEmptyArea));
}
