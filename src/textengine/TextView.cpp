/*
 * Shows a text buffer in a scrollable widget and keeps caret, selection, scroll position and
 * cached measurements in step with it. The view registers itself with the buffer, and
 * OnBufferChanged turns each change into forgotten caches, a moved caret and a repaint of the
 * lines concerned. Positions pass through three forms: byte in line, column with tabs expanded,
 * and pixel, with m_geometry holding the first line and column shown. Scrolling goes through the
 * scroll bars, whose value changes reach scrollContentsBy and from there the sibling views. Cached
 * sizes use -1 for unknown and must be dropped before the scroll bars are worked out again.
 */
#include "textengine/TextView.h"

#include "settings/StyleColours.h"
#include "textengine/Movement.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextCells.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

CTextView::CTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    // If this family is not installed, the style hint and the fixed pitch steer Qt to another
    // monospaced font.
    QFont font(QStringLiteral("FixedSys"));
    font.setWeight(QFont::Normal);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    m_renderer.SetFont(font);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Every pixel is painted on every paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);

    // The flash time covers a whole on and off cycle, so the timer runs at half of it: 1000 ms
    // gives a toggle every 500 ms. A time of zero or less also gives 500 ms.
    const int flash = QApplication::cursorFlashTime();
    m_caretTimer.setInterval(flash > 0 ? flash / 2 : 500);
    connect(&m_caretTimer, &QTimer::timeout, this, [this] {
        m_caretBlinkOn = !m_caretBlinkOn;
        // The rectangle as placed: finding it anew would measure the line.
        if (m_caretShown)
            viewport()->update(m_caretRectShown);
    });
    m_autoScrollTimer.setInterval(kAutoScrollMs);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CTextView::OnAutoScrollTimer);

    RegisterNavigationCommands();
    ResetView();
}

CTextView::~CTextView()
{
    DetachFromBuffer();
}

// Returns to the top left of the text with nothing remembered about the old one. It neither sets
// the scroll bars nor repaints the whole viewport, so AttachToBuffer and the reload branch of
// OnBufferChanged do both right after it.
void CTextView::ResetView()
{
    m_renderer.ResetMetrics();
    m_screenLines = m_screenChars = -1;
    m_renderer.ForgetColouring();
    m_widths.Reset();
    m_columnWalk = {};
    m_geometry.topLine = m_geometry.firstColumn = 0;
    m_caret.Reset();
    m_tabSize = 4;
    m_hasBookmarks = false;
    m_searchDone = false;
    UpdateCaret();
}

QColor CTextView::ColourOf(int colorIndex) const
{
    // Slot 0 means the index has no setting behind it; such text shows in magenta so that it
    // stands out.
    const int slot = SettingSlotOf(colorIndex);
    if (slot == 0)
        return QColor(255, 0, 255);
    // The user's colours are the source view's; a bare view shows the automatic ones.
    return ColourFromRef(AutomaticStyleColour(slot));
}

// The plain view adds no blocks and leaves count as it is. The constant state 0 means that no
// line's colouring depends on the line before.
LineCookie CTextView::ColourLine(LineCookie, int, TextBlock*, int&)
{
    return 0;
}

int CTextView::DropEffects() const
{
    return Qt::CopyAction;
}

void CTextView::OnDragFinished(Qt::DropAction)
{
}

void CTextView::OnEditAction(int, std::string_view)
{
}

// Lines -------------------------------------------------------------------

// A buffer between a clear and a load has no lines; the view shows one
// empty line then.
int CTextView::LineLength(int line) const
{
    // While ColourLineStart runs, its line reports at most the prefix length: a line of 200 bytes
    // with a prefix of 50 answers 50. Line() and LineText() still give all the bytes, so colouring
    // code has to take the end from here.
    const int length = int(Line(line).size());
    return line == m_colourPrefixLine ? std::min(length, m_colourPrefixBytes) : length;
}

LineCookie CTextView::ColourLineStart(LineCookie start, int line, int bytes, TextBlock* blocks,
                                      int& count)
{
    // Colouring reads the line through LineLength only for this one call.
    m_colourPrefixLine = line;
    // There is only one prefix at a time, so these calls must not nest.
    m_colourPrefixBytes = bytes;
    const LineCookie end = ColourLine(start, line, blocks, count);
    // Without this, LineLength would go on reporting the shortened length to the caret and to
    // selections.
    m_colourPrefixLine = -1;
    return end;
}

// The pointer comes from a string_view, so no terminating zero is promised; the length has to come
// from elsewhere.
const char* CTextView::LineText(int line) const
{
    return Line(line).data();
}

std::string_view CTextView::Line(int line) const
{
    return Movement::Line(Text(), line);
}

int CTextView::LineCount() const
{
    return Movement::LineCount(Text());
}

const CTextBuffer& CTextView::Text() const
{
    // An empty buffer stands in while none is attached, so the methods that read through Text()
    // need no null check of their own.
    static const CTextBuffer none;
    return m_buffer ? *m_buffer : none;
}

std::uint32_t CTextView::LineFlags(int line) const
{
    // The line count is checked because the view also shows one empty line when the buffer has
    // none, and that line has no flags to read.
    return m_buffer && line < m_buffer->LineCount() ? m_buffer->LineFlags(line) : 0;
}

int CTextView::ExpandedLineLength(int line)
{
    return m_widths.Of(Text(), line, m_tabSize);
}

int CTextView::ExpandedColumn(TextPoint point) const
{
    if (point.y < 0 || point.y >= LineCount())
        return 0;
    // The caret asks several times after each key: on a long line the walk
    // goes on from where the last one ended rather than from the start.
    ColumnWalk& walk = m_columnWalk;
    // A walk can only go forward. With the last one ended at byte 1000, a question about byte 1003
    // reads on from there, while one about byte 900, another line or another tab size starts again
    // at byte 0.
    if (walk.line != point.y || walk.tabSize != m_tabSize || point.x < walk.x)
        walk = {point.y, m_tabSize, 0, 0};
    TextCells::Advance(Line(point.y), point.x, m_tabSize, walk.x, walk.column);
    // A point at or past the end of the line gets the column where the walk stopped, so a stale x
    // beyond the text does no harm to the result.
    if (walk.x == point.x || point.x >= LineLength(point.y))
        return walk.column;
    // Inside a cell: the column it starts at, found without moving the walk.
    return TextCells::ExpandedColumn(Line(point.y), point.x, m_tabSize);
}

// Buffer ------------------------------------------------------------------

void CTextView::AttachToBuffer(CTextBuffer* buffer)
{
    // The old buffer must let go of this view before m_buffer is overwritten, or it would go on
    // notifying it. Passing null asks LocateBuffer for the buffer, which may also find none.
    DetachFromBuffer();
    m_buffer = buffer ? buffer : LocateBuffer();
    if (m_buffer)
        m_buffer->AttachView(this);
    // The order matters: the reset clears position and cached sizes, the gutter width then settles
    // how many columns fit, and the scroll bars are computed from both.
    ResetView();
    UpdateGutterWidth();
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
    viewport()->update();
}

void CTextView::DetachFromBuffer()
{
    // Can be called repeatedly, and also runs from the destructor so that the buffer keeps no
    // pointer to a dead view. Caret and scroll position stay as they were until the next
    // ResetView.
    if (m_buffer) {
        m_buffer->DetachView(this);
        m_buffer = nullptr;
    }
}

void CTextView::OnBufferChanged(TextBufferListener*, const EditContext* context, unsigned hints,
                                int line)
{
    // The walk holds while the text before where it ended is unchanged.
    if (!context || context->start.y < m_columnWalk.line
        || (context->start.y == m_columnWalk.line
            && (context->start.x < m_columnWalk.x || !(hints & HintOneLine))))
        m_columnWalk.line = -1;
    // The smaller x of the two ends is the first byte the edit can have touched: ends at 12 and 9
    // keep what was found well before byte 9. Without a context that place is unknown, so all runs
    // go.
    if (context && (hints & HintOneLine) && !(hints & HintReload))
        m_renderer.ForgetRunsFrom(line, std::min(context->start.x, context->end.x));
    else
        m_renderer.ForgetRuns();
    // After a reload old positions mean nothing, so the view starts afresh and the adjusting of
    // caret and top line below is skipped.
    if (hints & HintReload) {
        ResetView();
        UpdateGutterWidth();
        RecalcVertScrollBar();
        RecalcHorzScrollBar();
        viewport()->update();
        return;
    }
    const int count = LineCount();
    // The widths have to follow the change before RecalcHorzScrollBar asks for the longest line
    // further down.
    m_widths.OnBufferChanged(Text(), m_tabSize, context, hints, line);
    if (hints & HintOneLine) {
        m_renderer.Cookies().OnBufferChanged(hints, line, count);
        // A change of flags repaints its own line only. A change of text repaints down to the
        // bottom (-1), since the state at the end of a line feeds the colouring of the lines after
        // it.
        InvalidateLines(line, (hints & HintLineFlags) ? line : -1);
    } else {
        const int from = std::max(line, 0);
        m_renderer.Cookies().OnBufferChanged(hints, from, count);
        InvalidateLines(from, -1);
    }

    if (context) {
        // The caret and the top line are moved along with the edit, so an edit made elsewhere, in
        // another view for instance, does not shift the text shown here. The clamp covers the case
        // where the lines at the top were deleted.
        m_caret.Adjust(*context);
        TextPoint top{0, m_geometry.topLine};
        context->AdjustPoint(top);
        m_geometry.topLine = std::clamp(top.y, 0, count - 1);
        UpdateCaret();
    }

    if (hints & HintLineCount) {
        UpdateGutterWidth();
        RecalcVertScrollBar();
    }
    // While m_horzScrollLocked is set the range stays as it is, here and in the delayed measuring
    // below.
    if ((hints & HintWidth) && !m_horzScrollLocked)
        RecalcHorzScrollBar();
    // The pending flag allows one queued measurement at a time, however many edits arrive before
    // the event loop runs it.
    if (m_widths.HasEstimates() && !m_exactWidthsPending) {
        // Once the keys typed so far are shown, not at each of them.
        m_exactWidthsPending = true;
        QTimer::singleShot(0, this, [this] {
            m_exactWidthsPending = false;
            // The buffer may have been detached between queueing and running, so it is checked
            // again. Passing this as the timer's context drops the call if the view itself is
            // gone.
            if (m_buffer && m_widths.MeasureEstimated(Text(), m_tabSize) && !m_horzScrollLocked)
                RecalcHorzScrollBar();
        });
    }
}

// Metrics -------------------------------------------------------------------

int CTextView::GetScreenLines() const
{
    // Kept until a resize, a new font or a reset sets it back to -1.
    if (m_screenLines < 0)
        m_screenLines = TextViewGeometry::ScreenLines(viewport()->height(), GetLineHeight());
    return m_screenLines;
}

int CTextView::GetScreenChars() const
{
    // Depends on the gutter as well as the viewport and the font, which is why UpdateGutterWidth
    // drops it too.
    if (m_screenChars < 0)
        m_screenChars = m_geometry.ScreenChars(viewport()->width(), GetCharWidth());
    return m_screenChars;
}

int CTextView::GetMaxLineLength()
{
    return m_widths.Longest(Text(), m_tabSize);
}

void CTextView::SetFont(const QFont& font)
{
    m_renderer.SetFont(font);
    // Both counts rest on the old cell size, so they go before the gutter and scroll bar updates
    // below read them again.
    m_screenLines = m_screenChars = -1;
    m_widths.ForgetLongest();
    UpdateGutterWidth();
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
    UpdateCaret();
    viewport()->update();
}

// Coordinates ---------------------------------------------------------------

QPoint CTextView::TextToClient(TextPoint point) const
{
    // The point may lie outside the viewport; a column scrolled off to the left gives an x left of
    // the text area.
    return m_geometry.CellToClient(point.y, ExpandedColumn(point),
                                   {GetCharWidth(), GetLineHeight()});
}

TextPoint CTextView::ClientToText(QPoint pixel) const
{
    const auto [line, column] =
        m_geometry.ClientToCell(pixel, {GetCharWidth(), GetLineHeight()}, LineCount());
    return {TextCells::ByteAtColumn(Line(line), column, m_tabSize), line};
}

TextPoint CTextView::ClientToCaret(QPoint pixel) const
{
    // A wide character's far half leads after it; otherwise half a column
    // past a boundary still counts as that boundary, as with tabs.
    const TextPoint under = ClientToText(pixel);
    const std::string_view line = Line(under.y);
    const int left = TextToClient(under).x();
    // With characters 8 pixels wide and a wide one starting at x 100, a click at 107 puts the
    // caret before it and one at 108 after it. A pixel left of the cell, as in the margin, and a
    // tab that happens to be two columns wide take the general rule below.
    if (under.x < int(line.size()) && pixel.x() >= left
        && TextCells::CellWidth(line, under.x, ExpandedColumn(under), m_tabSize) == 2
        && line[size_t(under.x)] != '\t') {
        return pixel.x() - left >= GetCharWidth() ? TextPoint{TextCells::NextBoundary(line, under.x),
                                                              under.y}
                                                  : under;
    }
    // Adding half a character width rounds to the nearest boundary: at width 8, a narrow cell
    // starting at x 100 keeps the caret before it up to pixel 103, and from 104 on the next cell
    // is hit.
    return ClientToText(pixel + QPoint(GetCharWidth() / 2, 0));
}

// Scrolling -------------------------------------------------------------------

void CTextView::RecalcVertScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const int count = LineCount();
    const int screen = GetScreenLines();
    // m_geometry is the master here. Unblocked, the changes of range and value would come back
    // through scrollContentsBy as if the user had scrolled.
    const QSignalBlocker blocker(bar);
    if (screen >= count && m_geometry.topLine > 0) {
        m_geometry.topLine = 0;
        viewport()->update();
        UpdateCaret();
    }
    // The bottom position leaves one empty row under the last line.
    const int maximum = count > screen ? count - screen + 1 : 0;
    // With 100 lines and 30 rows the maximum is 71, which shows the last 29 lines and an empty
    // row. If the top line is already at 80, the range reaches to 80 so that setValue does not
    // pull the view back.
    bar->setRange(0, std::max(maximum, m_geometry.topLine));
    bar->setPageStep(std::max(1, screen - 1));
    bar->setSingleStep(1);
    bar->setValue(m_geometry.topLine);
    bar->setEnabled(count > screen);
}

void CTextView::RecalcHorzScrollBar()
{
    QScrollBar* bar = horizontalScrollBar();
    const int longest = GetMaxLineLength();
    const int screen = GetScreenChars();
    // Blocked for the same reason as in the vertical case: the bar is told the position, it does
    // not set it.
    const QSignalBlocker blocker(bar);
    if (screen >= longest && m_geometry.firstColumn > 0) {
        m_geometry.firstColumn = 0;
        viewport()->update();
        UpdateCaret();
    }
    const int maximum = longest > screen ? longest - screen + 1 : 0;
    // A longest line of 120 columns with 80 on screen gives a maximum of 41, stretched if the view
    // already stands further right.
    bar->setRange(0, std::max(maximum, m_geometry.firstColumn));
    bar->setPageStep(std::max(1, screen - 1));
    bar->setSingleStep(1);
    bar->setValue(m_geometry.firstColumn);
    bar->setEnabled(longest > screen);
}

void CTextView::scrollContentsBy(int dx, int dy)
{
    // The new position is read from the bars, which count lines and columns, and the difference to
    // m_geometry gives the distance moved. The deltas passed in are therefore not needed.
    const int top = verticalScrollBar()->value();
    const int first = horizontalScrollBar()->value();
    const int lines = top - m_geometry.topLine;
    const int columns = first - m_geometry.firstColumn;
    m_geometry.topLine = top;
    m_geometry.firstColumn = first;
    // Moves the pixels already painted, so that only the uncovered strip has to be drawn: three
    // lines further down at a line height of 16 shifts the picture by -48.
    if (lines != 0)
        viewport()->scroll(0, -lines * GetLineHeight());
    if (columns != 0) {
        // The margin stays put.
        const QRect text(TextLeft(), 0, viewport()->width() - TextLeft(),
                         viewport()->height());
        viewport()->scroll(-columns * GetCharWidth(), 0, text);
    }
    (void)dx;
    (void)dy;
    // Comes after the geometry has its new values, because the caret's rectangle is computed from
    // them.
    UpdateCaret();
    if (lines != 0)
        SyncSiblings(false);
    if (columns != 0)
        SyncSiblings(true);
}

void CTextView::ScrollToLine(int line)
{
    line = std::clamp(line, 0, LineCount() - 1);
    QScrollBar* bar = verticalScrollBar();
    // The usual maximum stops at the last full page, but a caller may want a later line on top.
    // The bar is stretched for that with signals blocked.
    if (line > bar->maximum()) {
        const QSignalBlocker blocker(bar);
        bar->setMaximum(line);
    }
    // Signals are live again here, and they have to be: the change of value is what calls
    // scrollContentsBy and so moves m_geometry.
    bar->setValue(line);
}

void CTextView::ScrollToChar(int column)
{
    // Only the lower end is limited; a column past the longest line stretches the bar.
    column = std::max(column, 0);
    QScrollBar* bar = horizontalScrollBar();
    if (column > bar->maximum()) {
        const QSignalBlocker blocker(bar);
        bar->setMaximum(column);
    }
    bar->setValue(column);
}

void CTextView::EnsureVisible(TextPoint point)
{
    // Each direction scrolls only if the geometry names a different position, so a point already
    // in view causes no movement.
    const int top = m_geometry.TopLineShowing(point.y, GetScreenLines(), LineCount());
    if (top != m_geometry.topLine)
        ScrollToLine(top);
    const int first = m_geometry.FirstColumnShowing(ExpandedColumn(point), GetScreenChars(),
                                                    GetMaxLineLength());
    if (first != m_geometry.firstColumn)
        ScrollToChar(first);
}

void CTextView::EnsureVisibleCentred(TextPoint point)
{
    const int top = m_geometry.TopLineCentring(point.y, GetScreenLines(), LineCount());
    if (top != m_geometry.topLine)
        ScrollToLine(top);
    // Centring settles the line only; this call brings the column into view as well.
    EnsureVisible(point);
}

void CTextView::SetSiblings(std::vector<CTextView*> sameRow, std::vector<CTextView*> sameColumn)
{
    m_sameRow = std::move(sameRow);
    m_sameColumn = std::move(sameColumn);
}

void CTextView::SyncSiblings(bool horizontal)
{
    // Views in one row share the top line, and views in one column share the first column.
    for (CTextView* sibling : horizontal ? m_sameColumn : m_sameRow) {
        if (sibling != this)
            sibling->FollowSibling(*this, horizontal);
    }
}

void CTextView::FollowSibling(const CTextView& other, bool horizontal)
{
    // The comparison ends the mutual calls: a sibling that scrolls tells its own siblings in turn,
    // and those already at the same position do nothing more.
    if (horizontal) {
        if (other.m_geometry.firstColumn != m_geometry.firstColumn)
            ScrollToChar(other.m_geometry.firstColumn);
    } else if (other.m_geometry.topLine != m_geometry.topLine) {
        ScrollToLine(other.m_geometry.topLine);
    }
    UpdateCaret();
}

// Caret and selection -----------------------------------------------------------

void CTextView::SetCursorPos(TextPoint point)
{
    // Moves the caret without scrolling or touching the selection. The ideal column is taken from
    // the new place, so later vertical moves aim for that column.
    m_caret.cursor = point;
    m_caret.idealColumn = ExpandedColumn(point);
    UpdateCaret();
}

void CTextView::SetSelection(TextPoint start, TextPoint end)
{
    const TextRange old = m_caret.Selected();
    m_caret.selection = {start, end};
    const TextRange now = m_caret.Selected();
    // Repaint the lines whose selection state changes.
    auto repaintBetween = [this](TextPoint a, TextPoint b) {
        if (a == b)
            return;
        InvalidateLines(std::min(a.y, b.y), std::max(a.y, b.y));
    };
    // Plain caret moves without a selection end here and repaint no lines for it.
    if (old.Empty() && now.Empty())
        return;
    repaintBetween(old.start, now.start);
    repaintBetween(old.end, now.end);
    if (old.Empty() || now.Empty())
        InvalidateLines(std::min(old.start.y, now.start.y), std::max(old.end.y, now.end.y));
}

void CTextView::GetSelection(TextPoint& start, TextPoint& end) const
{
    const TextRange selected = m_caret.Selected();
    start = selected.start;
    end = selected.end;
}

void CTextView::SelectAll()
{
    const int last = LineCount() - 1;
    const TextPoint end{LineLength(last), last};
    // The anchor goes to the start and the caret to the end, so extending the selection afterwards
    // works from the start of the text. The view does not scroll.
    m_caret.anchor = {0, 0};
    SetSelection({0, 0}, end);
    SetCursorPos(end);
    UpdateCaret();
}

std::string CTextView::CopySelectionText(TextPoint start, TextPoint end) const
{
    if (!m_buffer || m_buffer->LineCount() == 0)
        return {};
    // CopyRange takes the line before the byte, the reverse of TextPoint's x and y.
    return m_buffer->CopyRange(start.y, start.x, end.y, end.x);
}

QRect CTextView::CaretRect() const
{
    const TextPoint cursor = m_caret.cursor;
    const QPoint at = TextToClient(cursor);
    int width = 2;
    // An overwriting caret covers the whole cell it stands on, so on a two-column character at a
    // width of 8 it is 16 pixels wide instead of the 2-pixel bar.
    if (OverwriteCaret()) {
        const std::string_view line = Line(cursor.y);
        const int column = ExpandedColumn(cursor);
        width = GetCharWidth() * TextCells::CellWidth(line, cursor.x, column, m_tabSize);
    }
    return {at.x(), at.y(), width, GetLineHeight()};
}

// Line numbers and the current line -------------------------------------------

void CTextView::SetShowLineNumbers(bool on)
{
    if (on == m_showLineNumbers)
        return;
    m_showLineNumbers = on;
    UpdateGutterWidth();
}

void CTextView::UpdateGutterWidth()
{
    const int width =
        TextViewGeometry::GutterWidthFor(m_showLineNumbers, LineCount(), GetCharWidth());
    // The width follows the line count, so this is called on each change of it; leaving early
    // keeps most of those calls from repainting everything.
    if (width == m_geometry.gutterWidth)
        return;
    m_geometry.gutterWidth = width;
    // A different gutter leaves a different number of columns for the text, and the horizontal bar
    // reads that number next.
    m_screenChars = -1;
    RecalcHorzScrollBar();
    UpdateCaret();
    viewport()->update();
}

void CTextView::SetHighlightCurrentLine(bool on)
{
    if (on == m_highlightCurrentLine)
        return;
    m_highlightCurrentLine = on;
    // Forgetting the line makes UpdateCaret treat the current one as new. The explicit repaint
    // below is needed when switching off, as UpdateCaret may then skip the highlight altogether.
    m_highlightedLine = -1;
    InvalidateLines(m_caret.cursor.y, m_caret.cursor.y);
    UpdateCaret();
}

// Brings the drawn caret in line with the state, and has to follow each change of cursor, focus,
// geometry or font. The rectangle last shown is remembered, so the old place can be cleared even
// after the text or the scroll position has changed.
void CTextView::UpdateCaret()
{
    const bool wasShown = m_caretShown;
    const QRect old = m_caretRectShown;
    const TextPoint cursor = m_caret.cursor;
    // A caret scrolled off to the left is hidden, as it would otherwise be drawn over the gutter.
    // While a drop caret is shown, the ordinary one gives way to it.
    m_caretShown = m_focused && !m_dropCaretShown
        && ExpandedColumn(cursor) >= m_geometry.firstColumn;
    m_caretRectShown = m_caretShown ? CaretRect() : QRect();
    // The highlight and the line number follow the caret's line.
    if ((m_highlightCurrentLine || m_showLineNumbers) && cursor.y != m_highlightedLine) {
        if (m_highlightedLine >= 0)
            InvalidateLines(m_highlightedLine, m_highlightedLine);
        InvalidateLines(cursor.y, cursor.y);
        m_highlightedLine = cursor.y;
    }
    // Sent on each call, before the early return, so listeners also hear of updates that left the
    // caret where it was.
    Q_EMIT CaretMoved();
    // An unmoved caret costs no repaint, so an edit below it repaints only
    // from its own line down.
    if (wasShown == m_caretShown && old == m_caretRectShown)
        return;
    if (wasShown)
        viewport()->update(old);
    if (m_caretShown) {
        // A caret that has moved starts in its visible phase, so it does not vanish while the user
        // is typing or moving it.
        m_caretBlinkOn = true;
        viewport()->update(m_caretRectShown);
        if (!m_caretTimer.isActive())
            m_caretTimer.start();
    } else {
        m_caretTimer.stop();
    }
}

void CTextView::RecolourAll()
{
    // The line-end states go along with the runs, since a new colouring rule can change the state
    // any line hands to the next. Widths do not depend on colour and are kept.
    m_renderer.ForgetColouring();
    viewport()->update();
}

void CTextView::InvalidateLines(int first, int last)
{
    const int height = GetLineHeight();
    const int top = std::max(0, (first - m_geometry.topLine) * height);
    if (top >= viewport()->height())
        return;
    const int bottom = last < 0
        ? viewport()->height()
        : std::min(viewport()->height(), (last - m_geometry.topLine + 1) * height);
    if (bottom <= top)
        return;
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

// Events --------------------------------------------------------------------------

void CTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The old counts belong to the old size and must go before the bars are computed again.
    m_screenLines = m_screenChars = -1;
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
}

void CTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    // Set before UpdateCaret, which shows the caret only in a focused view.
    m_focused = true;
    if (IsSelection())
        InvalidateLines(m_caret.Selected().start.y, m_caret.Selected().end.y);
    UpdateCaret();
}

void CTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_focused = false;
    if (IsSelection())
        InvalidateLines(m_caret.Selected().start.y, m_caret.Selected().end.y);
    // A selection being made with the mouse ends with the focus.
    EndMouseSelection();
    UpdateCaret();
}

void CTextView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        viewport()->update();
}

bool CTextView::event(QEvent* event)
{
    // The view's own keys win over the main window's shortcuts while it has
    // the focus.
    if (event->type() == QEvent::ShortcutOverride
        && HandleViewKey(static_cast<QKeyEvent*>(event))) {
        // Accepting the override tells Qt to deliver the key as an ordinary key press instead of
        // triggering a shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

bool CTextView::viewportEvent(QEvent* event)
{
    // Over the line numbers or the margin, a line marked with a validation
    // error tells its reasons.
    if (event->type() == QEvent::ToolTip && m_buffer) {
        const QPoint pixel = static_cast<QHelpEvent*>(event)->pos();
        // Over the text itself the line is -1, which stands for no line, so that only the margin
        // brings up a tip.
        const int line = pixel.x() < TextLeft() ? ClientToText(pixel).y : -1;
        const std::string reasons = m_buffer->ErrorMarkText(line);
        if (!reasons.empty()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                               QString::fromUtf8(reasons.data(), qsizetype(reasons.size())),
                               viewport());
        } else {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void CTextView::keyPressEvent(QKeyEvent* event)
{
    if (HandleViewKey(event)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Clipboard -------------------------------------------------------------------------

bool CTextView::ClipboardHasText() const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

void CTextView::PutToClipboard(const std::string& text) const
{
    // Copying nothing leaves the clipboard's present content alone.
    if (text.empty())
        return;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

// Gives desktop text, as UTF-8, the line ends CR LF. A lone LF gains a CR and an existing pair
// stays single, so "a\nb\r\nc" becomes "a\r\nb\r\nc"; a lone CR is passed through unchanged.
std::string CTextView::TextFromDesktop(const QString& text)
{
    const std::string bytes = text.toStdString();
    std::string converted;
    // Leaves room for one added CR per 16 bytes; text with shorter lines merely makes the string
    // grow.
    converted.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
            converted += '\r';
        converted += bytes[i];
    }
    return converted;
}

std::string CTextView::GetFromClipboard() const
{
    // A clipboard without text gives an empty string.
    return TextFromDesktop(QGuiApplication::clipboard()->text());
}
