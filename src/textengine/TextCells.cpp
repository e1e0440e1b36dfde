#include "textengine/TextCells.h"

namespace TextCells {

namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Length of a valid UTF-8 sequence at p, or 0 when the bytes are not one
// (overlong forms, surrogates and values above U+10FFFF included).
int SequenceLength(const unsigned char* p, int left)
{
    const unsigned char c = p[0];
    if (c < 0x80)
        return 1;
    int n;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (left < n || p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 2; i < n; ++i) {
        if (!IsContinuation(p[i]))
            return 0;
    }
    return n;
}

int Width(std::string_view line, int x, int column, int tabSize, int* length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    if (p[x] == '\t') {
        *length = 1;
        return tabSize - column % tabSize;
    }
    const int n = SequenceLength(p + x, int(line.size()) - x);
    *length = n > 0 ? n : 1;
    return 1;
}

} // namespace

int CellLength(std::string_view line, int x)
{
    if (x < 0 || x >= int(line.size()))
        return 1;
    const int n = SequenceLength(reinterpret_cast<const unsigned char*>(line.data()) + x,
                                 int(line.size()) - x);
    return n > 0 ? n : 1;
}

int NextBoundary(std::string_view line, int x)
{
    const int size = int(line.size());
    if (x >= size)
        return size;
    const int start = SnapToBoundary(line, x);
    return start + CellLength(line, start);
}

int SnapToBoundary(std::string_view line, int x)
{
    if (x <= 0)
        return 0;
    const int size = int(line.size());
    if (x >= size)
        return size;
    // A sequence is at most four bytes: look back that far for its start.
    for (int start = x - 1; start >= 0 && start >= x - 3; --start) {
        if (CellLength(line, start) > x - start)
            return start;
        if (!IsContinuation(static_cast<unsigned char>(line[size_t(start)])))
            break;
    }
    return x;
}

int PrevBoundary(std::string_view line, int x)
{
    if (x <= 0)
        return 0;
    return SnapToBoundary(line, SnapToBoundary(line, x) - 1);
}

int ExpandedColumn(std::string_view line, int x, int tabSize)
{
    int column = 0;
    int i = 0;
    while (i < x && i < int(line.size())) {
        int length = 1;
        column += Width(line, i, column, tabSize, &length);
        i += length;
    }
    return column;
}

int ExpandedLength(std::string_view line, int tabSize)
{
    return ExpandedColumn(line, int(line.size()), tabSize);
}

int ByteAtColumn(std::string_view line, int column, int tabSize)
{
    int current = 0;
    int i = 0;
    const int size = int(line.size());
    while (i < size) {
        int length = 1;
        const int end = current + Width(line, i, current, tabSize, &length);
        if (end > column)
            return i;
        current = end;
        i += length;
    }
    return size;
}

int ByteForIdealColumn(std::string_view line, int idealColumn, int tabSize)
{
    // Column 0 is the line start, not after its first character.
    if (idealColumn <= 0)
        return 0;
    int current = 0;
    int i = 0;
    const int size = int(line.size());
    while (i < size) {
        int length = 1;
        const int end = current + Width(line, i, current, tabSize, &length);
        if (end >= idealColumn)
            return end - tabSize / 2 < idealColumn ? i + length : i;
        current = end;
        i += length;
    }
    return size;
}

} // namespace TextCells
