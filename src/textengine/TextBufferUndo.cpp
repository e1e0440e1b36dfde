// The undo history of CTextBuffer: recorded edits, groups, undo and redo.

#include "textengine/TextBuffer.h"

#include "textengine/TextBufferListener.h"

#include "resources/StringTable.h"

#include <QCoreApplication>

bool CTextBuffer::ActionLabel(int action, QString& text) const
{
    const char* label = action >= 0 && action <= ActionToggleComment
                            ? Resources::LoadString(IDS_ACTION_LABEL_FIRST + action)
                            : nullptr;
    if (!label) {
        text.clear();
        return false;
    }
    text = QCoreApplication::translate("CTextBuffer", label);
    return true;
}

bool CTextBuffer::InsertEdit(TextBufferListener* view, int line, int ch, std::string_view text,
                             int& endLine, int& endChar, int action)
{
    if (OverlapsLine(line, text)) {
        // The record must keep the text as it was, not what the edit made of it.
        const std::string copy(text);
        return InsertEdit(view, line, ch, copy, endLine, endChar, action);
    }
    if (!InsertRaw(view, line, ch, text, endLine, endChar))
        return false;
    const bool opened = !m_inUndoGroup;
    if (opened)
        OpenUndoGroup(false);
    RecordUndo(true, {ch, line}, {endChar, endLine}, text, action);
    if (opened)
        CloseUndoGroup(view);
    return true;
}

bool CTextBuffer::DeleteEdit(TextBufferListener* view, int startLine, int startChar, int endLine,
                             int endChar, int action)
{
    std::string text = CopyRange(startLine, startChar, endLine, endChar);
    std::vector<std::uint32_t> pieces =
        PiecesWithCarriageReturns(startLine, startChar, endLine, endChar);
    if (!DeleteRaw(view, startLine, startChar, endLine, endChar))
        return false;
    const bool opened = !m_inUndoGroup;
    if (opened)
        OpenUndoGroup(false);
    RecordUndo(false, {startChar, startLine}, {endChar, endLine}, text, action,
               std::move(pieces));
    if (opened)
        CloseUndoGroup(view);
    return true;
}

void CTextBuffer::OpenUndoGroup(bool merge)
{
    m_inUndoGroup = true;
    // Merging joins the group below even when the last close marked a new
    // start, or a run of typing could never undo as one step.
    m_groupStartPending = !merge || m_undoPosition == 0;
}

void CTextBuffer::CloseUndoGroup(TextBufferListener* view)
{
    if (view && m_undoPosition > 0) {
        m_groupStartPending = true;
        const UndoRecord& last = m_undoRecords[size_t(m_undoPosition - 1)];
        view->OnEditAction(last.action, last.text);
    }
    m_inUndoGroup = false;
}

bool CTextBuffer::ContinuesTyping(TextPoint point) const
{
    // The saved state stays reachable: typing after a save is a step of its own.
    if (m_undoPosition <= 0 || m_undoPosition == m_savedPosition)
        return false;
    const UndoRecord& last = m_undoRecords[size_t(m_undoPosition - 1)];
    return (last.flags & UndoInsert) && last.action == ActionTyping && last.end == point;
}

bool CTextBuffer::CanUndo() const
{
    return m_undoPosition > 0;
}

bool CTextBuffer::CanRedo() const
{
    return m_undoPosition < int(m_undoRecords.size());
}

std::vector<std::uint32_t> CTextBuffer::PiecesWithCarriageReturns(int startLine, int startChar,
                                                                   int endLine, int endChar) const
{
    std::vector<std::uint32_t> pieces;
    bool carriageReturn = false;
    for (int i = startLine; i <= endLine; ++i) {
        std::string_view piece = m_lines.View(i);
        if (i == endLine)
            piece = piece.substr(0, size_t(endChar));
        if (i == startLine)
            piece = piece.substr(size_t(startChar));
        carriageReturn = carriageReturn || piece.find('\r') != std::string_view::npos;
        pieces.push_back(std::uint32_t(piece.size()));
    }
    if (!carriageReturn)
        pieces.clear();
    return pieces;
}

void CTextBuffer::RecordUndo(bool isInsert, TextPoint start, TextPoint end, std::string_view text,
                             int action, std::vector<std::uint32_t> pieces)
{
    if (m_undoPosition < int(m_undoRecords.size())) {
        m_undoRecords.erase(m_undoRecords.begin() + m_undoPosition, m_undoRecords.end());
        // The saved state was among the discarded records: nothing can
        // return to it any more.
        if (m_savedPosition > m_undoPosition)
            m_savedPosition = -1;
    }
    std::size_t drop = 0;
    if (int(m_undoRecords.size()) >= m_undoLimit) {
        // Only whole groups go: undo must always reach a state that existed.
        // A group that alone exceeds the limit stays until it can go whole.
        drop = 1;
        while (drop < m_undoRecords.size() && !(m_undoRecords[drop].flags & UndoGroupStart))
            ++drop;
        if (drop == m_undoRecords.size() && !m_groupStartPending)
            drop = 0;
    }
    if (drop > 0) {
        m_undoRecords.erase(m_undoRecords.begin(), m_undoRecords.begin() + std::ptrdiff_t(drop));
        // The saved position moves down with the records; once its records
        // are gone the saved state cannot be reached by undo.
        if (m_savedPosition >= 0)
            m_savedPosition = m_savedPosition >= int(drop) ? m_savedPosition - int(drop) : -1;
    }
    UndoRecord record;
    record.flags = isInsert ? UndoInsert : 0;
    if (m_groupStartPending) {
        m_groupStartPending = false;
        record.flags |= UndoGroupStart;
    }
    record.start = start;
    record.end = end;
    record.action = action;
    record.text.assign(text);
    record.pieces = std::move(pieces);
    m_undoRecords.push_back(std::move(record));
    m_undoPosition = int(m_undoRecords.size());
}

void CTextBuffer::FixModifiedAfterUndo()
{
    if (m_modified && m_savedPosition == m_undoPosition)
        SetModified(false);
    if (!m_modified && m_savedPosition != m_undoPosition)
        SetModified(true);
}

void CTextBuffer::ReinsertDeleted(const UndoRecord& record)
{
    int endLine = 0;
    int endChar = 0;
    if (record.pieces.empty()) {
        InsertRaw(nullptr, record.start.y, record.start.x, record.text, endLine, endChar);
        return;
    }
    // The deleted lines joined by "\r\n", cut back apart by their lengths.
    std::vector<std::string_view> pieces;
    std::size_t pos = 0;
    for (std::uint32_t length : record.pieces) {
        pieces.push_back(std::string_view(record.text).substr(pos, length));
        pos += length + 2;
    }
    InsertPieces(nullptr, record.start.y, record.start.x, pieces, endLine, endChar);
}

bool CTextBuffer::Undo(TextPoint& point)
{
    // The primitives would refuse; the position must not move without them.
    if (m_readOnly || !CanUndo())
        return false;
    for (;;) {
        --m_undoPosition;
        const UndoRecord& record = m_undoRecords[size_t(m_undoPosition)];
        if (record.flags & UndoInsert) {
            DeleteRaw(nullptr, record.start.y, record.start.x, record.end.y, record.end.x);
            point = record.start;
        } else {
            ReinsertDeleted(record);
            point = record.end;
        }
        if ((record.flags & UndoGroupStart) || m_undoPosition == 0)
            break;
    }
    FixModifiedAfterUndo();
    return true;
}

bool CTextBuffer::Redo(TextPoint& point)
{
    if (m_readOnly || !CanRedo())
        return false;
    const int count = int(m_undoRecords.size());
    do {
        const UndoRecord& record = m_undoRecords[size_t(m_undoPosition)];
        if (record.flags & UndoInsert) {
            int endLine = 0;
            int endChar = 0;
            InsertRaw(nullptr, record.start.y, record.start.x, record.text, endLine, endChar);
            point = record.end;
        } else {
            DeleteRaw(nullptr, record.start.y, record.start.x, record.end.y, record.end.x);
            point = record.start;
        }
        ++m_undoPosition;
    } while (m_undoPosition < count
             && !(m_undoRecords[size_t(m_undoPosition)].flags & UndoGroupStart));
    FixModifiedAfterUndo();
    return true;
}

bool CTextBuffer::UndoLabel(QString& label) const
{
    if (m_undoPosition <= 0) {
        label.clear();
        return false;
    }
    int i = m_undoPosition - 1;
    while (i > 0 && !(m_undoRecords[size_t(i)].flags & UndoGroupStart))
        --i;
    return ActionLabel(m_undoRecords[size_t(i)].action, label);
}

bool CTextBuffer::RedoLabel(QString& label) const
{
    if (!CanRedo()) {
        label.clear();
        return false;
    }
    return ActionLabel(m_undoRecords[size_t(m_undoPosition)].action, label);
}
