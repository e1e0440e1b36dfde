/*
 * Turns key presses, menu commands and clipboard text into edits of the buffer, and puts the caret
 * where each edit leaves it. A key goes first to the view's own key handling; what is left becomes
 * a line break or typed characters. Editing paths check QueryEditable before they touch the
 * buffer, and those made of several edits hold an UndoGroup so that they undo together. When a
 * group closes with this view, the buffer calls back into OnEditAction, which adds the automatic
 * indentation.
 */
#include "textengine/TextEditView.h"

#include "resources/StringTable.h"
#include "resources/commands.h"
#include "textengine/ByteScan.h"
#include "textengine/Movement.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextCells.h"
#include "textengine/UndoGroup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <string>

namespace {

// The label goes in after translation, so a translator can put the %s wherever the sentence needs
// it, but must keep it. When can is false the plain text is used and label is ignored.
QString MenuText(int labelledId, int plainId, bool can, const QString& label)
{
    if (!can)
        return QCoreApplication::translate("CTextEditView", Resources::LoadString(plainId));
    QString text =
        QCoreApplication::translate("CTextEditView", Resources::LoadString(labelledId));
    return text.replace(QLatin1String("%s"), label);
}

} // namespace

CTextEditView::CTextEditView(QWidget* parent) : CTextView(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    RegisterEditCommands();
}

CTextEditView::~CTextEditView() = default;

void CTextEditView::ResetView()
{
    m_autoIndent = true;
    m_overwrite = false;
    CTextView::ResetView();
}

void CTextEditView::SetOverwrite(bool on)
{
    m_overwrite = on;
    // The caret turns into a block or back into a bar.
    UpdateCaret();
}

// Move is offered beside copy because OnDragFinished removes the source text once a move has
// ended.
int CTextEditView::DropEffects() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

void CTextEditView::OnDragFinished(Qt::DropAction action)
{
    // The source range has followed the edits made since the drag began,
    // the drop into this view included.
    if (action != Qt::MoveAction || !QueryEditable() || Caret().dragSource.Empty())
        return;
    Buffer()->DeleteEdit(this, Caret().dragSource, ActionDragAndDrop);
}

// While a selection is pushed, its saved ends are shifted along with each edit that brings a
// context, so they still mark the same text afterwards. Without a context there is nothing to
// shift them by and they stay as they are.
void CTextEditView::OnBufferChanged(TextBufferListener* source, const EditContext* context,
                                    unsigned hints, int line)
{
    CTextView::OnBufferChanged(source, context, hints, line);
    if (m_selectionPushed && context) {
        context->AdjustPoint(m_savedSelStart);
        context->AdjustPoint(m_savedSelEnd);
    }
}

// There is room for one saved selection: a second push replaces the first.
void CTextEditView::PushSelection(TextPoint start, TextPoint end)
{
    m_selectionPushed = true;
    m_savedSelStart = start;
    m_savedSelEnd = end;
}

// Ends the tracking only. The saved points keep their last values and the view's selection is not
// changed.
void CTextEditView::PopSelection()
{
    m_selectionPushed = false;
}

bool CTextEditView::QueryEditable() const
{
    // A buffer between a clear and a load has no line to edit.
    return Buffer() && !Buffer()->IsReadOnly() && Buffer()->LineCount() > 0;
}

// Collapses the selection onto point, since cursor, anchor and both selection ends all move there.
// Code that still needs the selected range must read it before calling this.
void CTextEditView::PlaceCaret(TextPoint point)
{
    SetCursorPos(point);
    SetAnchor(point);
    SetSelection(point, point);
    EnsureVisible(point);
}

// If the buffer refuses the text, the caret stays where it was. Otherwise InsertEdit reports the
// end of the inserted text and the caret goes there.
bool CTextEditView::InsertAndPlaceCaret(TextPoint at, std::string_view text, int action)
{
    TextPoint end = at;
    if (!Buffer()->InsertEdit(this, at, text, end, action))
        return false;
    PlaceCaret(end);
    return true;
}

bool CTextEditView::DeleteSelection()
{
    if (!IsSelection() || !QueryEditable())
        return false;
    // Taken before the edit, while the selection still describes the text. Its start remains valid
    // afterwards because deleting the text behind a point does not move that point.
    const TextRange selected = Caret().Selected();
    Buffer()->DeleteEdit(this, selected, ActionDeleteSelection);
    PlaceCaret(selected.start);
    return true;
}

// Commands --------------------------------------------------------------------

void CTextEditView::RegisterEditCommands()
{
    OnCommand(ID_EDIT_DELETE, [this] { Delete(); });
    OnCommand(ID_EDIT_DELETE_BACK, [this] { Backspace(); });
    OnCommand(ID_EDIT_TAB, [this] { Tab(); });
    OnCommand(ID_EDIT_UNTAB, [this] { Untab(); });
    OnCommand(ID_EDIT_TOGGLE_OVERWRITE, [this] { SetOverwrite(!m_overwrite); });
    OnUpdate(ID_EDIT_TOGGLE_OVERWRITE, [this](CCmdUI& cmdUI) {
        cmdUI.Enable(true);
        cmdUI.SetCheck(m_overwrite ? 1 : 0);
    });

    OnCommand(ID_EDIT_CUT, [this] { Cut(); });
    OnUpdate(ID_EDIT_CUT, [this](CCmdUI& cmdUI) { cmdUI.Enable(IsSelection()); });
    OnCommand(ID_EDIT_PASTE, [this] { Paste(); });
    OnUpdate(ID_EDIT_PASTE, [this](CCmdUI& cmdUI) { cmdUI.Enable(ClipboardHasText()); });

    OnCommand(ID_EDIT_UNDO, [this] { Undo(); });
    OnUpdate(ID_EDIT_UNDO, [this](CCmdUI& cmdUI) {
        const bool can = Buffer() && Buffer()->CanUndo();
        QString label;
        if (can)
            Buffer()->UndoLabel(label);
        cmdUI.Enable(can);
        cmdUI.SetText(MenuText(IDS_UNDO_LABELLED, IDS_UNDO, can, label));
    });
    OnCommand(ID_EDIT_REDO, [this] { Redo(); });
    OnUpdate(ID_EDIT_REDO, [this](CCmdUI& cmdUI) {
        const bool can = Buffer() && Buffer()->CanRedo();
        QString label;
        if (can)
            Buffer()->RedoLabel(label);
        cmdUI.Enable(can);
        cmdUI.SetText(MenuText(IDS_REDO_LABELLED, IDS_REDO, can, label));
    });
}

void CTextEditView::keyPressEvent(QKeyEvent* event)
{
    // The view's keys come first, so a key claimed there is never typed as text.
    if (HandleViewKey(event)) {
        event->accept();
        return;
    }
    // A character typed while a button is held would land wherever the
    // mouse is dragging the caret.
    if (QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton)) {
        event->accept();
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool command = (modifiers & Qt::ControlModifier) || (modifiers & Qt::AltModifier)
                         || (modifiers & Qt::MetaModifier);
    // Shift is not among the command modifiers, so Shift+Return breaks the line too.
    if (!command && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        TypeLineBreak();
        event->accept();
        return;
    }
    const std::string text = event->text().toStdString();
    // Ctrl and Alt combinations the tables do not claim are not text, even
    // when the platform gives them some.
    const bool typed = !text.empty() && !command
                       && std::none_of(text.begin(), text.end(), [](char c) {
                              // The cast matters where char is signed: the bytes of a non-ASCII
                              // character would be negative, pass as control codes and keep the
                              // whole text from being typed.
                              return (unsigned char)c < 32 || c == 127;
                          });
    if (!typed) {
        // The key table has already had its say.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // One step per character, as the platform may hand over several at once.
    for (int x = 0; x < int(text.size());) {
        // CellLength is at least 1, so the loop always moves on. An "é" followed by "a" is typed
        // as two bytes, then one.
        const int length = TextCells::CellLength(text, x);
        TypeCharacter(std::string_view(text).substr(size_t(x), size_t(length)));
        x += length;
    }
    event->accept();
}

// Refusing the focus change makes Qt deliver Tab and Shift+Tab as ordinary key presses, so they
// can indent instead of leaving the view.
bool CTextEditView::focusNextPrevChild(bool)
{
    return false;
}

// Replaces the selection, or in overwrite mode the next character, with the typed one. Typing "ab
// cd" in one go gives two undo steps, "ab" and " cd": the space opens a group and the letters
// after it join that group.
void CTextEditView::TypeCharacter(std::string_view bytes)
{
    if (!QueryEditable())
        return;
    CTextBuffer* buffer = Buffer();
    TextPoint at = CursorPos();
    // A run of typing undoes as one step; a space starts the next one, and
    // so does typing after any other change or somewhere else.
    const UndoGroup group(*buffer, this,
                          bytes != " " && !IsSelection() && buffer->ContinuesTyping(at));
    if (IsSelection()) {
        const TextRange selected = Caret().Selected();
        at = selected.start;
        buffer->DeleteEdit(this, selected, ActionDeleteSelection);
    } else if (m_overwrite && at.x < LineLength(at.y)) {
        // Overwriting removes a whole cell, so an "a" typed over a three-byte character deletes
        // all three bytes. At the end of a line nothing is removed, which keeps the line break.
        const int next = TextCells::NextBoundary(Line(at.y), at.x);
        buffer->DeleteEdit(this, TextRange{at, {next, at.y}}, ActionTyping);
    }
    InsertAndPlaceCaret(at, bytes, ActionTyping);
}

// In overwrite mode the key only moves the caret to the start of the next line, without an edit,
// and so works in a read-only buffer as well. On the last line there is nowhere to go and a real
// break is inserted.
void CTextEditView::TypeLineBreak()
{
    const TextPoint cursor = CursorPos();
    if (m_overwrite && cursor.y < LineCount() - 1) {
        PlaceCaret({0, cursor.y + 1});
        return;
    }
    if (!QueryEditable())
        return;
    // Closing with this view lets OnEditAction add the indentation.
    const UndoGroup group(*Buffer(), this);
    // Must precede the insertion: it moves the caret to the start of the deleted text, and
    // CursorPos is read after that.
    DeleteSelection();
    InsertAndPlaceCaret(CursorPos(), "\r\n", ActionTyping);
}

// Copies the leading blanks of the line above after a typed line break. The test for the action
// and the exact text leaves out pasted breaks and ordinary characters. CloseUndoGroup passes text
// as a view into its undo record, so it must not be read after the insertion below, which can
// reallocate the records.
void CTextEditView::OnEditAction(int action, std::string_view text)
{
    if (!m_autoIndent || m_overwrite || action != ActionTyping || text != "\r\n"
        || !QueryEditable())
        return;
    // TypeLineBreak has already put the caret behind the new break, so the line above is the one
    // that was split.
    const TextPoint cursor = CursorPos();
    if (cursor.y == 0)
        return;
    const std::string_view above = Line(cursor.y - 1);
    size_t count = 0;
    while (count < above.size() && IsSpaceByte((unsigned char)above[count]))
        ++count;
    if (count == 0)
        return;
    // The buffer is still inside the closing group with a new group start
    // pending, so this insertion becomes a step of its own.
    const std::string indent(above.substr(0, count));
    // The first undo takes away just the indentation, the second the line break. The insertion
    // closes no group itself, as one is still open, so this method is not entered again.
    TextPoint end = cursor;
    if (Buffer()->InsertEdit(nullptr, cursor, indent, end, ActionAutoIndent))
        PlaceCaret(end);
}

void CTextEditView::Delete()
{
    if (!QueryEditable())
        return;
    TextRange range = Caret().Selected();
    if (range.Empty()) {
        range.start = CursorPos();
        range.end = Movement::CharRight(Text(), range.start, {});
        // CharRight did not move, so there is nothing to delete.
        if (range.Empty())
            return;
    }
    // The caret moves before the edit, which also drops the selection before its text goes. No
    // second placement is needed, because the deletion leaves range.start where it is.
    PlaceCaret(range.start);
    Buffer()->DeleteEdit(this, range, ActionDelete);
}

// A selection is handed to Delete and so recorded as ActionDelete; only the single step to the
// left is an ActionBackspace.
void CTextEditView::Backspace()
{
    if (IsSelection()) {
        Delete();
        return;
    }
    if (!QueryEditable())
        return;
    const TextPoint old = CursorPos();
    const TextPoint to = Movement::CharLeft(Text(), old, {});
    if (to == old)
        return;
    PlaceCaret(to);
    Buffer()->DeleteEdit(this, TextRange{to, old}, ActionBackspace);
}

// Expects an editable buffer and a selection over more than one line, as Tab and Untab ensure;
// last is then never before first.
void CTextEditView::IndentBlock(bool unindent)
{
    CTextBuffer* buffer = Buffer();
    const TextRange selected = Caret().Selected();
    const TextPoint start = selected.start;
    const TextPoint end = selected.end;
    const int first = start.y;
    // A selection ending at column 0 leaves its last line alone; otherwise
    // the block takes in the whole last line.
    const int last = end.x == 0 ? end.y - 1 : end.y;
    TextPoint blockEnd = end;
    if (end.x != 0)
        blockEnd = end.y < LineCount() - 1 ? TextPoint{0, end.y + 1}
                                           : TextPoint{LineLength(end.y), end.y};
    const TextPoint blockStart{0, first};
    auto selectBlock = [&] {
        SetAnchor(blockStart);
        SetCursorPos(blockEnd);
        SetSelection(blockStart, blockEnd);
    };

    const UndoGroup group(*buffer, this);
    selectBlock();
    EnsureVisible(blockEnd);
    {
        // One recomputation of the horizontal range for the whole block.
        const HorzScrollLock lock(*this);
        for (int line = first; line <= last; ++line) {
            if (!unindent) {
                TextPoint tabEnd;
                // Empty lines get a tab as well.
                buffer->InsertEdit(this, TextPoint{0, line}, "\t", tabEnd, ActionIndent);
                continue;
            }
            const std::string_view text = Line(line);
            const int length = int(text.size());
            int count = 0;
            // Removes one level at most: up to TabSize spaces, or fewer spaces and the tab after
            // them. With a tab size of 4, two spaces and a tab lose 3 bytes, six spaces lose 4,
            // and a line starting with text loses none.
            while (count < length && count < TabSize() && text[size_t(count)] == ' ')
                ++count;
            if (count < TabSize() && count < length && text[size_t(count)] == '\t')
                ++count;
            if (count > 0)
                buffer->DeleteEdit(this, TextRange{{0, line}, {count, line}}, ActionIndent);
        }
    }
    // A tab inserted at a point moves it: keep the block whole.
    if (blockEnd.x != 0)
        blockEnd.x = LineLength(blockEnd.y);
    // Selecting the block again lets a repeated Tab or Untab work on the same lines.
    selectBlock();
}

void CTextEditView::Tab()
{
    if (!QueryEditable())
        return;
    TextPoint start, end;
    GetSelection(start, end);
    if (start.y != end.y) {
        IndentBlock(false);
        return;
    }
    const TextPoint cursor = CursorPos();
    const std::string_view line = Line(cursor.y);
    // At the end of the line this is skipped and a tab is inserted, even in overwrite mode.
    if (m_overwrite && cursor.x < int(line.size())) {
        // Overwrite mode steps over the text to the next tab stop.
        int steps = TabSize() - ExpandedColumn(cursor) % TabSize();
        int x = cursor.x;
        // Each step passes one cell. At column 5 with a tab size of 4 there are 4 - 1 = 3 steps,
        // which take plain letters to column 8. Crossing a tab ends the walk early, since the tab
        // itself reaches a stop.
        while (steps-- > 0 && x < int(line.size())) {
            const bool tab = line[size_t(x)] == '\t';
            x = TextCells::NextBoundary(line, x);
            if (tab)
                break;
        }
        PlaceCaret({x, cursor.y});
        return;
    }
    const UndoGroup group(*Buffer(), this);
    DeleteSelection();
    InsertAndPlaceCaret(CursorPos(), "\t", ActionTyping);
}

// Within one line nothing is edited: the caret moves back towards the previous tab stop and a
// selection is dropped.
void CTextEditView::Untab()
{
    if (!QueryEditable())
        return;
    TextPoint start, end;
    GetSelection(start, end);
    if (start.y != end.y) {
        IndentBlock(true);
        return;
    }
    const TextPoint cursor = CursorPos();
    const int column = ExpandedColumn(cursor);
    if (column == 0)
        return;
    int stop = TabSize() * (column / TabSize());
    // A caret already on a stop goes to the one before. With a tab size of 4, column 9 leads to 8,
    // and column 8 to 4. Column 0 has returned above, so stop cannot become negative.
    if (stop == column)
        stop -= TabSize();
    const std::string_view line = Line(cursor.y);
    int x = 0;
    // Takes the first cell boundary at or past the stop, and never goes beyond the cursor.
    while (x < cursor.x && TextCells::ExpandedColumn(line, x, TabSize()) < stop)
        x = TextCells::NextBoundary(line, x);
    PlaceCaret({x, cursor.y});
}

void CTextEditView::Cut()
{
    if (!QueryEditable() || !IsSelection())
        return;
    const TextRange selected = Caret().Selected();
    // The text has to be copied out before the deletion, and the range was read before PlaceCaret
    // collapses the selection.
    PutToClipboard(CopySelectionText(selected.start, selected.end));
    PlaceCaret(selected.start);
    Buffer()->DeleteEdit(this, selected, ActionCut);
}

void CTextEditView::Paste()
{
    if (!QueryEditable())
        return;
    // Keeps the removal of the selection and the pasted text in one undo step.
    const UndoGroup group(*Buffer(), this);
    DeleteSelection();
    if (ClipboardHasText())
        InsertAndPlaceCaret(CursorPos(), GetFromClipboard(), ActionPaste);
}

void CTextEditView::Undo()
{
    TextPoint point;
    // The point comes from the last record reverted: the start of a removed insertion, or the end
    // of restored text. If the buffer refuses, as it does when read-only, the caret stays.
    if (Buffer() && Buffer()->CanUndo() && Buffer()->Undo(point))
        PlaceCaret(point);
}

void CTextEditView::Redo()
{
    TextPoint point;
    if (Buffer() && Buffer()->CanRedo() && Buffer()->Redo(point))
        PlaceCaret(point);
}
