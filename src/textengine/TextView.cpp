#include "textengine/TextView.h"

#include "settings/StyleColours.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextCells.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>

#include <algorithm>

CTextView::CTextView(QWidget* parent) : QAbstractScrollArea(parent)
{
    m_font = QFont(QStringLiteral("FixedSys"));
    m_font.setWeight(QFont::Normal);
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Every pixel is painted on every paint.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);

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

void CTextView::ResetMetrics()
{
    m_lineHeight = m_charWidth = -1;
    m_screenLines = m_screenChars = -1;
    m_maxLineLength = -1;
    m_glyphsReady = false;
}

void CTextView::ResetView()
{
    ResetMetrics();
    m_cookies.Reset();
    m_drawCache = {};
    m_expandedLengths.clear();
    m_topLine = m_firstColumn = 0;
    m_cursor = m_anchor = m_selStart = m_selEnd = TextPoint{};
    m_idealColumn = -1;
    m_tabSize = 4;
    m_hasBookmarks = false;
    m_searchDone = false;
    UpdateDrawSelection();
    UpdateCaret();
}

QColor CTextView::ColourOf(int colorIndex) const
{
    const int slot = SettingSlotOf(colorIndex);
    if (slot == 0)
        return QColor(255, 0, 255);
    // The user's colours are the source view's; a bare view shows the automatic ones.
    return ColourFromRef(AutomaticStyleColour(slot));
}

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
    return int(Line(line).size());
}

const char* CTextView::LineText(int line) const
{
    return Line(line).data();
}

std::string_view CTextView::Line(int line) const
{
    if (!m_buffer || line < 0 || line >= m_buffer->LineCount())
        return std::string_view("", 0);
    return m_buffer->Line(line);
}

int CTextView::LineCount() const
{
    return m_buffer && m_buffer->LineCount() > 0 ? m_buffer->LineCount() : 1;
}

std::uint32_t CTextView::LineFlags(int line) const
{
    return m_buffer && line < m_buffer->LineCount() ? m_buffer->LineFlags(line) : 0;
}

int CTextView::ExpandedLineLength(int line)
{
    const int count = LineCount();
    if (int(m_expandedLengths.size()) != count)
        m_expandedLengths.assign(size_t(count), kLengthUnknown);
    std::uint16_t& cached = m_expandedLengths[size_t(line)];
    if (cached < kLengthLong)
        return cached;
    const int length = TextCells::ExpandedLength(Line(line), m_tabSize);
    cached = std::uint16_t(std::min(length, int(kLengthLong)));
    return length;
}

int CTextView::ExpandedColumn(TextPoint point) const
{
    if (point.y < 0 || point.y >= LineCount())
        return 0;
    return TextCells::ExpandedColumn(Line(point.y), point.x, m_tabSize);
}

// Buffer ------------------------------------------------------------------

void CTextView::AttachToBuffer(CTextBuffer* buffer)
{
    DetachFromBuffer();
    m_buffer = buffer ? buffer : LocateBuffer();
    if (m_buffer)
        m_buffer->AttachView(this);
    ResetView();
    UpdateGutterWidth();
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
    viewport()->update();
}

void CTextView::DetachFromBuffer()
{
    if (m_buffer) {
        m_buffer->DetachView(this);
        m_buffer = nullptr;
    }
}

void CTextView::OnBufferChanged(TextBufferListener*, const EditContext* context, unsigned hints,
                                int line)
{
    m_drawCache = {};
    if (hints & HintReload) {
        ResetView();
        UpdateGutterWidth();
        RecalcVertScrollBar();
        RecalcHorzScrollBar();
        viewport()->update();
        return;
    }
    const int count = LineCount();
    int oldLength = -1;
    if (hints & HintOneLine) {
        m_cookies.OnBufferChanged(hints, line, count);
        if (line >= 0 && line < int(m_expandedLengths.size())) {
            const std::uint16_t old = m_expandedLengths[size_t(line)];
            // A line too long to keep may have been the longest.
            oldLength = old == kLengthUnknown ? -1
                        : old == kLengthLong  ? m_maxLineLength
                                              : int(old);
            if (!(hints & HintLineFlags))
                m_expandedLengths[size_t(line)] = kLengthUnknown;
        }
        if (hints & HintLineFlags)
            InvalidateLines(line, line);
        else
            InvalidateLines(line, -1);
    } else {
        const int from = std::max(line, 0);
        m_cookies.OnBufferChanged(hints, from, count);
        // Lines below the change keep their lengths: only the rows move.
        if (context && !m_expandedLengths.empty()) {
            const int changed = context->end.y - context->start.y;
            const auto at = m_expandedLengths.begin() + std::min<std::ptrdiff_t>(
                                context->start.y + 1, std::ptrdiff_t(m_expandedLengths.size()));
            if (context->kind == EditContext::Insertion)
                m_expandedLengths.insert(at, size_t(changed), kLengthUnknown);
            else
                m_expandedLengths.erase(at, at + std::min<std::ptrdiff_t>(
                                                     changed, m_expandedLengths.end() - at));
            if (context->start.y < int(m_expandedLengths.size()))
                m_expandedLengths[size_t(context->start.y)] = kLengthUnknown;
        }
        if (int(m_expandedLengths.size()) != count) {
            m_expandedLengths.resize(size_t(count), kLengthUnknown);
            std::fill(m_expandedLengths.begin() + std::min(from, count), m_expandedLengths.end(),
                      kLengthUnknown);
        }
        InvalidateLines(from, -1);
    }

    if (context) {
        context->AdjustPoint(m_selStart);
        context->AdjustPoint(m_selEnd);
        context->AdjustPoint(m_anchor);
        context->AdjustPoint(m_cursor);
        if (m_dragging) {
            context->AdjustPoint(m_dragSourceStart);
            context->AdjustPoint(m_dragSourceEnd);
        }
        TextPoint top{0, m_topLine};
        context->AdjustPoint(top);
        m_topLine = std::clamp(top.y, 0, count - 1);
        UpdateDrawSelection();
        UpdateCaret();
    }

    if (hints & HintLineCount)
        UpdateGutterWidth();
    if ((hints & HintLineCount) && !m_vertScrollLocked)
        RecalcVertScrollBar();
    if (hints & HintWidth) {
        // The longest line only grows by an edit, unless the edit shortened
        // the line that was longest: then it is measured again.
        if (m_maxLineLength >= 0 && (hints & HintOneLine) && line >= 0 && line < count) {
            const int length = ExpandedLineLength(line);
            if (length >= m_maxLineLength)
                m_maxLineLength = length;
            else if (oldLength == m_maxLineLength)
                m_maxLineLength = -1;
        } else {
            m_maxLineLength = -1;
        }
        if (!m_horzScrollLocked)
            RecalcHorzScrollBar();
    }
}

// Metrics -------------------------------------------------------------------

int CTextView::GetLineHeight() const
{
    if (m_lineHeight < 0)
        m_lineHeight = std::max(1, QFontMetrics(m_font).height());
    return m_lineHeight;
}

int CTextView::GetCharWidth() const
{
    if (m_charWidth < 0)
        m_charWidth = std::max(1, QFontMetrics(m_font).horizontalAdvance(QLatin1Char('X')));
    return m_charWidth;
}

int CTextView::GetScreenLines() const
{
    if (m_screenLines < 0)
        m_screenLines = viewport()->height() / GetLineHeight();
    return m_screenLines;
}

int CTextView::GetScreenChars() const
{
    if (m_screenChars < 0)
        m_screenChars = std::max(0, (viewport()->width() - TextLeft()) / GetCharWidth());
    return m_screenChars;
}

int CTextView::GetMaxLineLength()
{
    if (m_maxLineLength < 0) {
        int longest = 0;
        const int count = LineCount();
        for (int i = 0; i < count; ++i)
            longest = std::max(longest, ExpandedLineLength(i));
        m_maxLineLength = longest;
    }
    return m_maxLineLength;
}

void CTextView::SetFont(const QFont& font)
{
    m_font = font;
    ResetMetrics();
    UpdateGutterWidth();
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
    UpdateCaret();
    viewport()->update();
}

// Coordinates ---------------------------------------------------------------

QPoint CTextView::TextToClient(TextPoint point) const
{
    return {GetCharWidth() * (ExpandedColumn(point) - m_firstColumn) + TextLeft(),
            GetLineHeight() * (point.y - m_topLine)};
}

TextPoint CTextView::ClientToText(QPoint pixel) const
{
    const int line = std::clamp(pixel.y() / GetLineHeight() + m_topLine, 0, LineCount() - 1);
    const int dx = pixel.x() - TextLeft();
    // Integer division rounds towards zero; left of the text is column 0.
    const int column = std::max(0, (dx < 0 ? 0 : dx / GetCharWidth()) + m_firstColumn);
    return {TextCells::ByteAtColumn(Line(line), column, m_tabSize), line};
}

TextPoint CTextView::ClientToCaret(QPoint pixel) const
{
    // A wide character's far half leads after it; otherwise half a column
    // past a boundary still counts as that boundary, as with tabs.
    const TextPoint under = ClientToText(pixel);
    const std::string_view line = Line(under.y);
    const int left = TextToClient(under).x();
    if (under.x < int(line.size()) && pixel.x() >= left
        && TextCells::CellWidth(line, under.x, ExpandedColumn(under), m_tabSize) == 2
        && line[size_t(under.x)] != '\t') {
        return pixel.x() - left >= GetCharWidth() ? TextPoint{TextCells::NextBoundary(line, under.x),
                                                              under.y}
                                                  : under;
    }
    return ClientToText(pixel + QPoint(GetCharWidth() / 2, 0));
}

// Scrolling -------------------------------------------------------------------

void CTextView::RecalcVertScrollBar()
{
    QScrollBar* bar = verticalScrollBar();
    const int count = LineCount();
    const int screen = GetScreenLines();
    const QSignalBlocker blocker(bar);
    if (screen >= count && m_topLine > 0) {
        m_topLine = 0;
        viewport()->update();
        UpdateCaret();
    }
    // The bottom position leaves one empty row under the last line.
    const int maximum = count > screen ? count - screen + 1 : 0;
    bar->setRange(0, std::max(maximum, m_topLine));
    bar->setPageStep(std::max(1, screen - 1));
    bar->setSingleStep(1);
    bar->setValue(m_topLine);
    bar->setEnabled(count > screen);
}

void CTextView::RecalcHorzScrollBar()
{
    QScrollBar* bar = horizontalScrollBar();
    const int longest = GetMaxLineLength();
    const int screen = GetScreenChars();
    const QSignalBlocker blocker(bar);
    if (screen >= longest && m_firstColumn > 0) {
        m_firstColumn = 0;
        viewport()->update();
        UpdateCaret();
    }
    const int maximum = longest > screen ? longest - screen + 1 : 0;
    bar->setRange(0, std::max(maximum, m_firstColumn));
    bar->setPageStep(std::max(1, screen - 1));
    bar->setSingleStep(1);
    bar->setValue(m_firstColumn);
    bar->setEnabled(longest > screen);
}

void CTextView::scrollContentsBy(int dx, int dy)
{
    const int top = verticalScrollBar()->value();
    const int first = horizontalScrollBar()->value();
    const int lines = top - m_topLine;
    const int columns = first - m_firstColumn;
    m_topLine = top;
    m_firstColumn = first;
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
    if (line > bar->maximum()) {
        const QSignalBlocker blocker(bar);
        bar->setMaximum(line);
    }
    bar->setValue(line);
}

void CTextView::ScrollToChar(int column)
{
    column = std::max(column, 0);
    QScrollBar* bar = horizontalScrollBar();
    if (column > bar->maximum()) {
        const QSignalBlocker blocker(bar);
        bar->setMaximum(column);
    }
    bar->setValue(column);
}

void CTextView::ScrollLinesBy(int delta)
{
    ScrollToLine(m_topLine + delta);
}

void CTextView::EnsureVisible(TextPoint point)
{
    const int screenLines = std::max(GetScreenLines(), 1);
    int top = m_topLine;
    if (point.y < top)
        top = point.y;
    else if (point.y > top + screenLines - 1)
        top = point.y - screenLines + 1;
    top = std::clamp(top, 0, LineCount() - 1);
    if (top != m_topLine)
        ScrollToLine(top);

    const int column = ExpandedColumn(point);
    const int screenChars = GetScreenChars();
    int first = m_firstColumn;
    if (column < first)
        first = column;
    else if (column > first + screenChars)
        first = column - screenChars;
    first = std::clamp(first, 0, std::max(GetMaxLineLength() - 1, 0));
    if (first != m_firstColumn)
        ScrollToChar(first);
}

void CTextView::EnsureVisibleCentred(TextPoint point)
{
    const int screenLines = std::max(GetScreenLines(), 1);
    if (point.y < m_topLine || point.y > m_topLine + screenLines - 1)
        ScrollToLine(std::clamp(point.y - screenLines / 2, 0, LineCount() - 1));
    EnsureVisible(point);
}

void CTextView::SetSiblings(std::vector<CTextView*> sameRow, std::vector<CTextView*> sameColumn)
{
    m_sameRow = std::move(sameRow);
    m_sameColumn = std::move(sameColumn);
}

void CTextView::SyncSiblings(bool horizontal)
{
    for (CTextView* sibling : horizontal ? m_sameColumn : m_sameRow) {
        if (sibling != this)
            sibling->FollowSibling(*this, horizontal);
    }
}

void CTextView::FollowSibling(const CTextView& other, bool horizontal)
{
    if (horizontal) {
        if (other.m_firstColumn != m_firstColumn)
            ScrollToChar(other.m_firstColumn);
    } else if (other.m_topLine != m_topLine) {
        ScrollToLine(other.m_topLine);
    }
    UpdateCaret();
}

// Caret and selection -----------------------------------------------------------

void CTextView::SetCursorPos(TextPoint point)
{
    m_cursor = point;
    m_idealColumn = ExpandedColumn(point);
    UpdateCaret();
}

void CTextView::UpdateDrawSelection()
{
    if (m_selEnd.y < m_selStart.y || (m_selEnd.y == m_selStart.y && m_selEnd.x < m_selStart.x)) {
        m_drawSelStart = m_selEnd;
        m_drawSelEnd = m_selStart;
    } else {
        m_drawSelStart = m_selStart;
        m_drawSelEnd = m_selEnd;
    }
}

void CTextView::SetSelection(TextPoint start, TextPoint end)
{
    const TextPoint oldStart = m_drawSelStart;
    const TextPoint oldEnd = m_drawSelEnd;
    m_selStart = start;
    m_selEnd = end;
    UpdateDrawSelection();
    // Repaint the lines whose selection state changes.
    auto repaintBetween = [this](TextPoint a, TextPoint b) {
        if (a == b)
            return;
        InvalidateLines(std::min(a.y, b.y), std::max(a.y, b.y));
    };
    if (oldStart == oldEnd && m_drawSelStart == m_drawSelEnd)
        return;
    repaintBetween(oldStart, m_drawSelStart);
    repaintBetween(oldEnd, m_drawSelEnd);
    if (oldStart == oldEnd || m_drawSelStart == m_drawSelEnd) {
        InvalidateLines(std::min(oldStart.y, m_drawSelStart.y),
                        std::max(oldEnd.y, m_drawSelEnd.y));
    }
}

void CTextView::GetSelection(TextPoint& start, TextPoint& end) const
{
    if (m_selEnd.y < m_selStart.y || (m_selEnd.y == m_selStart.y && m_selEnd.x < m_selStart.x)) {
        start = m_selEnd;
        end = m_selStart;
    } else {
        start = m_selStart;
        end = m_selEnd;
    }
}

void CTextView::SelectAll()
{
    const int last = LineCount() - 1;
    const TextPoint end{LineLength(last), last};
    m_anchor = {0, 0};
    SetSelection({0, 0}, end);
    SetCursorPos(end);
    UpdateCaret();
}

std::string CTextView::CopySelectionText(TextPoint start, TextPoint end) const
{
    if (!m_buffer || m_buffer->LineCount() == 0)
        return {};
    return m_buffer->CopyRange(start.y, start.x, end.y, end.x);
}

QRect CTextView::CaretRect() const
{
    const QPoint at = TextToClient(m_cursor);
    int width = 2;
    if (OverwriteCaret()) {
        const std::string_view line = Line(m_cursor.y);
        const int column = ExpandedColumn(m_cursor);
        width = GetCharWidth() * TextCells::CellWidth(line, m_cursor.x, column, m_tabSize);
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
    int width = 0;
    if (m_showLineNumbers) {
        int digits = 2;
        for (int count = LineCount(); count >= 100; count /= 10)
            ++digits;
        width = (digits + 1) * GetCharWidth();
    }
    if (width == m_gutterWidth)
        return;
    m_gutterWidth = width;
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
    m_highlightedLine = -1;
    InvalidateLines(m_cursor.y, m_cursor.y);
    UpdateCaret();
}

void CTextView::UpdateCaret()
{
    const bool wasShown = m_caretShown;
    const QRect old = m_caretRectShown;
    m_caretShown = m_focused && !m_dropCaretShown && ExpandedColumn(m_cursor) >= m_firstColumn;
    m_caretRectShown = m_caretShown ? CaretRect() : QRect();
    // The highlight and the line number follow the caret's line.
    if ((m_highlightCurrentLine || m_showLineNumbers) && m_cursor.y != m_highlightedLine) {
        if (m_highlightedLine >= 0)
            InvalidateLines(m_highlightedLine, m_highlightedLine);
        InvalidateLines(m_cursor.y, m_cursor.y);
        m_highlightedLine = m_cursor.y;
    }
    Q_EMIT CaretMoved();
    // An unmoved caret costs no repaint, so an edit below it repaints only
    // from its own line down.
    if (wasShown == m_caretShown && old == m_caretRectShown)
        return;
    if (wasShown)
        viewport()->update(old);
    if (m_caretShown) {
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
    m_cookies.Reset();
    m_drawCache = {};
    viewport()->update();
}

void CTextView::InvalidateLines(int first, int last)
{
    const int height = GetLineHeight();
    const int top = std::max(0, (first - m_topLine) * height);
    if (top >= viewport()->height())
        return;
    const int bottom = last < 0 ? viewport()->height()
                                : std::min(viewport()->height(), (last - m_topLine + 1) * height);
    if (bottom <= top)
        return;
    viewport()->update(QRect(0, top, viewport()->width(), bottom - top));
}

// Events --------------------------------------------------------------------------

void CTextView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_screenLines = m_screenChars = -1;
    RecalcVertScrollBar();
    RecalcHorzScrollBar();
}

void CTextView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    m_focused = true;
    if (IsSelection())
        InvalidateLines(m_drawSelStart.y, m_drawSelEnd.y);
    UpdateCaret();
}

void CTextView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_focused = false;
    if (IsSelection())
        InvalidateLines(m_drawSelStart.y, m_drawSelEnd.y);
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
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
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
    if (text.empty())
        return;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
}

std::string CTextView::TextFromDesktop(const QString& text)
{
    const std::string bytes = text.toStdString();
    std::string converted;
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
    return TextFromDesktop(QGuiApplication::clipboard()->text());
}
