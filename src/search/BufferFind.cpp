/*
 * Finds a text in a buffer line by line, downwards or upwards, so a match never spans two lines.
 * FindInText is FindInBlock with the whole buffer as the block. Each line is folded if case does
 * not count, then searched by FindFrom, or upwards by FindLastBefore, which repeats FindFrom. The
 * output point is written only on success.
 */
#include "search/BufferFind.h"

#include "search/TextSearch.h"
#include "textengine/ByteScan.h"
#include "textengine/TextBuffer.h"

#include <algorithm>
#include <string>

namespace {

// A line folded when letter case does not count.
std::string_view SearchedLine(std::string_view line, bool matchCase, std::string& folded)
{
    if (matchCase)
        return line;
    // The result points into folded, so it holds only until the next call with the same string.
    // Offsets found in it are used for the original line, so folding must keep the length.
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
        // The piece hides the byte before it. Looking for the word "foo" in "xfoo foo" from 1 hits
        // at once, but the "x" rejects it; the next round starts at 2 and returns 5.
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
    // Stepping by one byte lets overlapping matches count: "aa" in "aaa" before 3 gives 1, not 0.
    int last = -1;
    for (int hit = FindFrom(line, what, 0, wholeWord); hit >= 0 && hit < limit;
         hit = FindFrom(line, what, hit + 1, wholeWord))
        last = hit;
    return last;
}

int LineCount(const CTextBuffer& buffer)
{
    return buffer.LineCount() > 0 ? buffer.LineCount() : 1;
}

// Past the last line there is nothing, as a view shows it.
std::string_view Line(const CTextBuffer& buffer, int line)
{
    if (line < 0 || line >= buffer.LineCount())
        return std::string_view("", 0);
    return buffer.Line(line);
}

TextPoint LineEnd(const CTextBuffer& buffer, int line)
{
    return {int(Line(buffer, line).size()), line};
}

} // namespace

bool FindInText(const CTextBuffer& buffer, std::string_view what, TextPoint start,
                unsigned flags, bool wrap, TextPoint& found)
{
    const TextPoint end = LineEnd(buffer, LineCount(buffer) - 1);
    return FindInBlock(buffer, what, start, {0, 0}, end, flags, wrap, found);
}

bool FindInBlock(const CTextBuffer& buffer, std::string_view what, TextPoint start,
                 TextPoint blockBegin, TextPoint blockEnd, unsigned flags, bool wrap,
                 TextPoint& found)
{
    // An empty block finds nothing, even upwards, where the block's end is otherwise ignored.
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
    const int lastLine = LineCount(buffer) - 1;

    if (flags & kFindUp) {
        auto passUp = [&](TextPoint from) {
            for (int y = std::min(from.y, lastLine); y >= 0; --y) {
                std::string_view line = SearchedLine(Line(buffer, y), matchCase, folded);
                line = line.substr(0, line.find('\0'));
                // A match starting exactly at the start point is left out, so searching again from
                // a match moves on.
                const int limit = y == from.y ? from.x : int(line.size());
                const int x = FindLastBefore(line, pattern, limit, wholeWord);
                if (x >= 0) {
                    found = {x, y};
                    return true;
                }
            }
            return false;
        };
        return passUp(start) || (wrap && passUp(LineEnd(buffer, lastLine)));
    }

    auto passDown = [&](TextPoint from) {
        for (int y = from.y; y <= blockEnd.y && y <= lastLine; ++y) {
            const std::string_view line = SearchedLine(Line(buffer, y), matchCase, folded);
            const int x = FindFrom(line, pattern, y == from.y ? from.x : 0, wholeWord);
            if (x < 0)
                continue;
            // This is the line's first match, so later ones lie outside too. A match that starts
            // inside may reach past the end.
            if (y == blockEnd.y && x >= blockEnd.x)
                return false;
            found = {x, y};
            return true;
        }
        return false;
    };
    // The second pass covers the whole block again, so it can return a match at the start point
    // itself.
    return passDown(start) || (wrap && passDown(blockBegin));
}
