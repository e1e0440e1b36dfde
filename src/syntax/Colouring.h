#pragma once
// The contract of every colouring function: a line and the parser state at
// its start in, coloured runs and the state at its end out.

#include "textengine/ColourRuns.h"

// blocks null: only the returned state is wanted. blockCount grows by one
// per stored block; the array has room for three blocks per byte.
using ColouringFunction = LineCookie (*)(const LineSource& view, LineCookie startCookie, int line,
                                         TextBlock* blocks, int& blockCount);

// Stores blocks by the one rule all functions share: only with an array,
// with room left, and never going backwards.
class BlockAdder
{
public:
    BlockAdder(TextBlock* blocks, int& count, int lineLength)
        : m_blocks(blocks), m_count(count), m_room(3 * lineLength)
    {
    }
    void Add(int charPos, int colorIndex)
    {
        if (!m_blocks || m_count >= m_room)
            return;
        if (m_count > 0 && m_blocks[m_count - 1].charPos > charPos)
            return;
        m_blocks[m_count++] = {charPos, colorIndex};
    }
    bool Wanted() const { return m_blocks != nullptr; }

private:
    TextBlock* m_blocks;
    int& m_count;
    const int m_room;
};

// Syntax choices of the file-type table.
enum SyntaxKind { SyntaxNone = 0, SyntaxHtml = 1, SyntaxCpp = 2, SyntaxAsp = 3, SyntaxCss = 4,
                  SyntaxSql = 5 };

// Options labels of the choices 0..5, in list order.
const char* SyntaxLabel(int kind);
// The function of a syntax code; null (no colouring) for 0 and any code
// outside 1..5.
ColouringFunction ColouringFunctionFor(int kind);

LineCookie ColourHtml(const LineSource& view, LineCookie start, int line, TextBlock* blocks,
                      int& blockCount);
LineCookie ColourCpp(const LineSource& view, LineCookie start, int line, TextBlock* blocks,
                     int& blockCount);
LineCookie ColourCss(const LineSource& view, LineCookie start, int line, TextBlock* blocks,
                     int& blockCount);
LineCookie ColourSql(const LineSource& view, LineCookie start, int line, TextBlock* blocks,
                     int& blockCount);
