#include "syntax/Colouring.h"
#include "syntax/WordLists.h"
#include "textengine/ByteScan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

constexpr LineCookie LineComment = 0x0001;
constexpr LineCookie BlockComment = 0x0002;
constexpr LineCookie InString = 0x0020;
constexpr LineCookie Preprocessor = 0x0100;
constexpr LineCookie InChar = 0x0200;

int RunColour(LineCookie s)
{
    if (s & (LineComment | BlockComment))
        return ColourComment;
    if (s & (InString | InChar))
        return ColourString;
    if (s & Preprocessor)
        return ColourPreprocessor;
    return ColourText;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Unlike the search's word bytes (textengine/ByteScan.h), '.' joins a word,
// so a number such as 1.5e3 is coloured as one.
bool IsWordByte(char c)
{
    return IsLetter(c) || IsDigit(c) || c == '_' || c == '.';
}

bool IsNumber(std::string_view w)
{
    if (w.size() > 2 && w[0] == '0' && w[1] == 'x') {
        return std::all_of(w.begin() + 2, w.end(), [](char c) {
            return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
    }
    if (w.empty() || !IsDigit(w[0]))
        return false;
    return std::all_of(w.begin() + 1, w.end(), [](char c) {
        return IsDigit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
    });
}

void MarkWord(BlockAdder& add, const char* text, int start, int end)
{
    const std::string_view word(text + start, size_t(end - start));
    if (IsCppKeyword(word))
        add.Add(start, ColourKeyword);
    else if (IsNumber(word))
        add.Add(start, ColourNumber);
}

// Byte by byte, for a line being drawn.
LineCookie ColourRuns(const char* text, int length, LineCookie s, BlockAdder& add)
{
    bool firstChar = (s & ~BlockComment) == 0;
    bool pending = true;
    bool backMark = false;
    int wordStart = -1;
    int i = 0;
    for (;; ++i) {
        if (pending) {
            add.Add(backMark ? i - 1 : i, RunColour(s));
            pending = backMark = false;
        }
        if (i == length)
            break;
        const char c = text[i];
        // Two-byte patterns end at i and need both bytes inside the line.
        const char prev = i > 0 ? text[i - 1] : '\0';

        if (s & LineComment) {
            add.Add(i, ColourComment);
            break;
        }
        if (s & InString) {
            if (c == '"' && (i == 0 || prev != '\\')) {
                s &= ~InString;
                pending = true;
            }
            continue;
        }
        if (s & InChar) {
            if (c == '\'' && (i == 0 || prev != '\\')) {
                s &= ~InChar;
                pending = true;
            }
            continue;
        }
        if (s & BlockComment) {
            if (i > 0 && prev == '*' && c == '/') {
                s &= ~BlockComment;
                pending = true;
            }
            continue;
        }
        if (i > 0 && prev == '/' && c == '/') {
            add.Add(i - 1, ColourComment);
            s |= LineComment;
            break;
        }
        if (s & Preprocessor) {
            if (i > 0 && prev == '/' && c == '*') {
                add.Add(i - 1, ColourComment);
                s |= BlockComment;
            }
            continue;
        }
        if (c == '"' || c == '\'') {
            add.Add(i, ColourString);
            s |= c == '"' ? InString : InChar;
            continue;
        }
        if (i > 0 && prev == '/' && c == '*') {
            add.Add(i - 1, ColourComment);
            s |= BlockComment;
            continue;
        }
        if (firstChar) {
            if (c == '#') {
                add.Add(i, ColourPreprocessor);
                s |= Preprocessor;
                continue;
            }
            if (!IsSpaceByte((unsigned char)c))
                firstChar = false;
        }
        if (IsWordByte(c)) {
            if (wordStart < 0)
                wordStart = i;
        } else if (wordStart >= 0) {
            MarkWord(add, text, wordStart, i);
            // The run after the word starts at the byte that ended it.
            pending = backMark = true;
            wordStart = -1;
        }
    }
    if (wordStart >= 0)
        MarkWord(add, text, wordStart, i);
    return s;
}

// The quote that ends a literal: the first one from p not after a backslash.
const char* FindClosingQuote(const char* text, const char* p, const char* end, char quote)
{
    while (p < end) {
        const char* q = static_cast<const char*>(std::memchr(p, quote, size_t(end - p)));
        if (!q || q == text || q[-1] != '\\')
            return q;
        p = q + 1;
    }
    return nullptr;
}

// The "/" of the first "*/" ending at p or later; its "*" may come before p.
const char* FindCommentEnd(const char* text, const char* p, const char* end)
{
    while (p < end) {
        const char* q = static_cast<const char*>(std::memchr(p, '/', size_t(end - p)));
        if (!q || (q > text && q[-1] == '*'))
            return q;
        p = q + 1;
    }
    return nullptr;
}

// The second byte of the first "//" or "/*" starting at p or later.
const char* FindSlashPair(const char* p, const char* end)
{
    while (p + 1 < end) {
        const char* q = static_cast<const char*>(std::memchr(p, '/', size_t(end - 1 - p)));
        if (!q)
            return nullptr;
        if (q[1] == '/' || q[1] == '*')
            return q + 1;
        p = q + 1;
    }
    return nullptr;
}

constexpr std::array<bool, 256> kCodeStops = [] {
    std::array<bool, 256> stops{};
    stops['"'] = stops['\''] = stops['/'] = true;
    return stops;
}();

// In code: the first quote or apostrophe from p, or the second byte of the
// first "//" or "/*", whichever comes first.
const char* FindCodeStop(const char* p, const char* end)
{
    for (; p < end; ++p) {
        if (!kCodeStops[static_cast<unsigned char>(*p)])
            continue;
        if (*p != '/')
            return p;
        if (p + 1 < end && (p[1] == '/' || p[1] == '*'))
            return p + 1;
    }
    return nullptr;
}

// The state alone, for filling the cache: words cannot change it, so the
// scan jumps from one byte that can to the next. Gives the same state as
// ColourRuns for every line and start state.
LineCookie StateOnly(const char* text, int length, LineCookie s)
{
    const char* const end = text + length;
    bool firstChar = (s & ~BlockComment) == 0;
    const char* p = text;
    while (p < end) {
        if (s & LineComment)
            break;
        if (s & (InString | InChar)) {
            const LineCookie bit = (s & InString) ? InString : InChar;
            p = FindClosingQuote(text, p, end, bit == InString ? '"' : '\'');
            if (!p)
                break;
            s &= ~bit;
            ++p;
            continue;
        }
        if (s & BlockComment) {
            p = FindCommentEnd(text, p, end);
            if (!p)
                break;
            s &= ~BlockComment;
            ++p;
            continue;
        }
        // A pair ending at p whose "/" was read already: a closing one, or one
        // read byte by byte at the start of the line.
        if (p > text && p[-1] == '/') {
            if (*p == '/') {
                s |= LineComment;
                break;
            }
            if (*p == '*') {
                s |= BlockComment;
                ++p;
                continue;
            }
        }
        if (s & Preprocessor) {
            p = FindSlashPair(p, end);
            if (!p)
                break;
            continue;
        }
        if (*p == '"' || *p == '\'') {
            s |= *p == '"' ? InString : InChar;
            ++p;
            continue;
        }
        if (firstChar) {
            // Indentation can neither end a pair nor start one.
            if (IsSpaceByte((unsigned char)*p)) {
                do
                    ++p;
                while (p < end && IsSpaceByte((unsigned char)*p));
                continue;
            }
            if (*p == '#')
                s |= Preprocessor;
            else
                firstChar = false;
            ++p;
            continue;
        }
        p = FindCodeStop(p, end);
        if (!p)
            break;
    }
    return s;
}

} // namespace

LineCookie ColourCpp(const LineSource& view, LineCookie start, int line, TextBlock* blocks,
                     int& blockCount)
{
    const int length = view.LineLength(line);
    if (length == 0)
        return start & BlockComment;
    const char* const text = view.LineText(line);
    LineCookie s;
    if (blocks) {
        BlockAdder add(blocks, blockCount, length);
        s = ColourRuns(text, length, start, add);
    } else {
        s = StateOnly(text, length, start);
    }
    // Only a block comment goes on past the line end, unless a backslash
    // continues the line.
    return text[length - 1] == '\\' ? s : s & BlockComment;
}
