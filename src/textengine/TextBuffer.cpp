/*
 * Edits an in-memory array of lines and passes word of each edit or flag change to the attached
 * views. Inserted text is first cut into line pieces, then spliced into the array; deletion joins
 * the two ends of the range. Both change the array before they notify, so a view being told
 * already sees the new text. Error marks live partly in the line flags and partly in a list of
 * reasons, tied by an index packed into the flags. Nothing here records undo steps; the raw edits
 * leave the history alone.
 */
#include "textengine/TextBuffer.h"

#include "textengine/TextBufferListener.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

std::string_view LineEndString(int style)
{
    switch (style) {
    case LineEndLf: return "\n";
    case LineEndCr: return "\r";
    // Any value other than the two above ends up here, so an unknown style also gives a carriage
    // return and line feed.
    default: return "\r\n";
    }
}

CTextBuffer::CTextBuffer() = default;

CTextBuffer::~CTextBuffer() = default;

void CTextBuffer::SetModified(bool flag)
{
    m_modified = flag;
}

void CTextBuffer::SetReadOnly(bool flag)
{
    m_readOnly = flag;
}

void CTextBuffer::ResetHistory()
{
    m_undoRecords.clear();
    // Equal positions mean that the present text counts as the saved state.
    m_undoPosition = m_savedPosition = 0;
    m_inUndoGroup = m_groupStartPending = false;
    m_undoLimit = kUndoLimit;
}

// The buffer ends up with one empty line, not zero lines, so position (0, 0) exists for a caret.
// The states are set directly, past the virtual setters, and the views hear of it once, through
// the reload hint.
bool CTextBuffer::CreateEmpty(int style)
{
    m_lines.Clear();
    const std::string_view empty;
    m_lines.Insert(0, &empty, 1);
    m_lineEndStyle = style;
    m_loaded = true;
    m_readOnly = false;
    m_modified = false;
    ResetHistory();
    NotifyViews(nullptr, nullptr, HintReload, -1);
    return true;
}

// Leaves no lines at all and tells no view, unlike CreateEmpty.
void CTextBuffer::Clear()
{
    m_lines.Clear();
    // The history goes with the text it described; positions into freed
    // records would let undo read them.
    ResetHistory();
    m_undoRecords.shrink_to_fit();
    m_loaded = false;
}

void CTextBuffer::AddLine(const char* text, int length, int position)
{
    // A negative length means zero-terminated text; null text then counts as empty and still adds
    // a line.
    const std::size_t n = length < 0 ? (text ? std::strlen(text) : 0) : std::size_t(length);
    const std::string_view piece(text ? text : "", n);
    m_lines.Insert(position < 0 ? m_lines.Count() : position, &piece, 1);
}

void CTextBuffer::ExtendLine(int line, const char* text, int length)
{
    if (!text && length < 0)
        return;
    const std::size_t n = length < 0 ? std::strlen(text) : std::size_t(length);
    m_lines.Append(line, text, n);
}

int CTextBuffer::FirstLineWithFlag(std::uint32_t mask) const
{
    for (int i = 0; i < m_lines.Count(); ++i) {
        if (m_lines.Flags(i) & mask)
            return i;
    }
    return -1;
}

int CTextBuffer::FindSingleFlag(std::uint32_t mask) const
{
    // A mask of several bits, or of none, gives -1 instead of a line that matches only part of it.
    return std::popcount(mask) == 1 ? FirstLineWithFlag(mask) : -1;
}

void CTextBuffer::ChangeLineFlag(int line, std::uint32_t mask, bool set, bool unique)
{
    if (std::popcount(mask) != 1)
        return;
    // Line -1 stands for the first line that has the flag. As that line has it already, setting
    // changes nothing and only clearing has an effect.
    if (line == -1) {
        line = FirstLineWithFlag(mask);
        if (line < 0)
            return;
        unique = false;
    }
    const std::uint32_t old = m_lines.Flags(line);
    const std::uint32_t flags = set ? old | mask : old & ~mask;
    if (flags == old)
        return;
    // The target line lacks the flag at this point, so the line found is another one. Only the
    // first holder is cleared, which is enough while at most one line carries the flag.
    if (unique && set) {
        const int other = FirstLineWithFlag(mask);
        if (other >= 0 && other != line) {
            m_lines.SetFlags(other, m_lines.Flags(other) & ~mask);
            NotifyViews(nullptr, nullptr, HintOneLine | HintLineFlags, other);
        }
    }
    m_lines.SetFlags(line, flags);
    NotifyViews(nullptr, nullptr, HintOneLine | HintLineFlags, line);
}

namespace {

constexpr int kErrorIndexShift = 20;
// Ten bits, 20 to 29, between the bookmark bit (19) and the error mark bit (30). They number 0 to
// 1023, hence the limit of 1024 marks.
constexpr std::uint32_t kErrorIndexMask = 0x3FFu << kErrorIndexShift;
constexpr std::size_t kMaxErrorMarks = 1024;

} // namespace

void CTextBuffer::SetErrorMarks(const std::vector<std::pair<int, std::string>>& marks)
{
    ClearErrorMarks();
    for (const auto& [line, reason] : marks) {
        if (line < 0 || line >= LineCount())
            continue;
        const std::uint32_t flags = m_lines.Flags(line);
        if (flags & ErrorMarkFlag) {
            // A second reason for a marked line joins the first on a new line of text and uses up
            // no new index.
            m_errorReasons[(flags & kErrorIndexMask) >> kErrorIndexShift] += '\n' + reason;
            continue;
        }
        // At the limit the rest of the list is dropped, further reasons for lines already marked
        // included.
        if (m_errorReasons.size() >= kMaxErrorMarks)
            break;
        // The index is the slot that the push below fills. The third marked line gets index 2, so
        // 0x40200000 is added to its flags.
        m_lines.SetFlags(line, flags | ErrorMarkFlag
                                   | std::uint32_t(m_errorReasons.size()) << kErrorIndexShift);
        m_errorReasons.push_back(reason);
        NotifyViews(nullptr, nullptr, HintOneLine | HintLineFlags, line);
    }
}

void CTextBuffer::ClearErrorMarks()
{
    if (m_errorReasons.empty())
        return;
    // The reasons go first, so a view that asks for a mark's text while the lines are being
    // unmarked gets an empty string.
    m_errorReasons.clear();
    for (int line = 0; line < LineCount(); ++line)
        DropErrorMark(line);
}

// The reason stays in the list: removing it would shift the indexes held by other lines. Its slot
// is free again only after ClearErrorMarks.
void CTextBuffer::DropErrorMark(int line)
{
    const std::uint32_t flags = m_lines.Flags(line);
    if (!(flags & ErrorMarkFlag))
        return;
    m_lines.SetFlags(line, flags & ~(ErrorMarkFlag | kErrorIndexMask));
    NotifyViews(nullptr, nullptr, HintOneLine | HintLineFlags, line);
}

std::string CTextBuffer::ErrorMarkText(int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    const std::uint32_t flags = m_lines.Flags(line);
    const std::size_t index = (flags & kErrorIndexMask) >> kErrorIndexShift;
    return (flags & ErrorMarkFlag) && index < m_errorReasons.size() ? m_errorReasons[index]
                                                                    : std::string();
}

int CTextBuffer::NextBookmark(int line) const
{
    const int count = m_lines.Count();
    for (int i = line + 1; i < count; ++i) {
        if (m_lines.Flags(i) & BookmarkFlag)
            return i;
    }
    // Wraps round through the whole buffer, so a lone bookmark on the starting line is found
    // again.
    for (int i = 0; i < count; ++i) {
        if (m_lines.Flags(i) & BookmarkFlag)
            return i;
    }
    return -1;
}

int CTextBuffer::PrevBookmark(int line) const
{
    for (int i = line - 1; i >= 0; --i) {
        if (m_lines.Flags(i) & BookmarkFlag)
            return i;
    }
    for (int i = m_lines.Count() - 1; i >= 0; --i) {
        if (m_lines.Flags(i) & BookmarkFlag)
            return i;
    }
    return -1;
}

std::string CTextBuffer::CopyRange(int startLine, int startChar, int endLine, int endChar,
                                   const char* lineEnd) const
{
    const std::string_view eol = lineEnd ? std::string_view(lineEnd) : std::string_view("\r\n");
    if (startLine == endLine)
        return std::string(m_lines.View(startLine).substr(size_t(startChar),
                                                           size_t(endChar - startChar)));
    std::size_t size = size_t(m_lines.Length(startLine) - startChar) + size_t(endChar);
    for (int i = startLine + 1; i < endLine; ++i)
        size += size_t(m_lines.Length(i));
    size += eol.size() * size_t(endLine - startLine);
    std::string text;
    text.reserve(size);
    text.append(m_lines.View(startLine).substr(size_t(startChar)));
    for (int i = startLine + 1; i < endLine; ++i) {
        text.append(eol);
        text.append(m_lines.View(i));
    }
    text.append(eol);
    text.append(m_lines.View(endLine).substr(0, size_t(endChar)));
    return text;
}

void CTextBuffer::AttachView(TextBufferListener* view)
{
    m_views.push_back(view);
}

void CTextBuffer::DetachView(TextBufferListener* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it != m_views.end())
        m_views.erase(it);
}

// Calls the views in the order they were attached, the source included; it is up to a view to
// recognise its own change. A view attached during the round is not in the copy and waits for the
// next one.
void CTextBuffer::NotifyViews(TextBufferListener* source, const EditContext* context,
                              unsigned hints, int line)
{
    // A view may detach itself while being told; a copy on the stack keeps
    // typing free of allocations.
    constexpr std::size_t kInline = 8;
    if (m_views.size() <= kInline) {
        std::array<TextBufferListener*, kInline> views{};
        const std::size_t count = m_views.size();
        std::copy(m_views.begin(), m_views.end(), views.begin());
        for (std::size_t i = 0; i < count; ++i) {
            // One told earlier may have detached (and destroyed) another.
            if (std::find(m_views.begin(), m_views.end(), views[i]) != m_views.end())
                views[i]->OnBufferChanged(source, context, hints, line);
        }
        return;
    }
    const std::vector<TextBufferListener*> views = m_views;
    for (TextBufferListener* view : views) {
        if (std::find(m_views.begin(), m_views.end(), view) != m_views.end())
            view->OnBufferChanged(source, context, hints, line);
    }
}

// Compares address ranges, taking the line's whole capacity and not just its used length.
bool CTextBuffer::OverlapsLine(int line, std::string_view text) const
{
    const char* begin = m_lines.Text(line);
    const char* end = begin + m_lines.Capacity(line);
    return !text.empty() && text.data() < end && begin < text.data() + text.size();
}

bool CTextBuffer::InsertRaw(TextBufferListener* source, int line, int ch, std::string_view text,
                            int& endLine, int& endChar)
{
    if (m_readOnly)
        return false;
    // Text taken from the line being edited would move under our feet.
    if (OverlapsLine(line, text)) {
        // The copy has memory of its own, so the second call passes the overlap test and goes no
        // deeper.
        const std::string copy(text);
        return InsertRaw(source, line, ch, copy, endLine, endChar);
    }
    // Pieces end at a carriage return; a line feed right after it belongs to
    // the same line break, any other line feed is an ordinary byte.
    m_pieces.clear();
    std::size_t pos = 0;
    for (;;) {
        const std::size_t cr = text.find('\r', pos);
        if (cr == std::string_view::npos) {
            // The last piece is added even when empty: "a\r\nb\r" gives "a", "b" and "", so a
            // closing line break opens a new line.
            m_pieces.push_back(text.substr(pos));
            break;
        }
        m_pieces.push_back(text.substr(pos, cr - pos));
        pos = cr + 1;
        if (pos < text.size() && text[pos] == '\n')
            ++pos;
    }
    return InsertPieces(source, line, ch, m_pieces, endLine, endChar);
}

bool CTextBuffer::InsertPieces(TextBufferListener* source, int line, int ch,
                               const std::vector<std::string_view>& pieces, int& endLine,
                               int& endChar)
{
    // Done while the line still has its old text; the views get this flag change ahead of the
    // insertion.
    DropErrorMark(line);
    if (pieces.size() == 1) {
        m_lines.InsertBytes(line, size_t(ch), pieces.front().data(), pieces.front().size());
        endLine = line;
        endChar = ch + int(pieces.front().size());
        const EditContext context(EditContext::Insertion, {ch, line}, {endChar, endLine});
        NotifyViews(source, &context, HintWidth | HintOneLine, line);
    } else {
        // The tail after the insertion point moves to the last new line.
        m_scratch.assign(m_lines.View(line).substr(size_t(ch)));
        m_lines.Truncate(line, size_t(ch));
        m_lines.Append(line, pieces.front().data(), pieces.front().size());
        m_lines.Insert(line + 1, pieces.data() + 1, int(pieces.size()) - 1);
        endLine = line + int(pieces.size()) - 1;
        // Measured before the tail is put back, so it marks the end of the inserted text.
        // Inserting "X", "Y" at 2 in "hello" gives "heX" and "Yllo", with the end at character 1
        // of the second line.
        endChar = m_lines.Length(endLine);
        m_lines.Append(endLine, m_scratch.data(), m_scratch.size());
        const EditContext context(EditContext::Insertion, {ch, line}, {endChar, endLine});
        NotifyViews(source, &context, HintWidth | HintLineCount, line);
    }
    // SetModified is virtual, so it is called only when the state really changes, not on each
    // keystroke.
    if (!m_modified)
        SetModified(true);
    return true;
}

bool CTextBuffer::DeleteRaw(TextBufferListener* source, int startLine, int startChar, int endLine,
                            int endChar)
{
    if (m_readOnly)
        return false;
    // Must come before the erase, while the line numbers of the range still hold.
    for (int line = startLine; line <= endLine; ++line)
        DropErrorMark(line);
    unsigned hints;
    if (startLine == endLine) {
        m_lines.RemoveBytes(startLine, size_t(startChar), size_t(endChar - startChar));
        hints = HintWidth | HintOneLine;
    } else {
        m_scratch.assign(m_lines.View(endLine).substr(size_t(endChar)));
        m_lines.Erase(startLine + 1, endLine - startLine);
        m_lines.Truncate(startLine, size_t(startChar));
        m_lines.Append(startLine, m_scratch.data(), m_scratch.size());
        hints = HintWidth | HintLineCount;
    }
    // The end is given in positions from before the deletion, so endLine may no longer exist when
    // the views read it.
    const EditContext context(EditContext::Deletion, {startChar, startLine}, {endChar, endLine});
    NotifyViews(source, &context, hints, startLine);
    if (!m_modified)
        SetModified(true);
    return true;
}
