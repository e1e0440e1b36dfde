// Painting of CTextView: each row is the line number, the bookmark margin
// and the text, drawn by the margin painter and the renderer; the caret on
// top.

#include "textengine/TextView.h"

#include "textengine/MarginPainter.h"

#include <QPaintEvent>
#include <QPainter>

void CTextView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    // Each rectangle of the region is drawn by itself, so two distant strips do not cost the rows
    // between them.
    for (const QRect& area : event->region())
        DrawRows(painter, area);
    if (m_caretShown && m_caretBlinkOn) {
        const QRect& caret = m_caretRectShown;
        if (caret.intersects(event->rect())) {
            if (OverwriteCaret()) {
                // A block shows the character it covers, inverted.
                painter.setCompositionMode(QPainter::CompositionMode_Difference);
                // Difference with white leaves 255 minus what is there, so black on white turns
                // white on black. The rows must be drawn first, as inverting the same pixels twice
                // would restore them.
                painter.fillRect(caret, Qt::white);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            } else {
                painter.fillRect(caret, ColourOf(ColourText));
            }
        }
    }
    if (!m_firstPaintDone && m_buffer) {
        // Set before the signal goes out, so a paint started from a slot does not emit it again;
        // paints without a buffer leave it unset.
        m_firstPaintDone = true;
        Q_EMIT FirstPaintDone();
    }
}

TextRenderer::Look CTextView::LookOf(int line) const
{
    return {m_geometry.firstColumn, m_tabSize, m_caret.Selected(),
            m_highlightCurrentLine && line == m_caret.cursor.y};
}

void CTextView::DrawRows(QPainter& painter, const QRect& area)
{
    painter.setFont(m_renderer.Font());
    const int height = GetLineHeight();
    const int width = viewport()->width();
    const int count = LineCount();
    const int textLeft = TextLeft();
    // With rows 16 pixels high, an area from y 20 to 50 covers rows 1 to 3; a row touched only in
    // part is still drawn at its full height.
    const int firstRow = std::max(0, area.top() / height);
    const int lastRow = area.bottom() / height;
    for (int row = firstRow; row <= lastRow; ++row) {
        const int line = m_geometry.topLine + row;
        const int y = row * height;
        // Rows below the last line become -1, which keeps them out of LineFlags while they still
        // go to the painters.
        const int shown = line < count ? line : -1;
        if (m_geometry.gutterWidth > 0)
            MarginPainter::DrawLineNumber(painter, QRect(0, y, m_geometry.gutterWidth, height), shown,
                                          shown == m_caret.cursor.y, palette(),
                                          GetCharWidth() / 2);
        MarginPainter::DrawBookmarkMargin(painter, QRect(m_geometry.gutterWidth, y, kMarginWidth, height),
                                          shown >= 0, shown >= 0 ? LineFlags(shown) : 0);
        m_renderer.DrawLine(painter, QRect(textLeft, y, width - textLeft, height), shown,
                            Line(shown), count, LookOf(shown));
    }
}
