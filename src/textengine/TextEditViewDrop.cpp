// Dropping dragged text: the drop indicator, scrolling at the edges while
// dragging and inserting the text.

#include "textengine/TextEditView.h"

#include "textengine/TextBuffer.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <string>

namespace {

// Width in pixels of the strip along an edge of the view where a drag scrolls it.
constexpr int kDropScrollMargin = 5;

// Used both while dragging and at the drop, so the action shown to the user is the one carried
// out.
Qt::DropAction ActionFor(Qt::KeyboardModifiers modifiers)
{
    return modifiers & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
}

} // namespace

bool CTextEditView::AcceptsDrop(const QMimeData* data) const
{
    if (!QueryEditable() || !data || !data->hasText())
        return false;
    // Files from a file manager also carry their addresses as text; they are
    // for the main window to open, not to be typed in.
    if (data->hasUrls()) {
        // One local file among the addresses is enough to refuse the drop; text that comes with
        // web addresses only is still accepted.
        const QList<QUrl> urls = data->urls();
        if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
            return false;
    }
    return true;
}

// Worked out from m_dropPos and the current scroll position, so a repaint of the old place has to
// be requested before either changes.
QRect CTextEditView::DropIndicatorRect() const
{
    const QPoint at = TextToClient(m_dropPos);
    return {at.x(), at.y(), 2, GetLineHeight()};
}

void CTextEditView::ShowDropIndicator(QPoint pixel)
{
    if (!m_dropCaretShown) {
        m_dropCaretShown = true;
        UpdateCaret();
    } else {
        // The bar's old place is marked for repainting while m_dropPos still points to it;
        // otherwise a trail of bars would stay behind.
        viewport()->update(DropIndicatorRect());
    }
    m_dropPos = ClientToCaret(pixel);
    viewport()->update(DropIndicatorRect());
}

void CTextEditView::HideDropIndicator()
{
    if (!m_dropCaretShown)
        return;
    // The update is only queued: by the time it paints, the flag is off and the text is drawn
    // without the bar.
    viewport()->update(DropIndicatorRect());
    m_dropCaretShown = false;
    UpdateCaret();
}

void CTextEditView::paintEvent(QPaintEvent* event)
{
    CTextView::paintEvent(event);
    // Left of the first visible column the indicator would sit in the margin.
    if (!m_dropCaretShown || ExpandedColumn(m_dropPos) < FirstColumn())
        return;
    const QRect rect = DropIndicatorRect();
    if (!rect.intersects(event->rect()))
        return;
    QPainter painter(viewport());
    painter.fillRect(rect, Qt::gray);
}

// Scrolls one line or column per call. Lines come first, so a corner scrolls only vertically. In a
// view 400 pixels high, bottom() is 399, so y from 0 to 4 scrolls up and from 395 to 399 down. The
// left strip starts at the text, not in the margin.
bool CTextEditView::AutoScrollForDrop(QPoint pixel)
{
    const QRect area = viewport()->rect();
    int lines = 0, columns = 0;
    if (pixel.y() < area.top() + kDropScrollMargin)
        lines = -1;
    else if (pixel.y() > area.bottom() - kDropScrollMargin)
        lines = 1;
    else if (pixel.x() >= TextLeft() && pixel.x() < TextLeft() + kDropScrollMargin)
        columns = -1;
    else if (pixel.x() > area.right() - kDropScrollMargin)
        columns = 1;
    if (lines == 0 && columns == 0)
        return false;
    const int top = TopLine(), first = FirstColumn();
    if (lines != 0)
        ScrollToLine(std::clamp(top + lines, 0, LineCount() - 1));
    if (columns != 0)
        ScrollToChar(std::clamp(first + columns, 0, std::max(GetMaxLineLength() - 1, 0)));
    return TopLine() != top || FirstColumn() != first;
}

void CTextEditView::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void CTextEditView::dragMoveEvent(QDragMoveEvent* event)
{
    if (!AcceptsDrop(event->mimeData())) {
        HideDropIndicator();
        event->ignore();
        return;
    }
    const QPoint pixel = event->position().toPoint();
    // Scrolling comes before the indicator is placed, because the same pixel then lies over other
    // text. The full repaint also removes the old bar, whose rectangle can no longer be computed
    // after the scroll.
    if (AutoScrollForDrop(pixel))
        viewport()->update();
    ShowDropIndicator(pixel);
    event->setDropAction(ActionFor(event->modifiers()));
    // An empty rectangle keeps the moves coming, so the edges keep scrolling.
    event->accept(QRect());
}

void CTextEditView::dragLeaveEvent(QDragLeaveEvent* event)
{
    HideDropIndicator();
    event->accept();
}

void CTextEditView::dropEvent(QDropEvent* event)
{
    // Done before any check, so that no way out leaves the bar on screen.
    HideDropIndicator();
    if (!AcceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    const TextPoint at = ClientToCaret(event->position().toPoint());
    if (Caret().dragging && IsSelection()) {
        const TextRange selected = Caret().Selected();
        // Both ends count: with columns 3 to 8 selected, a drop at 3 or at 8 would put the text
        // back where it was.
        if (selected.start <= at && at <= selected.end) {
            // Onto itself: nothing to move.
            PlaceCaret(at);
            event->setDropAction(Qt::IgnoreAction);
            event->ignore();
            return;
        }
    }
    const std::string text = TextFromDesktop(event->mimeData()->text());
    TextPoint end = at;
    if (!Buffer()->InsertEdit(this, at, text, end, ActionDragAndDrop)) {
        event->ignore();
        return;
    }
    SetAnchor(at);
    SetCursorPos(end);
    SetSelection(at, end);
    EnsureVisible(end);
    // Only the insertion happens here; the action tells the drag's source whether the text was
    // moved or copied.
    event->setDropAction(ActionFor(event->modifiers()));
    event->accept();
}
