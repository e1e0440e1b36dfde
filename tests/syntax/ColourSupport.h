#pragma once
// Colouring a line in tests: lines held in memory, and a line's colours
// written as one letter per byte so an expectation reads like the line.
//   .  text (2)        <  tag punctuation (5)   e  element name / selector (6)
//   a  attribute (7)   c  comment (8)           s  string / value (9)
//   p  preprocessor (16)  k  keyword (17)  n  number (18)  A  ASP (19)
//   f  function (256)  ?  any other index

#include "syntax/Colouring.h"

#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

class MemoryLines : public LineSource
{
public:
    MemoryLines() = default;
    explicit MemoryLines(std::vector<std::string> lines) : lines(std::move(lines)) {}
    int LineLength(int line) const override { return int(lines[size_t(line)].size()); }
    const char* LineText(int line) const override { return lines[size_t(line)].data(); }

    std::vector<std::string> lines;
};

char ColourCode(int colorIndex);
// One letter per byte of a line of the given length.
std::string ColourLetters(const TextBlock* blocks, int count, int length);

struct ColouredLine
{
    std::string codes;
    LineCookie end = 0;
    LineCookie endWithoutBlocks = 0;
};
// Colours one line with blocks, and once more for the state alone.
ColouredLine ColourOneLine(ColouringFunction fn, std::string_view line, LineCookie start);

// One row of an expectation table: a line, its start state, the letter of
// each byte and the end state, with and without blocks.
struct LineCase
{
    const char* line;
    LineCookie start;
    const char* codes;
    LineCookie end;
};
void ExpectLines(ColouringFunction fn, std::initializer_list<LineCase> cases);

// Random input for checking that the state-only pass ends where the drawing
// pass does: a line shorter than lengthBound, of bytes from alphabet, and a
// start state with some of the given bits, now and then any bits at all.
std::string RandomLine(std::mt19937& rng, std::string_view alphabet, unsigned lengthBound);
LineCookie RandomStart(std::mt19937& rng, std::initializer_list<LineCookie> bits);
