/*
 * Colours one line of CSS in a single pass over its bytes, carrying a set of state bits from byte
 * to byte. RunColour turns those bits into the colour of the run that starts after a state change.
 * The bits left at the line end are returned, and passing them as the start of the next line lets
 * comments, strings, names and values go on across lines.
 */
#include "syntax/Colouring.h"

namespace {

constexpr LineCookie InComment = 0x01;
constexpr LineCookie UnusedBit = 0x08;  // cleared by "{" although nothing sets it
constexpr LineCookie InBraces = 0x04;
constexpr LineCookie InName = 0x10;
constexpr LineCookie InValue = 0x20;
constexpr LineCookie InApostrophes = 0x40;
constexpr LineCookie InQuotes = 0x80;

int RunColour(LineCookie s)
{
    // Tested first because the other bits stay set under a comment: one inside a value has
    // InBraces, InValue and InComment together, 0x25.
    if (s & InComment)
        return ColourComment;
    if (s & (InValue | InApostrophes | InQuotes))
        return ColourString;
    if (s & InName)
        return ColourAttribute;
    if (s & InBraces)
        return ColourText;
    return ColourElementName;
}

} // namespace

LineCookie ColourCss(const LineSource& view, LineCookie start, int line, TextBlock* blocks,
                     int& blockCount)
{
    const int length = view.LineLength(line);
    const char* const text = view.LineText(line);
    BlockAdder add(blocks, blockCount, length);
    LineCookie s = start;
    bool pending = true;
    // Patterns of two bytes ending at i need both bytes inside the line.
    const auto endsWith = [&](int i, char first, char second) {
        return i >= 1 && text[i - 1] == first && text[i] == second;
    };

    // The loop takes one step past the last byte, so a run left pending there is still added
    // before the state is returned; an empty line returns its start state unchanged.
    for (int i = 0;; ++i) {
        if (pending) {
            add.Add(i, RunColour(s));
            pending = false;
        }
        if (i == length)
            return s;
        const char c = text[i];

        if (s & InComment) {
            // "/*/" opens a comment without closing it again.
            if (endsWith(i, '*', '/') && !endsWith(i - 1, '/', '*')) {
                s &= ~InComment;
                pending = true;
            }
            continue;
        }
        if (s & InQuotes) {
            if (c == '"') {
                s &= ~InQuotes;
                pending = true;
            }
            continue;
        }
        if (s & InApostrophes) {
            if (c == '\'') {
                s &= ~InApostrophes;
                pending = true;
            }
            continue;
        }
        // In "a{b:c}" the state goes from 0 to 0x04 after "{", 0x14 at "b", 0x24 after ":" and
        // back to 0 at "}".
        if (s & InBraces) {
            if (c == '}') {
                s &= ~(InBraces | InName | InValue);
                add.Add(i, ColourText);
                pending = true;
            } else if (c == '"' || c == '\'') {
                add.Add(i, ColourString);
                s |= c == '"' ? InQuotes : InApostrophes;
                continue;
            } else if (c == ':' && (s & InName)) {
                add.Add(i, ColourText);
                s = (s & ~InName) | InValue;
                pending = true;
                continue;
            } else if (c == ';' && !(s & InName)) {
                add.Add(i, ColourText);
                s = (s & ~InValue) | InName;
                pending = true;
                continue;
            }
        }
        if (endsWith(i, '/', '*')) {
            // The slash was handled one byte earlier as ordinary text, so the comment run has to
            // start back at i - 1.
            add.Add(i - 1, ColourComment);
            s |= InComment;
            pending = true;
            continue;
        }
        if (c == '{') {
            s &= ~UnusedBit;
            add.Add(i, ColourText);
            s |= InBraces;
            pending = true;
            continue;
        }
        if (s & InBraces) {
            // The blanks after a ";" already take the next name's colour.
            if (s & InName) {
                add.Add(i, ColourAttribute);
            } else if (!(s & InValue)) {
                add.Add(i, ColourAttribute);
                s |= InName;
            }
        }
    }
}
