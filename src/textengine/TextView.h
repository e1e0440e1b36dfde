#pragma once
// A view of a CTextBuffer: optional line numbers, a margin with bookmark
// icons, the text in a fixed-pitch font on a grid of character cells (tabs
// expanded, a UTF-8 character in one cell, an East Asian wide one in two),
// a caret, a selection and scroll bars; keyboard movement, bookmarks, mouse
// selection and dragging of the selection. It never changes the text.

#include "framework/View.h"
#include "syntax/Colouring.h"
#include "syntax/CookieCache.h"
#include "textengine/TextBufferListener.h"
#include "textengine/TextPoint.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QRawFont>
#include <QTimer>

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTextBuffer;
class QMimeData;

class CTextView : public QAbstractScrollArea,
                  public CView,
                  public TextBufferListener,
                  public LineSource
{
    Q_OBJECT

public:
    static constexpr int kMarginWidth = 20;
    static constexpr int kAutoScrollMs = 100;

    explicit CTextView(QWidget* parent = nullptr);
    ~CTextView() override;

    // Virtual operations that subclasses extend.
    virtual void ResetView();
    virtual QColor ColourOf(int colorIndex) const;
    virtual LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count);
    virtual CTextBuffer* LocateBuffer() const { return nullptr; }
    virtual int DropEffects() const;  // Qt::DropActions
    virtual void OnDragFinished(Qt::DropAction action);
    // A block caret instead of a bar, for typing over text.
    virtual bool OverwriteCaret() const { return false; }
    void OnBufferChanged(TextBufferListener* source, const EditContext* context, unsigned hints,
                         int line) override;
    void OnEditAction(int action, std::string_view text) override;

    // Lines, through the buffer (one empty line without one).
    int LineLength(int line) const override;
    const char* LineText(int line) const override;
    std::string_view Line(int line) const;
    int LineCount() const;
    int ExpandedLineLength(int line);
    std::uint32_t LineFlags(int line) const;
    int ExpandedColumn(TextPoint point) const;

    void AttachToBuffer(CTextBuffer* buffer = nullptr);
    void DetachFromBuffer();
    CTextBuffer* Buffer() const { return m_buffer; }

    // Caret and selection.
    TextPoint CursorPos() const { return m_cursor; }
    void SetCursorPos(TextPoint point);
    TextPoint Anchor() const { return m_anchor; }
    void SetAnchor(TextPoint point) { m_anchor = point; }
    void SetSelection(TextPoint start, TextPoint end);
    void GetSelection(TextPoint& start, TextPoint& end) const;  // ordered
    bool IsSelection() const { return !(m_selStart == m_selEnd); }
    void SelectAll();
    std::string CopySelectionText(TextPoint start, TextPoint end) const;
    int IdealColumn() const { return m_idealColumn; }

    // Scrolling and coordinates.
    int TopLine() const { return m_topLine; }
    int FirstColumn() const { return m_firstColumn; }
    void EnsureVisible(TextPoint point);
    // As EnsureVisible, but a line off screen comes to the middle rows, so
    // what was searched for is seen with the text around it.
    void EnsureVisibleCentred(TextPoint point);
    void ScrollToLine(int line);
    void ScrollToChar(int column);
    // Where the line numbers end and the margin starts, and where the text
    // starts.
    int MarginLeft() const { return m_gutterWidth; }
    int TextLeft() const { return m_gutterWidth + kMarginWidth; }
    QPoint TextToClient(TextPoint point) const;
    TextPoint ClientToText(QPoint pixel) const;
    // The character boundary nearest to pixel, where a click puts the caret.
    TextPoint ClientToCaret(QPoint pixel) const;
    int GetLineHeight() const;
    int GetCharWidth() const;
    int GetScreenLines() const;
    int GetScreenChars() const;
    int GetMaxLineLength();
    int TabSize() const { return m_tabSize; }

    void SetFont(const QFont& font);
    QFont TextFont() const { return m_font; }
    void InvalidateLines(int first, int last);  // last -1: to the bottom
    // The colouring rules changed: every line is coloured afresh.
    void RecolourAll();
    bool CaretVisible() const { return m_caretShown; }
    bool HasPainted() const { return m_firstPaintDone; }
    QRect CaretRect() const;
    bool HasBookmarks() const { return m_hasBookmarks; }
    void SetShowLineNumbers(bool on);
    bool ShowsLineNumbers() const { return m_showLineNumbers; }
    void SetHighlightCurrentLine(bool on);
    bool HighlightsCurrentLine() const { return m_highlightCurrentLine; }
    QColor CurrentLineColour() const;

    // Splitter siblings: views that follow this one's vertical or
    // horizontal scrolling.
    void SetSiblings(std::vector<CTextView*> sameRow, std::vector<CTextView*> sameColumn);
    void FollowSibling(const CTextView& other, bool horizontal);

    // Drawing into any device, for the screen and for benchmarks.
    void DrawRows(QPainter& painter, const QRect& area);

    // Text from the desktop (clipboard, drops) in the buffer's terms: the
    // desktop ends lines with a bare line feed, the buffer breaks lines at a
    // carriage return, so each bare line feed becomes CR LF.
    static std::string TextFromDesktop(const QString& text);

    // Clipboard.
    bool ClipboardHasText() const;
    void PutToClipboard(const std::string& text) const;
    std::string GetFromClipboard() const;

    // Selects length bytes from pos on its line, caret at the end.
    void HighlightText(TextPoint pos, int length);
    // What Find Next repeats; forgotten whenever the view is reset.
    bool SearchDone() const { return m_searchDone; }
    const std::string& LastSearchText() const { return m_lastSearchText; }
    unsigned LastSearchFlags() const { return m_lastSearchFlags; }
    // Kept for the search code, which alone knows what the flags mean.
    void SetLastSearch(const std::string& text, unsigned flags)
    {
        m_searchDone = true;
        m_lastSearchText = text;
        m_lastSearchFlags = flags;
    }

Q_SIGNALS:
    void CaretMoved();
    // The first paint that showed text of a buffer.
    void FirstPaintDone();

protected:
    // Qt events.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

    virtual void DrawLine(QPainter& painter, const QRect& rect, int line);
    virtual void DrawMargin(QPainter& painter, const QRect& rect, int line);
    void DrawLineNumber(QPainter& painter, const QRect& rect, int line);
    void UpdateCaret();
    void RecalcVertScrollBar();
    void RecalcHorzScrollBar();
    void UpdateCursorShape(QPoint pixel);
    // Runs the command of a key of the view's table; false when none.
    bool HandleViewKey(QKeyEvent* event);

    // Locks keep a scroll bar unchanged during a run of edits.
    bool m_vertScrollLocked = false;
    bool m_horzScrollLocked = false;

    // Drag state shared with the editing view.
    bool m_dragging = false;
    TextPoint m_dragSourceStart;
    TextPoint m_dragSourceEnd;
    // Where a drop would land, drawn as the caret during a drop.
    bool m_dropCaretShown = false;

private:
    friend class TextViewTestAccess;

    void RegisterNavigationCommands();
    void ApplyMove(TextPoint to, bool extend, bool keepIdeal = false);
    void ClampTopLine();
    void UpdateDrawSelection();
    void ResetMetrics();
    void PrepareGlyphs();
    void UpdateGutterWidth();
    void ScrollLinesBy(int delta);
    void OnAutoScrollTimer();
    void StartDrag();
    void SelectWordAt(TextPoint point);
    TextPoint WordStart(TextPoint point) const;
    TextPoint WordEnd(TextPoint point) const;
    void ExtendMouseSelection(QPoint pixel);
    void EndMouseSelection();
    void SyncSiblings(bool horizontal);

    // Bookmarks and movement commands.
    void ToggleNumberedBookmark(int n);
    void GoNumberedBookmark(int n);
    void ClearNumberedBookmarks();
    void ToggleBookmark();
    void NextBookmark();
    void PrevBookmark();
    void ClearBookmarks();
    void Copy();

    CTextBuffer* m_buffer = nullptr;
    int m_topLine = 0;
    int m_firstColumn = 0;
    TextPoint m_cursor;
    TextPoint m_anchor;
    TextPoint m_selStart;
    TextPoint m_selEnd;
    TextPoint m_drawSelStart;
    TextPoint m_drawSelEnd;
    int m_idealColumn = -1;
    mutable int m_lineHeight = -1;
    mutable int m_charWidth = -1;
    mutable int m_screenLines = -1;
    mutable int m_screenChars = -1;
    int m_maxLineLength = -1;
    int m_tabSize = 4;
    QFont m_font;
    // The text font's glyphs, placed cell by cell when drawing.
    QRawFont m_rawFont;
    std::array<quint32, 128> m_asciiGlyphs{};
    bool m_glyphsReady = false;
    bool m_showLineNumbers = false;
    bool m_highlightCurrentLine = false;
    int m_gutterWidth = 0;
    // The caret's line as last drawn highlighted.
    int m_highlightedLine = -1;
    bool m_focused = false;
    bool m_hasBookmarks = false;
    bool m_caretShown = false;
    bool m_firstPaintDone = false;
    QRect m_caretRectShown;
    bool m_caretBlinkOn = true;
    QTimer m_caretTimer;
    CookieCache m_cookies;
    // Cells per line for the longest-line measure; two bytes a line keep a
    // long file's view small. kLengthUnknown: not measured yet;
    // kLengthLong: too long to keep, measured again when asked.
    static constexpr std::uint16_t kLengthUnknown = 0xFFFF;
    static constexpr std::uint16_t kLengthLong = 0xFFFE;
    std::vector<std::uint16_t> m_expandedLengths;

    // Mouse state.
    bool m_selecting = false;
    bool m_wordMode = false;
    bool m_lineMode = false;
    bool m_dragPending = false;
    QPoint m_dragPressPixel;
    TextPoint m_dragPressPoint;
    QTimer m_autoScrollTimer;
    QPoint m_lastMousePixel;

    bool m_searchDone = false;
    std::string m_lastSearchText;
    unsigned m_lastSearchFlags = 0;

    std::vector<CTextView*> m_sameRow;
    std::vector<CTextView*> m_sameColumn;
    // The colour runs of the last line drawn (in m_blockScratch) and where
    // its first shown cell starts; forgotten on any change of the text or
    // of its colouring.
    struct LineDrawCache
    {
        int line = -1;
        bool coloured = false;
        int blockCount = 0;
        int firstColumn = -1;
        int x = 0;
        int column = 0;
        int block = 0;
        int colourIndex = 0;
    };
    LineDrawCache m_drawCache;
    std::vector<TextBlock> m_blockScratch;
};
