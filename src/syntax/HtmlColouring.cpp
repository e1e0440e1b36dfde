// Markup colouring. Every line of a large file is run through this just to
// learn its end state, so the scanner jumps with memchr over the bytes that
// cannot change anything (text up to '<', a quoted value up to its quote, a
// comment up to '>') and walks a tag byte by byte with a class table.

#include "syntax/Colouring.h"

#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

enum : LineCookie {
    InComment = 0x01,
    InTag = 0x04,
    ElementName = 0x08,
    AttributeName = 0x10,
    UnquotedValue = 0x20,
    InApostrophes = 0x40,
    InQuotes = 0x80,
};

int RunColour(LineCookie s)
{
    if (s & InComment)
        return ColourComment;
    if (s & (UnquotedValue | InApostrophes | InQuotes))
        return ColourString;
    if (s & ElementName)
        return ColourElementName;
    if (s & AttributeName)
        return ColourAttribute;
    if (s & InTag)
        return ColourElement;
    return ColourText;
}

// What a byte does inside a tag; Name is everything without a role of its own.
enum ByteClass : std::uint8_t { Name, Close, Quote, Apostrophe, Equals, Open, Punct, Space };

struct ClassTable
{
    std::uint8_t of[256] = {};
    constexpr ClassTable()
    {
        of[std::uint8_t('>')] = Close;
        of[std::uint8_t('"')] = Quote;
        of[std::uint8_t('\'')] = Apostrophe;
        of[std::uint8_t('=')] = Equals;
        of[std::uint8_t('<')] = Open;
        of[std::uint8_t('/')] = Punct;
        of[std::uint8_t('?')] = Punct;
        for (const char c : std::string_view(" \t\n\v\f\r"))
            of[std::uint8_t(c)] = Space;
    }
};
constexpr ClassTable kClass;

// "<!--" starting at i, all of it inside the line.
bool OpensComment(const unsigned char* p, int i, int n)
{
    return i + 3 < n && p[i + 1] == '!' && p[i + 2] == '-' && p[i + 3] == '-';
}

// The '>' at i ends a comment: "-->" ends there, and it is not the ">" or
// "->" straight after an opener, which would close the comment it opens.
bool ClosesComment(const unsigned char* p, int i)
{
    if (i < 2 || p[i - 1] != '-' || p[i - 2] != '-')
        return false;
    if (i >= 4 && p[i - 4] == '<' && p[i - 3] == '!')
        return false;
    return !(i >= 5 && p[i - 5] == '<' && p[i - 4] == '!' && p[i - 3] == '-');
}

// Walks a tag from i, outside quotes and comments, until the state leaves
// that (or the line ends); returns where to go on.
template <bool WithBlocks>
int ScanTag(const unsigned char* p, int n, int i, LineCookie& s, BlockAdder& add)
{
    const auto mark = [&](int pos, int colour) {
        if constexpr (WithBlocks)
            add.Add(pos, colour);
    };
    for (; i < n; ++i) {
        switch (kClass.of[p[i]]) {
        case Name: {
            if (s & ElementName) {
                mark(i, ColourElementName);
            } else if (!(s & UnquotedValue)) {
                mark(i, ColourAttribute);
                s |= AttributeName;
            }
            // The rest of a name changes no state; only names get a block
            // per byte.
            const bool blockPerByte = WithBlocks && ((s & ElementName) || !(s & UnquotedValue));
            if (!blockPerByte) {
                while (i + 1 < n && kClass.of[p[i + 1]] == Name)
                    ++i;
            }
            break;
        }
        case Equals:
            if (s & AttributeName) {
                s = (s & ~ElementName) | UnquotedValue;
                mark(i + 1, ColourString);
            } else if (s & ElementName) {
                mark(i, ColourElementName);
            } else if (!(s & UnquotedValue)) {
                mark(i, ColourAttribute);
                s |= AttributeName;
            }
            break;
        case Space:
            s &= ~(ElementName | AttributeName | UnquotedValue);
            break;
        case Punct:
            mark(i, ColourElement);
            break;
        case Open:
            if (OpensComment(p, i, n)) {
                mark(i, ColourComment);
                s |= InComment;
                return i + 1;
            }
            mark(i, ColourElement);
            s |= InTag | ElementName;
            break;
        case Close:
            s &= ~(InTag | ElementName | AttributeName | UnquotedValue);
            mark(i, ColourElement);
            mark(i + 1, RunColour(s));
            return i + 1;
        case Quote:
        case Apostrophe:
            mark(i, ColourString);
            s = (s & ~(ElementName | UnquotedValue)) | (p[i] == '"' ? InQuotes : InApostrophes);
            return i + 1;
        }
    }
    return n;
}

// An opener whose four bytes end just before the current byte is never met
// outside a comment: its '<' was read outside quotes and comments, so it
// opened a comment that cannot end before the "--". So no byte checks for it.
template <bool WithBlocks>
LineCookie Colour(const unsigned char* p, int n, LineCookie s, BlockAdder& add)
{
    const auto mark = [&](int pos, int colour) {
        if constexpr (WithBlocks)
            add.Add(pos, colour);
    };
    const auto find = [&](int from, char c) {
        const void* hit = std::memchr(p + from, c, size_t(n - from));
        return hit ? int(static_cast<const unsigned char*>(hit) - p) : -1;
    };
    mark(0, RunColour(s));
    int i = 0;
    while (i < n) {
        if (s & (InQuotes | InApostrophes)) {
            const LineCookie bit = (s & InQuotes) ? InQuotes : InApostrophes;
            const int at = find(i, bit == InQuotes ? '"' : '\'');
            if (at < 0)
                return s;
            i = at + 1;
            s &= ~bit;
            mark(i, RunColour(s));
        } else if (s & InComment) {
            int at = find(i, '>');
            while (at >= 0 && !ClosesComment(p, at))
                at = find(at + 1, '>');
            if (at < 0)
                return s;
            i = at + 1;
            s &= ~InComment;
            mark(i, RunColour(s));
        } else if (s & InTag) {
            i = ScanTag<WithBlocks>(p, n, i, s, add);
        } else {
            const int at = find(i, '<');
            if (at < 0)
                return s;
            if (OpensComment(p, at, n)) {
                mark(at, ColourComment);
                s |= InComment;
            } else {
                mark(at, ColourElement);
                s |= InTag | ElementName;
            }
            i = at + 1;
        }
    }
    return s;
}

} // namespace

LineCookie ColourHtml(const LineSource& view, LineCookie start, int line, TextBlock* blocks,
                      int& blockCount)
{
    const int n = view.LineLength(line);
    const auto* p = reinterpret_cast<const unsigned char*>(view.LineText(line));
    BlockAdder add(blocks, blockCount, n);
    return add.Wanted() ? Colour<true>(p, n, start, add) : Colour<false>(p, n, start, add);
}
