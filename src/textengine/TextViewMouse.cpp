// Mouse selection by characters, words and whole lines, scrolling while the
// button is held outside the window, and dragging the selection away.

#include "textengine/TextView.h"

#include "textengine/TextBuffer.h"
#include "textengine/TextCells.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace {

bool IsWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool Before(TextPoint a, TextPoint b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

// The margin selects whole lines; an arrow pointing into the text says so.
const QCursor& MarginCursor()
{
    // Never destroyed: a cursor must not outlive the application object.
    static const QCursor* const cursor = [] {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::black);
        const QPointF arrow[] = {{12.5, 0.5}, {12.5, 16.5}, {8.5, 12.5}, {5.5, 18.5},
                                 {3.5, 17.5}, {6.5, 11.5}, {1.5, 11.5}};
        painter.drawPolygon(arrow, int(std::size(arrow)));
        painter.end();
        return new QCursor(pixmap, 12, 0);
    }();
    return *cursor;
}

// Over the selected text or the cell that shows a selected line break.
bool OverSelection(const CTextView& view, QPoint pixel)
{
    if (!view.IsSelection() || pixel.x() < view.TextLeft() || pixel.y() < 0
        || pixel.y() >= (view.LineCount() - view.TopLine()) * view.GetLineHeight())
        return false;
    const TextPoint at = view.ClientToText(pixel);
    TextPoint start, end;
    view.GetSelection(start, end);
    if (Before(at, start) || !Before(at, end))
        return false;
    if (at.x == view.LineLength(at.y))
        return pixel.x() < view.TextToClient(at).x() + view.GetCharWidth();
    return true;
}

} // namespace

void CTextView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pixel = event->position().toPoint();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    m_lastMousePixel = pixel;

    if (event->button() == Qt::RightButton) {
        // The context menu acts on the selection it was opened over;
        // elsewhere it acts where it was opened.
        if (!OverSelection(*this, pixel))
            ApplyMove(ClientToCaret(pixel), false);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();

    if (pixel.x() < TextLeft()) {
        if (ctrl) {
            SelectAll();
            return;
        }
        if (!shift)
            m_anchor = {0, ClientToText(pixel).y};
        m_lineMode = true;
        m_wordMode = false;
    } else {
        const TextPoint at = ClientToCaret(pixel);
        if (!shift && OverSelection(*this, pixel)) {
            // Wait for a move: it may be a drag or just a click.
            m_dragPending = true;
            m_dragPressPixel = pixel;
            m_dragPressPoint = at;
            return;
        }
        if (!shift)
            m_anchor = at;
        m_lineMode = false;
        m_wordMode = ctrl;
    }
    m_selecting = true;
    m_autoScrollTimer.start();
    ExtendMouseSelection(pixel);
}

void CTextView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pixel = event->position().toPoint();
    m_lastMousePixel = pixel;
    if (m_dragPending) {
        if (!(event->buttons() & Qt::LeftButton)) {
            m_dragPending = false;
        } else if ((pixel - m_dragPressPixel).manhattanLength()
                   >= QApplication::startDragDistance()) {
            m_dragPending = false;
            StartDrag();
            return;
        }
    }
    if (m_selecting) {
        if (m_lineMode && pixel.x() >= TextLeft())
            m_lineMode = false;
        ExtendMouseSelection(pixel);
    }
    UpdateCursorShape(pixel);
}

void CTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    // A click on the selection that never became a drag.
    if (m_dragPending)
        ApplyMove(m_dragPressPoint, false);
    EndMouseSelection();
}

void CTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pixel = event->position().toPoint();
    if (event->button() != Qt::LeftButton || pixel.x() < TextLeft()) {
        mousePressEvent(event);
        return;
    }
    event->accept();
    m_lastMousePixel = pixel;
    m_dragPending = false;
    // The cell under the pointer decides, not the nearest boundary: a
    // double click on the "." of "end." is not a click on "end".
    const TextPoint cell = ClientToText(pixel);
    const std::string_view line = Line(cell.y);
    if (cell.x < int(line.size()) && IsWordByte(line[size_t(cell.x)]))
        SelectWordAt(cell);
    else
        ApplyMove(ClientToCaret(pixel), false);
    m_lineMode = false;
    m_wordMode = true;
    m_selecting = true;
    m_autoScrollTimer.start();
}

void CTextView::OnAutoScrollTimer()
{
    if (!m_selecting) {
        m_autoScrollTimer.stop();
        return;
    }
    const QPoint pixel = m_lastMousePixel;
    const int height = viewport()->height();
    const int lineHeight = GetLineHeight();
    int lines = 0;
    if (pixel.y() < 0)
        lines = -pixel.y() > lineHeight ? -3 : -1;
    else if (pixel.y() >= height)
        lines = pixel.y() - height > lineHeight ? 3 : 1;
    if (lines != 0)
        ScrollToLine(std::clamp(m_topLine + lines, 0, LineCount() - 1));
    if (pixel.x() < 0)
        ScrollToChar(m_firstColumn - 1);
    else if (pixel.x() >= viewport()->width())
        ScrollToChar(std::min(m_firstColumn + 1, std::max(GetMaxLineLength() - 1, 0)));
    ExtendMouseSelection(pixel);
}

void CTextView::StartDrag()
{
    if (!IsSelection() || !m_buffer)
        return;
    TextPoint start, end;
    GetSelection(start, end);
    const std::string text = CopySelectionText(start, end);
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    m_dragSourceStart = start;
    m_dragSourceEnd = end;
    m_dragging = true;

    // A move within the buffer (drop, then removal of the source) undoes as
    // one step.
    CTextBuffer* buffer = m_buffer;
    buffer->OpenUndoGroup(false);
    const auto allowed = Qt::DropActions::fromInt(DropEffects());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const QPointer<CTextView> self(this);
    const Qt::DropAction action =
        drag->exec(allowed, allowed & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    if (!self)
        return;
    if (action != Qt::IgnoreAction)
        OnDragFinished(action);
    buffer->CloseUndoGroup(this);
    m_dragging = false;
    // The drag swallowed the button release.
    EndMouseSelection();
}

void CTextView::SelectWordAt(TextPoint point)
{
    const TextPoint start = WordStart(point);
    const TextPoint end = WordEnd(point);
    SetCursorPos(end);
    m_anchor = start;
    SetSelection(start, end);
    EnsureVisible(end);
}

TextPoint CTextView::WordStart(TextPoint point) const
{
    const std::string_view line = Line(point.y);
    int x = std::clamp(point.x, 0, int(line.size()));
    while (x > 0 && IsWordByte(line[size_t(x - 1)]))
        --x;
    return {x, point.y};
}

TextPoint CTextView::WordEnd(TextPoint point) const
{
    const std::string_view line = Line(point.y);
    int x = std::clamp(point.x, 0, int(line.size()));
    while (x < int(line.size()) && IsWordByte(line[size_t(x)]))
        ++x;
    return {x, point.y};
}

void CTextView::ExtendMouseSelection(QPoint pixel)
{
    // Outside the window the selection stops at its edge; the timer
    // scrolls the rest in.
    pixel.setX(std::clamp(pixel.x(), 0, std::max(viewport()->width() - 1, 0)));
    pixel.setY(std::clamp(pixel.y(), 0, std::max(viewport()->height() - 1, 0)));

    if (m_lineMode) {
        const int line = ClientToText(pixel).y;
        const int last = LineCount() - 1;
        const TextPoint start{0, std::min(line, m_anchor.y)};
        const int final = std::max(line, m_anchor.y);
        // Whole lines include their line break; the last line has none.
        const TextPoint end = final < last ? TextPoint{0, final + 1}
                                           : TextPoint{LineLength(last), last};
        SetCursorPos({0, line});
        if (line < m_anchor.y)
            SetSelection(end, start);
        else
            SetSelection(start, end);
        return;
    }

    const TextPoint at = ClientToCaret(pixel);
    if (!m_wordMode) {
        SetCursorPos(at);
        SetSelection(m_anchor, at);
        return;
    }
    // Both ends grow away from the anchor to whole words.
    if (Before(at, m_anchor)) {
        const TextPoint to = WordStart(at);
        SetCursorPos(to);
        SetSelection(WordEnd(m_anchor), to);
    } else {
        const TextPoint to = WordEnd(at);
        SetCursorPos(to);
        SetSelection(WordStart(m_anchor), to);
    }
}

void CTextView::EndMouseSelection()
{
    // Shift+click and Shift+arrows after a word selection extend it from
    // its far end, not from inside the first word.
    if (m_selecting && m_wordMode)
        m_anchor = m_selStart;
    m_selecting = false;
    m_wordMode = false;
    m_lineMode = false;
    m_dragPending = false;
    m_autoScrollTimer.stop();
    UpdateCursorShape(m_lastMousePixel);
}

void CTextView::UpdateCursorShape(QPoint pixel)
{
    QWidget* area = viewport();
    if (pixel.x() < TextLeft()) {
        if (area->cursor().shape() != Qt::BitmapCursor)
            area->setCursor(MarginCursor());
        return;
    }
    // While a selection is being made the pointer stays a text beam even
    // over the part already selected.
    const Qt::CursorShape shape =
        !m_selecting && OverSelection(*this, pixel) ? Qt::ArrowCursor : Qt::IBeamCursor;
    if (area->cursor().shape() != shape)
        area->setCursor(shape);
}
