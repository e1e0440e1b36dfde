// Find, Find Next and Find Previous, and the search they share with
// Replace.

#include "textengine/TextView.h"

#include "framework/Prompter.h"
#include "framework/SettingsStore.h"
#include "resources/commands.h"
#include "textengine/FindDialog.h"
#include "textengine/TextSearch.h"

#include <algorithm>
#include <string>

namespace {

const QString kFindSection = QStringLiteral("TextEditor\\Find");

// A line folded when letter case does not count.
std::string_view SearchedLine(std::string_view line, bool matchCase, std::string& folded)
{
    if (matchCase)
        return line;
    // The result points into folded, so it lasts only until the next call with the same string.
    // Hits in the folded copy are used as columns of the real line, so folding must keep each byte
    // in its place.
    folded.assign(line);
    UpperAscii(folded);
    return folded;
}

// First occurrence starting at or after from, in the piece from there to the
// first zero byte. A whole word's left edge is judged by the line's own byte
// before from, not by where the piece starts.
int FindFrom(std::string_view line, std::string_view what, int from, bool wholeWord)
{
    for (; from < int(line.size()); ++from) {
        std::string_view piece = line.substr(size_t(from));
        piece = piece.substr(0, piece.find('\0'));
        if (piece.empty())
            return -1;
        const int hit = FindWholeWord(piece, what, wholeWord);
        if (hit < 0)
            return -1;
        // FindWholeWord is given only the piece, so it cannot see the byte before a hit at 0.
        // Searching "cat" from 1 for the whole word "at" hits at 0, and the "c" before it rejects
        // the hit; the loop then tries from 2. For a later hit the byte before it lies inside the
        // piece.
        const bool glued = wholeWord && hit == 0 && from > 0
                           && IsWordByte((unsigned char)line[size_t(from - 1)]);
        if (!glued)
            return from + hit;
    }
    return -1;
}

// Last occurrence starting before limit.
int FindLastBefore(std::string_view line, std::string_view what, int limit, bool wholeWord)
{
    int last = -1;
    // Restarting one byte after each hit lets matches overlap: for "aa" in "aaaa", limit 3 gives 2
    // and limit 2 gives 1. The limit bounds where a match starts, not where it ends.
    for (int hit = FindFrom(line, what, 0, wholeWord); hit >= 0 && hit < limit;
         hit = FindFrom(line, what, hit + 1, wholeWord))
        last = hit;
    return last;
}

} // namespace

bool CTextView::FindInText(std::string_view what, TextPoint start, unsigned flags, bool wrap,
                           TextPoint& found) const
{
    // The block runs from the first byte to the end of the last line. With an empty text, or no
    // buffer, both ends are {0, 0} and FindInBlock finds nothing.
    const int last = LineCount() - 1;
    return FindInBlock(what, start, {0, 0}, {LineLength(last), last}, flags, wrap, found);
}

bool CTextView::FindInBlock(std::string_view what, TextPoint start, TextPoint blockBegin,
                            TextPoint blockEnd, unsigned flags, bool wrap,
                            TextPoint& found) const
{
    if (blockBegin == blockEnd || what.empty())
        return false;
    if (start < blockBegin)
        start = blockBegin;
    const bool matchCase = (flags & kFindMatchCase) != 0;
    const bool wholeWord = (flags & kFindWholeWord) != 0;
    std::string pattern(what);
    if (!matchCase)
        UpperAscii(pattern);
    std::string folded;
    const int lastLine = LineCount() - 1;

    if (flags & kFindUp) {
        auto passUp = [&](TextPoint from) {
            for (int y = std::min(from.y, lastLine); y >= 0; --y) {
                std::string_view line = SearchedLine(Line(y), matchCase, folded);
                line = line.substr(0, line.find('\0'));
                // Only the line the pass starts on is limited by from.x; the lines above it are
                // searched up to their end. A start below the text begins at the end of the last
                // line.
                const int limit = y == from.y ? from.x : int(line.size());
                const int x = FindLastBefore(line, pattern, limit, wholeWord);
                if (x >= 0) {
                    found = {x, y};
                    return true;
                }
            }
            return false;
        };
        // The second pass starts at the end of the text and does not stop at start, so it can
        // return a match at or after start, even the one being left.
        return passUp(start) || (wrap && passUp({LineLength(lastLine), lastLine}));
    }

    auto passDown = [&](TextPoint from) {
        for (int y = from.y; y <= blockEnd.y && y <= lastLine; ++y) {
            const std::string_view line = SearchedLine(Line(y), matchCase, folded);
            const int x = FindFrom(line, pattern, y == from.y ? from.x : 0, wholeWord);
            if (x < 0)
                continue;
            // FindFrom gives the leftmost match, so when that one starts at or beyond the block's
            // end, no later one on this last line can qualify.
            if (y == blockEnd.y && x >= blockEnd.x)
                return false;
            found = {x, y};
            return true;
        }
        return false;
    };
    return passDown(start) || (wrap && passDown(blockBegin));
}

void CTextView::HighlightText(TextPoint pos, int length)
{
    // With pos {4, 2} and length 3 the caret goes to {7, 2}, so a downward FindAgain starts just
    // after the match. The length counts bytes, as the columns do.
    const TextPoint end{pos.x + length, pos.y};
    SetAnchor(end);
    SetCursorPos(end);
    SetSelection(pos, end);
    EnsureVisibleCentred(end);
}

// Commands --------------------------------------------------------------------

void CTextView::RegisterFindCommands()
{
    OnCommand(ID_EDIT_FIND, [this] { FindWithDialog(); });
    OnUpdate(ID_EDIT_FIND, [](CCmdUI& cmdUI) { cmdUI.Enable(true); });
    OnCommand(ID_EDIT_FIND_NEXT, [this] { FindAgain(false); });
    OnCommand(ID_EDIT_FIND_PREVIOUS, [this] { FindAgain(true); });
    auto again = [this](CCmdUI& cmdUI) { cmdUI.Enable(m_searchDone); };
    OnUpdate(ID_EDIT_FIND_NEXT, again);
    OnUpdate(ID_EDIT_FIND_PREVIOUS, again);
}

void CTextView::FindWithDialog()
{
    SettingsStore& store = TheSettingsStore();
    CFindDlg dialog(this, this);
    // This view's own last search wins over the stored one. The store holds no direction, so
    // without an earlier search the dialog starts with downwards.
    if (m_searchDone) {
        dialog.text = QString::fromStdString(m_lastSearchText);
        dialog.matchCase = (m_lastSearchFlags & kFindMatchCase) != 0;
        dialog.wholeWord = (m_lastSearchFlags & kFindWholeWord) != 0;
        dialog.direction = (m_lastSearchFlags & kFindUp) != 0 ? 0 : 1;
    } else {
        dialog.text = store.GetProfileString(kFindSection, QStringLiteral("FindWhat"));
        dialog.matchCase = store.GetProfileInt(kFindSection, QStringLiteral("MatchCase"), 0) != 0;
        dialog.wholeWord = store.GetProfileInt(kFindSection, QStringLiteral("WholeWord"), 0) != 0;
        dialog.direction = 1;
    }
    if (IsSelection()) {
        TextPoint start, end;
        GetSelection(start, end);
        // A selection over several lines is not offered, since the search looks within one line at
        // a time.
        if (start.y == end.y)
            dialog.text = QString::fromStdString(CopySelectionText(start, end));
    }
    dialog.currentPos = CursorPos();
    dialog.InitControls();
    ThePrompter().RunDialog(dialog);

    // This runs however the dialog was closed: its fields become the last search, which enables
    // Find Next and Find Previous, and all but the direction go to the store.
    m_searchDone = true;
    m_lastSearchText = dialog.text.toStdString();
    m_lastSearchFlags = (dialog.matchCase ? kFindMatchCase : 0)
                        | (dialog.wholeWord ? kFindWholeWord : 0)
                        | (dialog.direction == 0 ? kFindUp : 0);
    store.WriteProfileInt(kFindSection, QStringLiteral("MatchCase"), dialog.matchCase ? 1 : 0);
    store.WriteProfileInt(kFindSection, QStringLiteral("WholeWord"), dialog.wholeWord ? 1 : 0);
    store.WriteProfileString(kFindSection, QStringLiteral("FindWhat"), dialog.text);
}

void CTextView::FindAgain(bool reverse)
{
    if (!m_searchDone)
        return;
    // The reversal is relative to the last search: after an upward one, Find Previous goes down.
    // The remembered flags stay as they are, so repeating the command keeps its direction.
    const unsigned flags = reverse ? m_lastSearchFlags ^ kFindUp : m_lastSearchFlags;
    // Upwards the search leaves from the start of the selection, so a
    // repeat steps past the match it just selected.
    TextPoint from = CursorPos();
    if ((flags & kFindUp) && IsSelection()) {
        TextPoint end;
        GetSelection(from, end);
    }
    TextPoint found;
    if (FindInText(m_lastSearchText, from, flags, true, found))
        HighlightText(found, int(m_lastSearchText.size()));
    else
        ShowCannotFind(QString::fromStdString(m_lastSearchText));
}
