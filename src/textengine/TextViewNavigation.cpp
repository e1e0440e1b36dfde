// The movement keys from their table, the bookmark commands, Copy and
// Select All, and the view's own key table.

#include "textengine/TextView.h"

#include "resources/TextViewKeys.h"
#include "resources/commands.h"
#include "textengine/Bookmarks.h"
#include "textengine/Movement.h"
#include "textengine/TextBuffer.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The command of a key of the view's table, 0 when the key is not in it. The
// argument is a Qt key code with its modifier bits.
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

} // namespace

// A movement key: the plain command id (id + 1 is its Shift form, which
// extends the selection) and the rule that finds its target.
struct MoveCommand
{
    // What a plain move does with a selection.
    enum Collapse {
        Ignore,       // moves from the caret
        LandAtStart,  // goes to the selection's start
        LandAtEnd,
        FromStart,    // moves from the selection's start
        FromEnd,
    };
    int id;
    Movement::Function move;
    Collapse collapse = Ignore;
    // Up and Down aim at the column the caret had before the vertical run
    // started, so a short line on the way does not pull it left for good.
    bool vertical = false;
    // Page keys scroll the text by a page too, not only the caret.
    int pages = 0;
};

namespace {

constexpr MoveCommand kMoveCommands[] = {
    {ID_EDIT_MOVE_LEFT, Movement::CharLeft, MoveCommand::LandAtStart},
    {ID_EDIT_MOVE_RIGHT, Movement::CharRight, MoveCommand::LandAtEnd},
    {ID_EDIT_MOVE_WORD_LEFT, Movement::WordLeft, MoveCommand::LandAtStart},
    {ID_EDIT_MOVE_WORD_RIGHT, Movement::WordRight},
    {ID_EDIT_MOVE_UP, Movement::LineUp, MoveCommand::FromStart, true},
    {ID_EDIT_MOVE_DOWN, Movement::LineDown, MoveCommand::FromEnd, true},
    {ID_EDIT_MOVE_PAGE_UP, Movement::PageUp, MoveCommand::Ignore, false, -1},
    {ID_EDIT_MOVE_PAGE_DOWN, Movement::PageDown, MoveCommand::Ignore, false, 1},
    {ID_EDIT_MOVE_LINE_END, Movement::LineEnd},
    {ID_EDIT_MOVE_HOME, Movement::Home},
    {ID_EDIT_MOVE_TEXT_BEGIN, Movement::TextBegin},
    {ID_EDIT_MOVE_TEXT_END, Movement::TextEnd},
};

} // namespace

void CTextView::RegisterNavigationCommands()
{
    for (const MoveCommand& command : kMoveCommands) {
        OnCommandRange(command.id, command.id + 1, [this, &command](int id) {
            RunMove(command, id != command.id);
        });
    }
    OnCommand(ID_EDIT_SCROLL_UP, [this] { ScrollToLine(m_geometry.topLine - 1); });
    OnCommand(ID_EDIT_SCROLL_DOWN, [this] { ScrollToLine(m_geometry.topLine + 1); });

    RegisterBookmarkCommands();

    OnCommand(ID_EDIT_COPY, [this] { Copy(); });
    OnUpdate(ID_EDIT_COPY, [this](CCmdUI& cmdUI) { cmdUI.Enable(IsSelection()); });
    OnCommand(ID_EDIT_SELECT_ALL, [this] { SelectAll(); });
    OnUpdate(ID_EDIT_SELECT_ALL, [](CCmdUI& cmdUI) { cmdUI.Enable(true); });
}

void CTextView::RegisterBookmarkCommands()
{
    OnCommandRange(ID_EDIT_TOGGLE_BOOKMARK_FIRST, ID_EDIT_TOGGLE_BOOKMARK_LAST, [this](int id) {
        if (m_buffer)
            Bookmarks::ToggleNumbered(*m_buffer, m_caret.cursor.y,
                                      id - ID_EDIT_TOGGLE_BOOKMARK_FIRST);
    });
    OnCommandRange(ID_EDIT_GOTO_BOOKMARK_FIRST, ID_EDIT_GOTO_BOOKMARK_LAST, [this](int id) {
        if (m_buffer)
            GoToLineStart(Bookmarks::NumberedLine(*m_buffer, id - ID_EDIT_GOTO_BOOKMARK_FIRST));
    });
    OnCommand(ID_EDIT_CLEAR_NUMBERED_BOOKMARKS, [this] {
        if (m_buffer)
            Bookmarks::ClearNumbered(*m_buffer);
    });
    OnCommand(ID_EDIT_TOGGLE_BOOKMARK, [this] {
        if (m_buffer && Bookmarks::TogglePlain(*m_buffer, m_caret.cursor.y))
            m_hasBookmarks = Bookmarks::AnyPlain(*m_buffer);
    });
    OnCommand(ID_EDIT_NEXT_BOOKMARK, [this] {
        if (m_buffer)
            GoToLineStart(m_buffer->NextBookmark(m_caret.cursor.y));
    });
    OnCommand(ID_EDIT_PREV_BOOKMARK, [this] {
        if (m_buffer)
            GoToLineStart(m_buffer->PrevBookmark(m_caret.cursor.y));
    });
    OnCommand(ID_EDIT_CLEAR_BOOKMARKS, [this] {
        if (m_buffer)
            Bookmarks::ClearPlain(*m_buffer);
        m_hasBookmarks = false;
    });
    OnUpdateRange(ID_EDIT_NEXT_BOOKMARK, ID_EDIT_CLEAR_BOOKMARKS,
                  [this](CCmdUI& cmdUI) { cmdUI.Enable(m_hasBookmarks); });
}

void CTextView::GoToLineStart(int line)
{
    if (line >= 0)
        ApplyMove({0, line}, false);
}

void CTextView::RunMove(const MoveCommand& command, bool extend)
{
    const bool collapse = !extend && IsSelection();
    const TextRange selected = m_caret.Selected();
    TextPoint from = m_caret.cursor;
    if (collapse) {
        switch (command.collapse) {
        case MoveCommand::LandAtStart: ApplyMove(selected.start, false); return;
        case MoveCommand::LandAtEnd: ApplyMove(selected.end, false); return;
        case MoveCommand::FromStart: from = selected.start; break;
        case MoveCommand::FromEnd: from = selected.end; break;
        case MoveCommand::Ignore: break;
        }
    }
    Movement::Args args;
    args.tabSize = m_tabSize;
    args.pageLines = std::max(1, GetScreenLines() - 1);
    if (command.vertical) {
        if (m_caret.idealColumn < 0)
            m_caret.idealColumn = ExpandedColumn(from);
        args.idealColumn = m_caret.idealColumn;
    }
    if (command.pages != 0)
        ScrollToLine(std::clamp(m_geometry.topLine + command.pages * args.pageLines, 0, LineCount() - 1));
    ApplyMove(command.move(Text(), from, args), extend, command.vertical);
}

void CTextView::ApplyMove(TextPoint to, bool extend, bool keepIdeal)
{
    const int ideal = m_caret.idealColumn;
    SetCursorPos(to);
    if (keepIdeal)
        m_caret.idealColumn = ideal;
    if (!extend)
        m_caret.anchor = to;
    SetSelection(m_caret.anchor, to);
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

void CTextView::Copy()
{
    if (!IsSelection())
        return;
    const TextRange selected = m_caret.Selected();
    PutToClipboard(CopySelectionText(selected.start, selected.end));
}
