/*
 * Measures a line of UTF-8 text in cells and screen columns, and converts between byte offsets and
 * columns. The functions keep no state, so a result follows from the arguments alone. Width does
 * the measuring: SequenceLength tells it where a character ends and IsWide whether that character
 * takes two columns. A tab's width depends on the column it starts at, so columns are found by
 * walking from the line start, or through Advance from a point already measured.
 */
#include "textengine/TextCells.h"

#include <algorithm>
#include <iterator>

namespace TextCells {

namespace {

bool IsControl(unsigned char c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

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
    // Leads C0 and C1 could only encode values below 0x80, which have a one-byte form, so two-byte
    // leads begin at C2.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        // The second byte carries the limits: E0 80 80 would be an overlong zero and ED A0 80 the
        // surrogate U+D800, so E0 raises the lower bound and ED lowers the upper one.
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
    // The length test must come first: it keeps p[1] and the loop below from reading past the end
    // of the line when a sequence is cut short.
    if (left < n || p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 2; i < n; ++i) {
        if (!IsContinuation(p[i]))
            return 0;
    }
    return n;
}

// Expects n to be a length SequenceLength has accepted, as nothing is checked here. For E4 B8 AD
// the lead gives 4, the next byte makes it 0x138 and the last 0x4E2D.
char32_t Decode(const unsigned char* p, int n)
{
    static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t value = p[0] & kLeadMask[n];
    for (int i = 1; i < n; ++i)
        value = (value << 6) | (p[i] & 0x3F);
    return value;
}

// Requires x inside the line and a positive tabSize. The column matters for tabs alone: with a tab
// size of 4, a tab starting at column 5 takes 4 - 1 = 3 columns and ends at 8.
int Width(std::string_view line, int x, int column, int tabSize, int* length)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    if (p[x] == '\t') {
        *length = 1;
        return tabSize - column % tabSize;
    }
    if (IsControl(p[x])) {
        *length = 1;
        return 2;
    }
    const int n = SequenceLength(p + x, int(line.size()) - x);
    *length = n > 0 ? n : 1;
    // Only sequences of three bytes or more can be wide.
    return n >= 3 && IsWide(Decode(p + x, n)) ? 2 : 1;
}

} // namespace

bool IsWide(char32_t c)
{
    // East Asian wide and fullwidth ranges, plus the emoji shown wide.
    struct Range
    {
        char32_t first, last;
    };
    // Keep the ranges sorted and free of overlaps: the binary search below looks at a single
    // candidate.
    static constexpr Range kWide[] = {
        {0x1100, 0x115F},   {0x231A, 0x231B},   {0x2329, 0x232A},   {0x23E9, 0x23EC},
        {0x23F0, 0x23F0},   {0x23F3, 0x23F3},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
        {0x2648, 0x2653},   {0x267F, 0x267F},   {0x2693, 0x2693},   {0x26A1, 0x26A1},
        {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26C4, 0x26C5},   {0x26CE, 0x26CE},
        {0x26D4, 0x26D4},   {0x26EA, 0x26EA},   {0x26F2, 0x26F3},   {0x26F5, 0x26F5},
        {0x26FA, 0x26FA},   {0x26FD, 0x26FD},   {0x2705, 0x2705},   {0x270A, 0x270B},
        {0x2728, 0x2728},   {0x274C, 0x274C},   {0x274E, 0x274E},   {0x2753, 0x2755},
        {0x2757, 0x2757},   {0x2795, 0x2797},   {0x27B0, 0x27B0},   {0x27BF, 0x27BF},
        {0x2B1B, 0x2B1C},   {0x2B50, 0x2B50},   {0x2B55, 0x2B55},   {0x2E80, 0x303E},
        {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},
        {0xA960, 0xA97F},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE19},
        {0xFE30, 0xFE6F},   {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x16FE0, 0x16FE4},
        {0x17000, 0x18CFF}, {0x1B000, 0x1B2FF}, {0x1F004, 0x1F004}, {0x1F0CF, 0x1F0CF},
        {0x1F18E, 0x1F18E}, {0x1F191, 0x1F19A}, {0x1F200, 0x1F202}, {0x1F210, 0x1F23B},
        {0x1F240, 0x1F248}, {0x1F250, 0x1F251}, {0x1F260, 0x1F265}, {0x1F300, 0x1F320},
        {0x1F32D, 0x1F335}, {0x1F337, 0x1F37C}, {0x1F37E, 0x1F393}, {0x1F3A0, 0x1F3CA},
        {0x1F3CF, 0x1F3D3}, {0x1F3E0, 0x1F3F0}, {0x1F3F4, 0x1F3F4}, {0x1F3F8, 0x1F43E},
        {0x1F440, 0x1F440}, {0x1F442, 0x1F4FC}, {0x1F4FF, 0x1F53D}, {0x1F54B, 0x1F54E},
        {0x1F550, 0x1F567}, {0x1F57A, 0x1F57A}, {0x1F595, 0x1F596}, {0x1F5A4, 0x1F5A4},
        {0x1F5FB, 0x1F64F}, {0x1F680, 0x1F6C5}, {0x1F6CC, 0x1F6CC}, {0x1F6D0, 0x1F6D2},
        {0x1F6D5, 0x1F6D7}, {0x1F6EB, 0x1F6EC}, {0x1F6F4, 0x1F6FC}, {0x1F7E0, 0x1F7EB},
        {0x1F90C, 0x1F93A}, {0x1F93C, 0x1F945}, {0x1F947, 0x1F9FF}, {0x1FA70, 0x1FAFF},
        {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
    };
    if (c < kWide[0].first)
        return false;
    const Range* end = std::end(kWide);
    // Finds the first range that starts after c, so the one before it is the only range that can
    // hold c. For 0x2330 that is 0x2329 to 0x232A, which ends too early, so the answer is false.
    const Range* it = std::upper_bound(std::begin(kWide), end, c,
                                       [](char32_t v, const Range& r) { return v < r.first; });
    return it != std::begin(kWide) && c <= (it - 1)->last;
}

int CellWidth(std::string_view line, int x, int column, int tabSize)
{
    if (x < 0 || x >= int(line.size()))
        return 1;
    int length = 1;
    return Width(line, x, column, tabSize, &length);
}

// An x inside a sequence counts that character as well. For a two-byte character followed by "a",
// x = 5 gives 2 characters plus 2 for the bytes past the end, so 4.
int CharacterIndex(std::string_view line, int x)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const int end = std::min(x, int(line.size()));
    int count = 0;
    int i = 0;
    while (i < end) {
        // An ASCII byte is a character of its own, without asking.
        i += p[i] < 0x80 ? 1 : CellLength(line, i);
        ++count;
    }
    return count + std::max(0, x - int(line.size()));
}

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
    // Snapping first makes an x inside a character lead to that character's end, not to a length
    // measured from its middle.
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
        // The cell at start covers x only if it is longer than the distance to x. In the bytes 61
        // E2 82 AC with x = 3, start 2 is a lone continuation byte of length 1, then start 1 has
        // length 3 > 2 and is returned.
        if (CellLength(line, start) > x - start)
            return start;
        // An ASCII or lead byte that does not reach x ends the search, since no valid sequence can
        // run across it.
        if (!IsContinuation(static_cast<unsigned char>(line[size_t(start)])))
            break;
    }
    return x;
}

int PrevBoundary(std::string_view line, int x)
{
    if (x <= 0)
        return 0;
    // The inner snap puts x on a boundary, so stepping back one byte lands in the character before
    // it, and the outer snap finds where that one starts.
    return SnapToBoundary(line, SnapToBoundary(line, x) - 1);
}

int ExpandedColumn(std::string_view line, int x, int tabSize)
{
    int column = 0;
    int i = 0;
    Advance(line, x, tabSize, i, column);
    return column;
}

// On entry i must be a cell boundary and column the expanded column at i, or tabs will be measured
// wrongly. An x inside a sequence leaves i past x, at the end of that sequence.
void Advance(std::string_view line, int x, int tabSize, int& i, int& column)
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const int end = std::min(x, int(line.size()));
    while (i < end) {
        // Printable ASCII, most of any text, takes one cell without asking.
        if (p[i] >= 0x20 && p[i] < 0x7F) {
            ++column;
            ++i;
            continue;
        }
        int length = 1;
        column += Width(line, i, column, tabSize, &length);
        i += length;
    }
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
        // For a tab followed by "x" with a tab size of 4, column 3 gives byte 0, as the tab ends
        // at 4, while column 4 gives byte 1.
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
        // With a tab size of 8 and a tab spanning columns 0 to 8, an ideal column of 4 stays
        // before the tab (8 - 4 < 4 is false) and 5 goes past it.
        if (end >= idealColumn)
            return end - tabSize / 2 < idealColumn ? i + length : i;
        current = end;
        i += length;
    }
    return size;
}

} // namespace TextCells
