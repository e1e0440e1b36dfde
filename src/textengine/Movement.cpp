/*
 * Computes new caret positions from the text and a starting point, changing neither. A point holds
 * a byte offset in x and a line in y, and steps over cells go through TextCells so that x stays on
 * a character boundary. Text is read through Line and LineCount, which make an empty buffer look
 * like one empty line, so the movements need no special case for it. The key movements share one
 * signature, which is why some of them ignore part of what they get.
 */
#include "textengine/Movement.h"

#include "textengine/ByteScan.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextCells.h"

#include <algorithm>

namespace Movement {

namespace {

enum class ByteKind { Word, Space, Other };

// Word and whitespace bytes are ASCII, so the first byte of a cell decides
// its kind and every multi-byte character counts as "other".
ByteKind KindOf(char c)
{
    if (IsWordByte((unsigned char)c))
        return ByteKind::Word;
    if (IsSpaceByte((unsigned char)c))
        return ByteKind::Space;
    return ByteKind::Other;
}

// Needs x above 0, since nothing lies before column 0; the loops in WordLeft test that first.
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

int Length(const CTextBuffer& buffer, int line)
{
    return int(Line(buffer, line).size());
}

// Outside the text the point comes back unchanged, x included. Otherwise x is worked out from
// idealColumn and not from from.x, so crossing a short line does not lose the column while the
// caller keeps idealColumn.
TextPoint Vertical(const CTextBuffer& buffer, TextPoint from, int delta, const Args& args)
{
    const int line = from.y + delta;
    if (line < 0 || line >= LineCount(buffer))
        return from;
    return {TextCells::ByteForIdealColumn(Line(buffer, line), args.idealColumn, args.tabSize),
            line};
}

TextPoint Page(const CTextBuffer& buffer, TextPoint from, int direction, const Args& args)
{
    // A pageLines of 0 still moves one line.
    const int step = direction * std::max(1, args.pageLines);
    const int line = std::clamp(from.y + step, 0, LineCount(buffer) - 1);
    const std::string_view text = Line(buffer, line);
    // The same byte offset can fall inside a multi-byte character of the new line, hence the snap.
    return {TextCells::SnapToBoundary(text, std::min(from.x, int(text.size()))), line};
}

} // namespace

// A buffer between a clear and a load has no lines; it reads as one empty
// line then.
int LineCount(const CTextBuffer& buffer)
{
    return std::max(buffer.LineCount(), 1);
}

std::string_view Line(const CTextBuffer& buffer, int line)
{
    if (line < 0 || line >= buffer.LineCount())
        return std::string_view("", 0);
    return buffer.Line(line);
}

TextPoint CharLeft(const CTextBuffer& buffer, TextPoint from, const Args&)
{
    if (from.x > 0)
        return {TextCells::PrevBoundary(Line(buffer, from.y), from.x), from.y};
    if (from.y > 0)
        return {Length(buffer, from.y - 1), from.y - 1};
    return from;
}

TextPoint CharRight(const CTextBuffer& buffer, TextPoint from, const Args&)
{
    if (from.x < Length(buffer, from.y))
        return {TextCells::NextBoundary(Line(buffer, from.y), from.x), from.y};
    if (from.y < LineCount(buffer) - 1)
        return {0, from.y + 1};
    return from;
}

// In "ab, cd" the stops from the end are 4, 2 and 0. From column 0 the search carries on from the
// end of the line above in the same call, so "foo bar" up there gives 4, not 7.
TextPoint WordLeft(const CTextBuffer& buffer, TextPoint from, const Args&)
{
    TextPoint at = from;
    if (at.x == 0) {
        if (at.y == 0)
            return at;
        at = {Length(buffer, at.y - 1), at.y - 1};
    }
    const std::string_view line = Line(buffer, at.y);
    int x = at.x;
    while (x > 0 && KindBefore(line, x) == ByteKind::Space)
        x = TextCells::PrevBoundary(line, x);
    if (x > 0) {
        const ByteKind kind = KindBefore(line, x);
        while (x > 0 && KindBefore(line, x) == kind)
            x = TextCells::PrevBoundary(line, x);
    }
    return {x, at.y};
}

// In "ab, cd" the stops from 0 are 2, 4 and 6. At the end of a line only the break is crossed: the
// result is column 0 of the next line, even if that begins with blanks.
TextPoint WordRight(const CTextBuffer& buffer, TextPoint from, const Args&)
{
    const std::string_view line = Line(buffer, from.y);
    const int length = int(line.size());
    if (from.x >= length)
        return from.y < LineCount(buffer) - 1 ? TextPoint{0, from.y + 1} : from;
    int x = from.x;
    const ByteKind kind = KindOf(line[size_t(x)]);
    if (kind != ByteKind::Space) {
        while (x < length && KindOf(line[size_t(x)]) == kind)
            x = TextCells::NextBoundary(line, x);
    }
    while (x < length && KindOf(line[size_t(x)]) == ByteKind::Space)
        x = TextCells::NextBoundary(line, x);
    return {x, from.y};
}

// With two leading blanks, column 4 goes to 2, 2 goes to 0, and 0 goes to 2. On a blank line the
// first non-blank equals the length, which would be the line's end, so column 0 is chosen instead.
TextPoint Home(const CTextBuffer& buffer, TextPoint from, const Args&)
{
    const std::string_view line = Line(buffer, from.y);
    const int first = FirstNonBlank(line);
    const bool toColumnZero = from.x == first || first == int(line.size());
    return {toColumnZero ? 0 : first, from.y};
}

TextPoint LineEnd(const CTextBuffer& buffer, TextPoint from, const Args&)
{
    return {Length(buffer, from.y), from.y};
}

TextPoint TextBegin(const CTextBuffer&, TextPoint, const Args&)
{
    return {0, 0};
}

TextPoint TextEnd(const CTextBuffer& buffer, TextPoint, const Args&)
{
    const int last = LineCount(buffer) - 1;
    return {Length(buffer, last), last};
}

TextPoint LineUp(const CTextBuffer& buffer, TextPoint from, const Args& args)
{
    return Vertical(buffer, from, -1, args);
}

TextPoint LineDown(const CTextBuffer& buffer, TextPoint from, const Args& args)
{
    return Vertical(buffer, from, 1, args);
}

TextPoint PageUp(const CTextBuffer& buffer, TextPoint from, const Args& args)
{
    return Page(buffer, from, -1, args);
}

TextPoint PageDown(const CTextBuffer& buffer, TextPoint from, const Args& args)
{
    return Page(buffer, from, 1, args);
}

// Single byte steps are enough because word bytes are ASCII. This looks at the byte before x and
// WordEnd at the byte at x, so any point in "abc" gives 0 and 3; with no word on either side both
// return the same point.
TextPoint WordStart(const CTextBuffer& buffer, TextPoint point)
{
    const std::string_view line = Line(buffer, point.y);
    int x = std::clamp(point.x, 0, int(line.size()));
    while (x > 0 && IsWordByte((unsigned char)line[size_t(x - 1)]))
        --x;
    return {x, point.y};
}

TextPoint WordEnd(const CTextBuffer& buffer, TextPoint point)
{
    const std::string_view line = Line(buffer, point.y);
    int x = std::clamp(point.x, 0, int(line.size()));
    while (x < int(line.size()) && IsWordByte((unsigned char)line[size_t(x)]))
        ++x;
    return {x, point.y};
}

} // namespace Movement
