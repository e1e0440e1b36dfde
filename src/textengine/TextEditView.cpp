#include "textengine/TextEditView.h"

#include "resources/StringTable.h"
#include "resources/commands.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextCells.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <string>

namespace {

bool IsIndentByte(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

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

int CTextEditView::DropEffects() const
{
    return Qt::CopyAction | Qt::MoveAction;
}

void CTextEditView::OnDragFinished(Qt::DropAction action)
{
    // The source range has followed the edits made since the drag began,
    // the drop into this view included.
    if (action != Qt::MoveAction || !QueryEditable() || m_dragSourceStart == m_dragSourceEnd)
        return;
    Buffer()->DeleteEdit(this, m_dragSourceStart.y, m_dragSourceStart.x, m_dragSourceEnd.y,
                         m_dragSourceEnd.x, ActionDragAndDrop);
}

void CTextEditView::OnBufferChanged(TextBufferListener* source, const EditContext* context,
                                    unsigned hints, int line)
{
    CTextView::OnBufferChanged(source, context, hints, line);
    if (m_selectionPushed && context) {
        context->AdjustPoint(m_savedSelStart);
        context->AdjustPoint(m_savedSelEnd);
    }
}

void CTextEditView::PushSelection(TextPoint start, TextPoint end)
{
    m_selectionPushed = true;
    m_savedSelStart = start;
    m_savedSelEnd = end;
}

void CTextEditView::PopSelection()
{
    m_selectionPushed = false;
}

bool CTextEditView::QueryEditable() const
{
    // A buffer between a clear and a load has no line to edit.
    return Buffer() && !Buffer()->IsReadOnly() && Buffer()->LineCount() > 0;
}

void CTextEditView::PlaceCaret(TextPoint point)
{
    SetCursorPos(point);
    SetAnchor(point);
    SetSelection(point, point);
    EnsureVisible(point);
}

bool CTextEditView::InsertAndPlaceCaret(TextPoint at, std::string_view text, int action)
{
    int endLine = at.y, endChar = at.x;
    if (!Buffer()->InsertEdit(this, at.y, at.x, text, endLine, endChar, action))
        return false;
    PlaceCaret({endChar, endLine});
    return true;
}

bool CTextEditView::DeleteSelection()
{
    if (!IsSelection() || !QueryEditable())
        return false;
    TextPoint start, end;
    GetSelection(start, end);
    Buffer()->DeleteEdit(this, start.y, start.x, end.y, end.x, ActionDeleteSelection);
    PlaceCaret(start);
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
                              return (unsigned char)c < 32 || c == 127;
                          });
    if (!typed) {
        // The key table has already had its say.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    // One step per character, as the platform may hand over several at once.
    for (int x = 0; x < int(text.size());) {
        const int length = TextCells::CellLength(text, x);
        TypeCharacter(std::string_view(text).substr(size_t(x), size_t(length)));
        x += length;
    }
    event->accept();
}

bool CTextEditView::focusNextPrevChild(bool)
{
    return false;
}

void CTextEditView::TypeCharacter(std::string_view bytes)
{
    if (!QueryEditable())
        return;
    CTextBuffer* buffer = Buffer();
    TextPoint at = CursorPos();
    // A run of typing undoes as one step; a space starts the next one, and
    // so does typing after any other change or somewhere else.
    buffer->OpenUndoGroup(bytes != " " && !IsSelection() && buffer->ContinuesTyping(at));
    if (IsSelection()) {
        TextPoint end;
        GetSelection(at, end);
        buffer->DeleteEdit(this, at.y, at.x, end.y, end.x, ActionDeleteSelection);
    } else if (m_overwrite && at.x < LineLength(at.y)) {
        const int next = TextCells::NextBoundary(Line(at.y), at.x);
        buffer->DeleteEdit(this, at.y, at.x, at.y, next, ActionTyping);
    }
    InsertAndPlaceCaret(at, bytes, ActionTyping);
    buffer->CloseUndoGroup(this);
}

void CTextEditView::TypeLineBreak()
{
    const TextPoint cursor = CursorPos();
    if (m_overwrite && cursor.y < LineCount() - 1) {
        PlaceCaret({0, cursor.y + 1});
        return;
    }
    if (!QueryEditable())
        return;
    CTextBuffer* buffer = Buffer();
    buffer->OpenUndoGroup(false);
    DeleteSelection();
    InsertAndPlaceCaret(CursorPos(), "\r\n", ActionTyping);
    // Closing with this view lets OnEditAction add the indentation.
    buffer->CloseUndoGroup(this);
}

void CTextEditView::OnEditAction(int action, std::string_view text)
{
    if (!m_autoIndent || m_overwrite || action != ActionTyping || text != "\r\n"
        || !QueryEditable())
        return;
    const TextPoint cursor = CursorPos();
    if (cursor.y == 0)
        return;
    const std::string_view above = Line(cursor.y - 1);
    size_t count = 0;
    while (count < above.size() && IsIndentByte(above[count]))
        ++count;
    if (count == 0)
        return;
    // The buffer is still inside the closing group with a new group start
    // pending, so this insertion becomes a step of its own.
    const std::string indent(above.substr(0, count));
    int endLine = cursor.y, endChar = cursor.x;
    if (Buffer()->InsertEdit(nullptr, cursor.y, cursor.x, indent, endLine, endChar,
                             ActionAutoIndent))
        PlaceCaret({endChar, endLine});
}

void CTextEditView::Delete()
{
    if (!QueryEditable())
        return;
    TextPoint start, end;
    if (IsSelection()) {
        GetSelection(start, end);
    } else {
        start = CursorPos();
        if (start.x < LineLength(start.y))
            end = {TextCells::NextBoundary(Line(start.y), start.x), start.y};
        else if (start.y < LineCount() - 1)
            end = {0, start.y + 1};
        else
            return;
    }
    PlaceCaret(start);
    Buffer()->DeleteEdit(this, start.y, start.x, end.y, end.x, ActionDelete);
}

void CTextEditView::Backspace()
{
    if (IsSelection()) {
        Delete();
        return;
    }
    if (!QueryEditable())
        return;
    const TextPoint old = CursorPos();
    TextPoint to;
    if (old.x > 0)
        to = {TextCells::PrevBoundary(Line(old.y), old.x), old.y};
    else if (old.y > 0)
        to = {LineLength(old.y - 1), old.y - 1};
    else
        return;
    PlaceCaret(to);
    Buffer()->DeleteEdit(this, to.y, to.x, old.y, old.x, ActionBackspace);
}

void CTextEditView::IndentBlock(bool unindent)
{
    CTextBuffer* buffer = Buffer();
    TextPoint start, end;
    GetSelection(start, end);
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

    buffer->OpenUndoGroup(false);
    selectBlock();
    EnsureVisible(blockEnd);
    // One recomputation of the horizontal range for the whole block.
    m_horzScrollLocked = true;
    int endLine = 0, endChar = 0;
    for (int line = first; line <= last; ++line) {
        if (!unindent) {
            buffer->InsertEdit(this, line, 0, "\t", endLine, endChar, ActionIndent);
            continue;
        }
        const std::string_view text = Line(line);
        const int length = int(text.size());
        int count = 0;
        while (count < length && count < TabSize() && text[size_t(count)] == ' ')
            ++count;
        if (count < TabSize() && count < length && text[size_t(count)] == '\t')
            ++count;
        if (count > 0)
            buffer->DeleteEdit(this, line, 0, line, count, ActionIndent);
    }
    m_horzScrollLocked = false;
    RecalcHorzScrollBar();
    // A tab inserted at a point moves it: keep the block whole.
    if (blockEnd.x != 0)
        blockEnd.x = LineLength(blockEnd.y);
    selectBlock();
    buffer->CloseUndoGroup(this);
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
    if (m_overwrite && cursor.x < int(line.size())) {
        // Overwrite mode steps over the text to the next tab stop.
        int steps = TabSize() - ExpandedColumn(cursor) % TabSize();
        int x = cursor.x;
        while (steps-- > 0 && x < int(line.size())) {
            const bool tab = line[size_t(x)] == '\t';
            x = TextCells::NextBoundary(line, x);
            if (tab)
                break;
        }
        PlaceCaret({x, cursor.y});
        return;
    }
    CTextBuffer* buffer = Buffer();
    buffer->OpenUndoGroup(false);
    DeleteSelection();
    InsertAndPlaceCaret(CursorPos(), "\t", ActionTyping);
    buffer->CloseUndoGroup(this);
}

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
    if (stop == column)
        stop -= TabSize();
    const std::string_view line = Line(cursor.y);
    int x = 0;
    while (x < cursor.x && TextCells::ExpandedColumn(line, x, TabSize()) < stop)
        x = TextCells::NextBoundary(line, x);
    PlaceCaret({x, cursor.y});
}

void CTextEditView::Cut()
{
    if (!QueryEditable() || !IsSelection())
        return;
    TextPoint start, end;
    GetSelection(start, end);
    PutToClipboard(CopySelectionText(start, end));
    PlaceCaret(start);
    Buffer()->DeleteEdit(this, start.y, start.x, end.y, end.x, ActionCut);
}

void CTextEditView::Paste()
{
    if (!QueryEditable())
        return;
    CTextBuffer* buffer = Buffer();
    buffer->OpenUndoGroup(false);
    DeleteSelection();
    if (ClipboardHasText())
        InsertAndPlaceCaret(CursorPos(), GetFromClipboard(), ActionPaste);
    buffer->CloseUndoGroup(this);
}

void CTextEditView::Undo()
{
    TextPoint point;
    if (Buffer() && Buffer()->CanUndo() && Buffer()->Undo(point))
        PlaceCaret(point);
}

void CTextEditView::Redo()
{
    TextPoint point;
    if (Buffer() && Buffer()->CanRedo() && Buffer()->Redo(point))
        PlaceCaret(point);
}
