#pragma once
// A view of a CTextBuffer: the widget that puts the caret model, the
// movement rules and the renderer on screen. It handles the events,
// scrolling, the splitter siblings and the caret's blinking; it never
// changes the text.

#include "framework/View.h"
#include "textengine/CaretModel.h"
#include "textengine/ColourRuns.h"
#include "textengine/LineWidths.h"
#include "textengine/TextBufferListener.h"
#include "textengine/TextPoint.h"
#include "textengine/TextRenderer.h"
#include "textengine/TextViewGeometry.h"

#include <QAbstractScrollArea>
#include <QFont>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CTextBuffer;
class QMimeData;
struct MoveCommand;

class CTextView : public QAbstractScrollArea,
                  public CView,
                  public TextBufferListener,
                  public LineSource,
                  public TextRenderer::Client
{
    Q_OBJECT

public:
    static constexpr int kMarginWidth = TextViewGeometry::kMarginWidth;
    static constexpr int kAutoScrollMs = 100;

    explicit CTextView(QWidget* parent = nullptr);
    ~CTextView() override;

    // Virtual operations that subclasses extend.
    virtual void ResetView();
    QColor ColourOf(int colorIndex) const override;
    LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count) override;
    LineCookie ColourLineStart(LineCookie start, int line, int bytes, TextBlock* blocks,
                               int& count) override;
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
    const CaretModel& Caret() const { return m_caret; }
    TextPoint CursorPos() const { return m_caret.cursor; }
    void SetCursorPos(TextPoint point);
    TextPoint Anchor() const { return m_caret.anchor; }
    void SetAnchor(TextPoint point) { m_caret.anchor = point; }
    void SetSelection(TextPoint start, TextPoint end);
    void GetSelection(TextPoint& start, TextPoint& end) const;  // ordered
    bool IsSelection() const { return m_caret.HasSelection(); }
    void SelectAll();
    std::string CopySelectionText(TextPoint start, TextPoint end) const;
    int IdealColumn() const { return m_caret.idealColumn; }

    // Scrolling and coordinates.
    int TopLine() const { return m_geometry.topLine; }
    int FirstColumn() const { return m_geometry.firstColumn; }
    void EnsureVisible(TextPoint point);
    // As EnsureVisible, but a line off screen comes to the middle rows, so
    // what was searched for is seen with the text around it.
    void EnsureVisibleCentred(TextPoint point);
    void ScrollToLine(int line);
    void ScrollToChar(int column);
    // Where the line numbers end and the margin starts, and where the text
    // starts.
    int MarginLeft() const { return m_geometry.gutterWidth; }
    int TextLeft() const { return m_geometry.TextLeft(); }
    QPoint TextToClient(TextPoint point) const;
    TextPoint ClientToText(QPoint pixel) const;
    // The character boundary nearest to pixel, where a click puts the caret.
    TextPoint ClientToCaret(QPoint pixel) const;
    int GetLineHeight() const { return m_renderer.LineHeight(); }
    int GetCharWidth() const { return m_renderer.CharWidth(); }
    int GetScreenLines() const;
    int GetScreenChars() const;
    int GetMaxLineLength();
    int TabSize() const { return m_tabSize; }

    void SetFont(const QFont& font);
    QFont TextFont() const { return m_renderer.Font(); }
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
    QColor CurrentLineColour() const { return m_renderer.CurrentLineColour(); }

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
    bool viewportEvent(QEvent* event) override;

    CaretModel& Caret() { return m_caret; }
    // The text the movement rules read: the buffer, or one empty line.
    const CTextBuffer& Text() const;
    void UpdateCaret();
    void RecalcVertScrollBar();
    void RecalcHorzScrollBar();
    void UpdateCursorShape(QPoint pixel);
    // Runs the command of a key of the view's table; false when none.
    bool HandleViewKey(QKeyEvent* event);

    // Keeps the horizontal scroll bar as it is during a run of edits, and
    // sets it once when the run ends.
    class HorzScrollLock
    {
    public:
        explicit HorzScrollLock(CTextView& view) : m_view(view)
        {
            m_view.m_horzScrollLocked = true;
        }
        ~HorzScrollLock()
        {
            m_view.m_horzScrollLocked = false;
            m_view.RecalcHorzScrollBar();
        }
        HorzScrollLock(const HorzScrollLock&) = delete;
        HorzScrollLock& operator=(const HorzScrollLock&) = delete;

    private:
        CTextView& m_view;
    };

    // Set by HorzScrollLock only.
    bool m_horzScrollLocked = false;
    // Where a drop would land, drawn as the caret during a drop.
    bool m_dropCaretShown = false;

private:
    void RegisterNavigationCommands();
    void RunMove(const MoveCommand& command, bool extend);
    void RegisterBookmarkCommands();
    // Caret to the start of line, nothing selected; -1 stays.
    void GoToLineStart(int line);
    void ApplyMove(TextPoint to, bool extend, bool keepIdeal = false);
    TextRenderer::Look LookOf(int line) const;
    void UpdateGutterWidth();
    void OnAutoScrollTimer();
    void StartDrag();
    void SelectWordAt(TextPoint point);
    void ExtendMouseSelection(QPoint pixel);
    void EndMouseSelection();
    void SyncSiblings(bool horizontal);
    void Copy();

    CTextBuffer* m_buffer = nullptr;
    CaretModel m_caret;
    TextRenderer m_renderer{*this};
    TextViewGeometry m_geometry;
    // While the start of a long line is coloured, the line as its colouring
    // sees it ends here.
    int m_colourPrefixLine = -1;
    int m_colourPrefixBytes = 0;
    bool m_exactWidthsPending = false;
    // Where the last column count along a line ended.
    struct ColumnWalk
    {
        int line = -1;
        int tabSize = 0;
        int x = 0;
        int column = 0;
    };
    mutable ColumnWalk m_columnWalk;
    mutable int m_screenLines = -1;
    mutable int m_screenChars = -1;
    int m_tabSize = 4;
    bool m_showLineNumbers = false;
    bool m_highlightCurrentLine = false;
    // The caret's line as last drawn highlighted.
    int m_highlightedLine = -1;
    bool m_focused = false;
    bool m_hasBookmarks = false;
    bool m_caretShown = false;
    bool m_firstPaintDone = false;
    QRect m_caretRectShown;
    bool m_caretBlinkOn = true;
    QTimer m_caretTimer;
    LineWidths m_widths;

    // Mouse selection and the start of a drag.
    struct MouseState
    {
        bool selecting = false;
        bool wordMode = false;
        bool lineMode = false;
        bool dragPending = false;
        QPoint dragPressPixel;
        TextPoint dragPressPoint;
        QPoint lastPixel;
    };
    MouseState m_mouse;
    QTimer m_autoScrollTimer;

    std::vector<CTextView*> m_sameRow;
    std::vector<CTextView*> m_sameColumn;

    // The search Find Next repeats.
    bool m_searchDone = false;
    std::string m_lastSearchText;
    unsigned m_lastSearchFlags = 0;
};
