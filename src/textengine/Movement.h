#pragma once
// Where the caret goes for each movement key, as plain functions of the
// text and a point, so the rules are tried without a window. A buffer with
// no lines reads as one empty line, as the view shows it.

#include "textengine/TextPoint.h"

#include <string_view>

class CTextBuffer;

namespace Movement {

// What some movements read besides the point.
struct Args
{
    int tabSize = 4;
    // The column Up and Down aim at (expanded cells).
    int idealColumn = 0;
    // Lines a page step moves.
    int pageLines = 1;
};

using Function = TextPoint (*)(const CTextBuffer& buffer, TextPoint from, const Args& args);

// One cell, or across the line break.
TextPoint CharLeft(const CTextBuffer& buffer, TextPoint from, const Args& args);
TextPoint CharRight(const CTextBuffer& buffer, TextPoint from, const Args& args);
// Left: to the start of the word or run of punctuation before, past
// blanks. Right: past the word or punctuation under the caret and the
// blanks after it.
TextPoint WordLeft(const CTextBuffer& buffer, TextPoint from, const Args& args);
TextPoint WordRight(const CTextBuffer& buffer, TextPoint from, const Args& args);
// First to the first non-blank, from there (or on a blank line) to column 0.
TextPoint Home(const CTextBuffer& buffer, TextPoint from, const Args& args);
TextPoint LineEnd(const CTextBuffer& buffer, TextPoint from, const Args& args);
TextPoint TextBegin(const CTextBuffer& buffer, TextPoint from, const Args& args);
TextPoint TextEnd(const CTextBuffer& buffer, TextPoint from, const Args& args);
// To the ideal column of the line above or below; unmoved at either end.
TextPoint LineUp(const CTextBuffer& buffer, TextPoint from, const Args& args);
TextPoint LineDown(const CTextBuffer& buffer, TextPoint from, const Args& args);
// pageLines lines up or down, kept in the text, same byte column where the
// line is long enough.
TextPoint PageUp(const CTextBuffer& buffer, TextPoint from, const Args& args);
TextPoint PageDown(const CTextBuffer& buffer, TextPoint from, const Args& args);

// The word (letters, digits, underscore) around a point, for selecting
// words with the mouse.
TextPoint WordStart(const CTextBuffer& buffer, TextPoint point);
TextPoint WordEnd(const CTextBuffer& buffer, TextPoint point);

// The lines as movement reads them.
int LineCount(const CTextBuffer& buffer);
std::string_view Line(const CTextBuffer& buffer, int line);

} // namespace Movement
