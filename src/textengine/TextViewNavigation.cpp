// Keyboard movement, the bookmark commands, Copy and Select All, and the
// view's own key table.

#include "textengine/TextView.h"

#include "resources/TextViewKeys.h"
#include "resources/commands.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextCells.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

int TextViewKeyCommand(int qtKeyWithModifiers)
{
    // Parsed once: the table is fixed for the life of the program.
    static const std::vector<std::pair<int, int>> keys = [] {
        std::vector<std::pair<int, int>> parsed;
        for (const Resources::Accelerator& entry : Resources::TextViewAccelerators()) {
            const QKeySequence sequence = QKeySequence::fromString(
                QString::fromLatin1(entry.keys), QKeySequence::PortableText);
            if (!sequence.isEmpty())
                parsed.emplace_back(sequence[0].toCombined(), entry.id);
        }
        return parsed;
    }();
    // The arrows and Home/End of the number pad move like the main ones.
    const int key = qtKeyWithModifiers & ~int(Qt::KeypadModifier);
    const auto it = std::find_if(keys.begin(), keys.end(),
                                 [key](const auto& entry) { return entry.first == key; });
    return it == keys.end() ? 0 : it->second;
}

namespace {

enum class ByteKind { Word, Space, Other };

// Word and whitespace bytes are ASCII, so the first byte of a cell decides
// its kind and every multi-byte character counts as "other".
ByteKind KindOf(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
        return ByteKind::Word;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r')
        return ByteKind::Space;
    return ByteKind::Other;
}

ByteKind KindBefore(std::string_view line, int x)
{
    return KindOf(line[size_t(TextCells::PrevBoundary(line, x))]);
}

int FirstNonBlank(std::string_view line)
{
    int x = 0;
    while (x < int(line.size()) && KindOf(line[size_t(x)]) == ByteKind::Space)
        ++x;
    return x;
}

} // namespace

void CTextView::RegisterNavigationCommands()
{
    // Each movement id is followed by its Shift form, which extends the
    // selection; a pair shares one handler that gets the target point.
    auto movePair = [this](int plainId, auto target) {
        OnCommandRange(plainId, plainId + 1, [this, plainId, target](int id) {
            const bool extend = id != plainId;
            ApplyMove(target(extend), extend);
        });
    };
    auto selectionStart = [this] {
        TextPoint start, end;
        GetSelection(start, end);
        return start;
    };
    auto selectionEnd = [this] {
        TextPoint start, end;
        GetSelection(start, end);
        return end;
    };

    movePair(ID_EDIT_MOVE_LEFT, [this, selectionStart](bool extend) {
        if (!extend && IsSelection())
            return selectionStart();
        const TextPoint at = m_cursor;
        if (at.x > 0)
            return TextPoint{TextCells::PrevBoundary(Line(at.y), at.x), at.y};
        if (at.y > 0)
            return TextPoint{LineLength(at.y - 1), at.y - 1};
        return at;
    });
    movePair(ID_EDIT_MOVE_RIGHT, [this, selectionEnd](bool extend) {
        if (!extend && IsSelection())
            return selectionEnd();
        const TextPoint at = m_cursor;
        if (at.x < LineLength(at.y))
            return TextPoint{TextCells::NextBoundary(Line(at.y), at.x), at.y};
        if (at.y < LineCount() - 1)
            return TextPoint{0, at.y + 1};
        return at;
    });
    movePair(ID_EDIT_MOVE_WORD_LEFT, [this, selectionStart](bool extend) {
        if (!extend && IsSelection())
            return selectionStart();
        TextPoint at = m_cursor;
        if (at.x == 0) {
            if (at.y == 0)
                return at;
            at = {LineLength(at.y - 1), at.y - 1};
        }
        const std::string_view line = Line(at.y);
        int x = at.x;
        while (x > 0 && KindBefore(line, x) == ByteKind::Space)
            x = TextCells::PrevBoundary(line, x);
        if (x > 0) {
            const ByteKind kind = KindBefore(line, x);
            while (x > 0 && KindBefore(line, x) == kind)
                x = TextCells::PrevBoundary(line, x);
        }
        return TextPoint{x, at.y};
    });
    movePair(ID_EDIT_MOVE_WORD_RIGHT, [this](bool) {
        const TextPoint at = m_cursor;
        const std::string_view line = Line(at.y);
        const int length = int(line.size());
        if (at.x >= length)
            return at.y < LineCount() - 1 ? TextPoint{0, at.y + 1} : at;
        int x = at.x;
        const ByteKind kind = KindOf(line[size_t(x)]);
        if (kind != ByteKind::Space) {
            while (x < length && KindOf(line[size_t(x)]) == kind)
                x = TextCells::NextBoundary(line, x);
        }
        while (x < length && KindOf(line[size_t(x)]) == ByteKind::Space)
            x = TextCells::NextBoundary(line, x);
        return TextPoint{x, at.y};
    });

    // Up and Down aim at the column the caret had before the vertical run
    // started, so a short line on the way does not pull it left for good.
    auto vertical = [this, selectionStart, selectionEnd](int plainId, int delta) {
        OnCommandRange(plainId, plainId + 1, [=, this](int id) {
            const bool extend = id != plainId;
            TextPoint from = m_cursor;
            if (!extend && IsSelection())
                from = delta < 0 ? selectionStart() : selectionEnd();
            if (m_idealColumn < 0)
                m_idealColumn = ExpandedColumn(from);
            TextPoint to = from;
            const int line = from.y + delta;
            if (line >= 0 && line < LineCount())
                to = {TextCells::ByteForIdealColumn(Line(line), m_idealColumn, m_tabSize), line};
            ApplyMove(to, extend, true);
        });
    };
    vertical(ID_EDIT_MOVE_UP, -1);
    vertical(ID_EDIT_MOVE_DOWN, 1);

    OnCommand(ID_EDIT_SCROLL_UP, [this] { ScrollToLine(m_topLine - 1); });
    OnCommand(ID_EDIT_SCROLL_DOWN, [this] { ScrollToLine(m_topLine + 1); });

    auto page = [&movePair, this](int plainId, int direction) {
        movePair(plainId, [this, direction](bool) {
            const int step = direction * std::max(1, GetScreenLines() - 1);
            const int last = LineCount() - 1;
            ScrollToLine(std::clamp(m_topLine + step, 0, last));
            const int line = std::clamp(m_cursor.y + step, 0, last);
            const std::string_view text = Line(line);
            return TextPoint{
                TextCells::SnapToBoundary(text, std::min(m_cursor.x, int(text.size()))), line};
        });
    };
    page(ID_EDIT_MOVE_PAGE_UP, -1);
    page(ID_EDIT_MOVE_PAGE_DOWN, 1);

    movePair(ID_EDIT_MOVE_LINE_END,
             [this](bool) { return TextPoint{LineLength(m_cursor.y), m_cursor.y}; });
    movePair(ID_EDIT_MOVE_HOME, [this](bool) {
        const std::string_view line = Line(m_cursor.y);
        const int first = FirstNonBlank(line);
        const bool toColumnZero = m_cursor.x == first || first == int(line.size());
        return TextPoint{toColumnZero ? 0 : first, m_cursor.y};
    });
    movePair(ID_EDIT_MOVE_TEXT_BEGIN, [](bool) { return TextPoint{0, 0}; });
    movePair(ID_EDIT_MOVE_TEXT_END, [this](bool) {
        const int last = LineCount() - 1;
        return TextPoint{LineLength(last), last};
    });

    OnCommandRange(ID_EDIT_TOGGLE_BOOKMARK_FIRST, ID_EDIT_TOGGLE_BOOKMARK_LAST,
                   [this](int id) { ToggleNumberedBookmark(id - ID_EDIT_TOGGLE_BOOKMARK_FIRST); });
    OnCommandRange(ID_EDIT_GOTO_BOOKMARK_FIRST, ID_EDIT_GOTO_BOOKMARK_LAST,
                   [this](int id) { GoNumberedBookmark(id - ID_EDIT_GOTO_BOOKMARK_FIRST); });
    OnCommand(ID_EDIT_CLEAR_NUMBERED_BOOKMARKS, [this] { ClearNumberedBookmarks(); });
    OnCommand(ID_EDIT_TOGGLE_BOOKMARK, [this] { ToggleBookmark(); });
    OnCommand(ID_EDIT_NEXT_BOOKMARK, [this] { NextBookmark(); });
    OnCommand(ID_EDIT_PREV_BOOKMARK, [this] { PrevBookmark(); });
    OnCommand(ID_EDIT_CLEAR_BOOKMARKS, [this] { ClearBookmarks(); });
    OnUpdateRange(ID_EDIT_NEXT_BOOKMARK, ID_EDIT_CLEAR_BOOKMARKS,
                  [this](CCmdUI& cmdUI) { cmdUI.Enable(m_hasBookmarks); });

    OnCommand(ID_EDIT_COPY, [this] { Copy(); });
    OnUpdate(ID_EDIT_COPY, [this](CCmdUI& cmdUI) { cmdUI.Enable(IsSelection()); });
    OnCommand(ID_EDIT_SELECT_ALL, [this] { SelectAll(); });
    OnUpdate(ID_EDIT_SELECT_ALL, [](CCmdUI& cmdUI) { cmdUI.Enable(true); });
}

void CTextView::ApplyMove(TextPoint to, bool extend, bool keepIdeal)
{
    const int ideal = m_idealColumn;
    SetCursorPos(to);
    if (keepIdeal)
        m_idealColumn = ideal;
    if (!extend)
        m_anchor = to;
    SetSelection(m_anchor, to);
    // Scrolling updates the caret again when it moves the text.
    EnsureVisible(to);
}

// On a ShortcutOverride this only answers whether the key is the view's, so
// the view can claim it before the main window's shortcuts see it; on a key
// press it runs the command.
bool CTextView::HandleViewKey(QKeyEvent* event)
{
    const int id = TextViewKeyCommand(event->keyCombination().toCombined());
    if (id == 0)
        return false;
    // A key whose command this view leaves alone (F1) or cannot run now
    // (F2 without bookmarks) goes on to the main window.
    CCmdUI state(id);
    const bool enabled = OnUpdateCmdMsg(state) && state.EnableChanged() ? state.IsEnabled()
                                                                        : HasCommandHandler(id);
    if (!enabled)
        return false;
    if (event->type() == QEvent::ShortcutOverride)
        return true;
    return OnCmdMsg(id);
}

// Bookmarks ---------------------------------------------------------------------

void CTextView::ToggleNumberedBookmark(int n)
{
    if (!m_buffer || m_cursor.y >= m_buffer->LineCount())
        return;
    const std::uint32_t flag = 1u << n;
    const bool set = !(m_buffer->LineFlags(m_cursor.y) & flag);
    m_buffer->ChangeLineFlag(m_cursor.y, flag, set, true);
}

void CTextView::GoNumberedBookmark(int n)
{
    const int line = m_buffer ? m_buffer->FindSingleFlag(1u << n) : -1;
    if (line >= 0)
        ApplyMove({0, line}, false);
}

void CTextView::ClearNumberedBookmarks()
{
    if (!m_buffer)
        return;
    for (int n = 0; n < 10; ++n) {
        const std::uint32_t flag = 1u << n;
        for (int line = m_buffer->FindSingleFlag(flag); line >= 0;
             line = m_buffer->FindSingleFlag(flag))
            m_buffer->ChangeLineFlag(line, flag, false, false);
    }
}

void CTextView::ToggleBookmark()
{
    if (!m_buffer || m_cursor.y >= m_buffer->LineCount())
        return;
    const bool set = !(m_buffer->LineFlags(m_cursor.y) & BookmarkFlag);
    m_buffer->ChangeLineFlag(m_cursor.y, BookmarkFlag, set, false);
    m_hasBookmarks = m_buffer->FirstLineWithFlag(BookmarkFlag) >= 0;
}

void CTextView::NextBookmark()
{
    const int line = m_buffer ? m_buffer->NextBookmark(m_cursor.y) : -1;
    if (line >= 0)
        ApplyMove({0, line}, false);
}

void CTextView::PrevBookmark()
{
    const int line = m_buffer ? m_buffer->PrevBookmark(m_cursor.y) : -1;
    if (line >= 0)
        ApplyMove({0, line}, false);
}

void CTextView::ClearBookmarks()
{
    if (m_buffer) {
        const int count = m_buffer->LineCount();
        for (int line = 0; line < count; ++line) {
            if (m_buffer->LineFlags(line) & BookmarkFlag)
                m_buffer->ChangeLineFlag(line, BookmarkFlag, false, false);
        }
    }
    m_hasBookmarks = false;
}

void CTextView::Copy()
{
    if (!IsSelection())
        return;
    TextPoint start, end;
    GetSelection(start, end);
    PutToClipboard(CopySelectionText(start, end));
}
