// Mouse selection by characters, words and whole lines, scrolling while the
// button is held outside the window, and dragging the selection away.

#include "textengine/TextView.h"

#include "textengine/ByteScan.h"
#include "textengine/Movement.h"
#include "textengine/TextBuffer.h"
#include "textengine/UndoGroup.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include <algorithm>

namespace {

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
    if (!view.Caret().selection.Contains(at))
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
    m_mouse.lastPixel = pixel;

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
            m_caret.anchor = {0, ClientToText(pixel).y};
        m_mouse.lineMode = true;
        m_mouse.wordMode = false;
    } else {
        const TextPoint at = ClientToCaret(pixel);
        if (!shift && OverSelection(*this, pixel)) {
            // Wait for a move: it may be a drag or just a click.
            m_mouse.dragPending = true;
            m_mouse.dragPressPixel = pixel;
            m_mouse.dragPressPoint = at;
            return;
        }
        if (!shift)
            m_caret.anchor = at;
        m_mouse.lineMode = false;
        m_mouse.wordMode = ctrl;
    }
    m_mouse.selecting = true;
    m_autoScrollTimer.start();
    ExtendMouseSelection(pixel);
}

void CTextView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pixel = event->position().toPoint();
    m_mouse.lastPixel = pixel;
    if (m_mouse.dragPending) {
        if (!(event->buttons() & Qt::LeftButton)) {
            m_mouse.dragPending = false;
        } else if ((pixel - m_mouse.dragPressPixel).manhattanLength()
                   >= QApplication::startDragDistance()) {
            m_mouse.dragPending = false;
            StartDrag();
            return;
        }
    }
    if (m_mouse.selecting) {
        if (m_mouse.lineMode && pixel.x() >= TextLeft())
            m_mouse.lineMode = false;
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
    if (m_mouse.dragPending)
        ApplyMove(m_mouse.dragPressPoint, false);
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
    m_mouse.lastPixel = pixel;
    m_mouse.dragPending = false;
    // The cell under the pointer decides, not the nearest boundary: a
    // double click on the "." of "end." is not a click on "end".
    const TextPoint cell = ClientToText(pixel);
    const std::string_view line = Line(cell.y);
    if (cell.x < int(line.size()) && IsWordByte((unsigned char)line[size_t(cell.x)]))
        SelectWordAt(cell);
    else
        ApplyMove(ClientToCaret(pixel), false);
    m_mouse.lineMode = false;
    m_mouse.wordMode = true;
    m_mouse.selecting = true;
    m_autoScrollTimer.start();
}

void CTextView::OnAutoScrollTimer()
{
    if (!m_mouse.selecting) {
        m_autoScrollTimer.stop();
        return;
    }
    const QPoint pixel = m_mouse.lastPixel;
    const int height = viewport()->height();
    const int lineHeight = GetLineHeight();
    int lines = 0;
    if (pixel.y() < 0)
        lines = -pixel.y() > lineHeight ? -3 : -1;
    else if (pixel.y() >= height)
        lines = pixel.y() - height > lineHeight ? 3 : 1;
    if (lines != 0)
        ScrollToLine(std::clamp(m_geometry.topLine + lines, 0, LineCount() - 1));
    if (pixel.x() < 0)
        ScrollToChar(m_geometry.firstColumn - 1);
    else if (pixel.x() >= viewport()->width())
        ScrollToChar(std::min(m_geometry.firstColumn + 1, std::max(GetMaxLineLength() - 1, 0)));
    ExtendMouseSelection(pixel);
}

void CTextView::StartDrag()
{
    if (!IsSelection() || !m_buffer)
        return;
    const TextRange selected = m_caret.Selected();
    const std::string text = CopySelectionText(selected.start, selected.end);
    auto* data = new QMimeData;
    data->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
    m_caret.dragSource = selected;
    m_caret.dragging = true;

    {
        // A move within the buffer (drop, then removal of the source) undoes
        // as one step.
        UndoGroup group(*m_buffer, this);
        const auto allowed = Qt::DropActions::fromInt(DropEffects());
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        const QPointer<CTextView> self(this);
        const Qt::DropAction action =
            drag->exec(allowed, allowed & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
        if (!self) {
            // Closed while dragging, and its buffer perhaps with it.
            group.Abandon();
            return;
        }
        if (action != Qt::IgnoreAction)
            OnDragFinished(action);
    }
    m_caret.dragging = false;
    // The drag swallowed the button release.
    EndMouseSelection();
}

void CTextView::SelectWordAt(TextPoint point)
{
    const TextPoint start = Movement::WordStart(Text(), point);
    const TextPoint end = Movement::WordEnd(Text(), point);
    SetCursorPos(end);
    m_caret.anchor = start;
    SetSelection(start, end);
    EnsureVisible(end);
}

void CTextView::ExtendMouseSelection(QPoint pixel)
{
    // Outside the window the selection stops at its edge; the timer
    // scrolls the rest in.
    pixel.setX(std::clamp(pixel.x(), 0, std::max(viewport()->width() - 1, 0)));
    pixel.setY(std::clamp(pixel.y(), 0, std::max(viewport()->height() - 1, 0)));

    if (m_mouse.lineMode) {
        const int line = ClientToText(pixel).y;
        const int last = LineCount() - 1;
        const TextPoint start{0, std::min(line, m_caret.anchor.y)};
        const int final = std::max(line, m_caret.anchor.y);
        // Whole lines include their line break; the last line has none.
        const TextPoint end = final < last ? TextPoint{0, final + 1}
                                           : TextPoint{LineLength(last), last};
        SetCursorPos({0, line});
        if (line < m_caret.anchor.y)
            SetSelection(end, start);
        else
            SetSelection(start, end);
        return;
    }

    const TextPoint at = ClientToCaret(pixel);
    if (!m_mouse.wordMode) {
        SetCursorPos(at);
        SetSelection(m_caret.anchor, at);
        return;
    }
    // Both ends grow away from the anchor to whole words.
    const TextPoint anchor = m_caret.anchor;
    if (at < anchor) {
        const TextPoint to = Movement::WordStart(Text(), at);
        SetCursorPos(to);
        SetSelection(Movement::WordEnd(Text(), anchor), to);
    } else {
        const TextPoint to = Movement::WordEnd(Text(), at);
        SetCursorPos(to);
        SetSelection(Movement::WordStart(Text(), anchor), to);
    }
}

void CTextView::EndMouseSelection()
{
    // Shift+click and Shift+arrows after a word selection extend it from
    // its far end, not from inside the first word.
    if (m_mouse.selecting && m_mouse.wordMode)
        m_caret.anchor = m_caret.selection.start;
    m_mouse.selecting = false;
    m_mouse.wordMode = false;
    m_mouse.lineMode = false;
    m_mouse.dragPending = false;
    m_autoScrollTimer.stop();
    UpdateCursorShape(m_mouse.lastPixel);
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
        !m_mouse.selecting && OverSelection(*this, pixel) ? Qt::ArrowCursor : Qt::IBeamCursor;
    if (area->cursor().shape() != shape)
        area->setCursor(shape);
}
