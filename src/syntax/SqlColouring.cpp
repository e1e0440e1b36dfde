#include "syntax/Colouring.h"
#include "syntax/WordLists.h"

#include <string_view>

namespace {

constexpr LineCookie LineComment = 0x01;
constexpr LineCookie BlockComment = 0x02;
constexpr LineCookie InString = 0x20;

int RunColour(LineCookie s)
{
    if (s & (LineComment | BlockComment))
        return ColourComment;
    if (s & InString)
        return ColourString;
    return ColourText;
}

// Unlike the search's word bytes (textengine/ByteScan.h), '@' joins a word,
// so a system function such as @@ERROR is coloured as one.
bool IsWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || c == '@' || c == '_';
}

void MarkWord(BlockAdder& add, const char* text, int start, int end)
{
    const std::string_view word(text + start, size_t(end - start));
    if (IsSqlKeyword(word))
        add.Add(start, ColourKeyword);
    else if (IsSqlFunction(word))
        add.Add(start, ColourFunction);
}

} // namespace

LineCookie ColourSql(const LineSource& view, LineCookie start, int line, TextBlock* blocks,
                     int& blockCount)
{
    const int length = view.LineLength(line);
    if (length == 0)
        return start & BlockComment;
    const char* const text = view.LineText(line);
    BlockAdder add(blocks, blockCount, length);
    LineCookie s = start;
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
            if (c == '\'' && (i == 0 || prev != '\\')) {
                s &= ~InString;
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
        if (i > 0 && prev == '-' && c == '-') {
            add.Add(i - 1, ColourComment);
            s |= LineComment;
            break;
        }
        if (c == '\'') {
            add.Add(i, ColourString);
            s |= InString;
            continue;
        }
        if (i > 0 && prev == '/' && c == '*') {
            add.Add(i - 1, ColourComment);
            s |= BlockComment;
            continue;
        }
        // Words never change the state: skipped when only the state is wanted.
        if (!add.Wanted())
            continue;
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
    // Strings and line comments end with their line; a block comment goes on.
    return (s & ~BlockComment) == 0 ? s : 0;
}
