/*
 * Runs a colouring function over single lines and turns its blocks into letters that can be
 * compared with a table row. ExpectLines passes each row to ColourOneLine, which calls the
 * function with and without a block array and has ColourLetters paint the blocks. The random
 * helpers draw from the caller's generator, so a fixed seed repeats the same input.
 */
#include "ColourSupport.h"

#include <gtest/gtest.h>

char ColourCode(int colorIndex)
{
    switch (colorIndex) {
    case ColourText: return '.';
    case ColourElement: return '<';
    case ColourElementName: return 'e';
    case ColourAttribute: return 'a';
    case ColourComment: return 'c';
    case ColourString: return 's';
    case ColourPreprocessor: return 'p';
    case ColourKeyword: return 'k';
    case ColourNumber: return 'n';
    case ColourASP: return 'A';
    case ColourFunction: return 'f';
    default: return '?';
    }
}

std::string ColourLetters(const TextBlock* blocks, int count, int length)
{
    std::string codes(size_t(length), ColourCode(ColourText));
    for (int i = 0; i < count; ++i) {
        // A later block at the same place wins, as when drawing.
        const int end = i + 1 < count ? blocks[i + 1].charPos : length;
        // With length 5, a keyword block at 0 and a text block at 3 give "kkk..". The second test
        // stops blocks that reach past the line.
        for (int x = blocks[i].charPos; x < end && x < length; ++x)
            codes[size_t(x)] = ColourCode(blocks[i].colorIndex);
    }
    return codes;
}

ColouredLine ColourOneLine(ColouringFunction fn, std::string_view line, LineCookie start)
{
    MemoryLines lines({std::string(line)});
    // The function is not told the array's size, so room is made beforehand: 37 blocks for 12
    // bytes, one for an empty line.
    std::vector<TextBlock> blocks(line.size() * 3 + 1);
    int count = 0;
    ColouredLine result;
    result.end = fn(lines, start, 0, blocks.data(), count);
    result.codes = ColourLetters(blocks.data(), count, int(line.size()));
    int none = 0;
    result.endWithoutBlocks = fn(lines, start, 0, nullptr, none);
    return result;
}

void ExpectLines(ColouringFunction fn, std::initializer_list<LineCase> cases)
{
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "line \"" << c.line << "\" from " << c.start);
        const ColouredLine got = ColourOneLine(fn, c.line, c.start);
        EXPECT_EQ(got.codes, c.codes);
        EXPECT_EQ(got.end, c.end);
        EXPECT_EQ(got.endWithoutBlocks, c.end);
    }
}

std::string RandomLine(std::mt19937& rng, std::string_view alphabet, unsigned lengthBound)
{
    // lengthBound must not be 0; 24 gives lengths 0 to 23.
    std::string line(rng() % lengthBound, ' ');
    for (char& c : line)
        c = alphabet[rng() % alphabet.size()];
    return line;
}

LineCookie RandomStart(std::mt19937& rng, std::initializer_list<LineCookie> bits)
{
    LineCookie start = 0;
    for (LineCookie bit : bits) {
        // Each bit is set about one time in four, so five bits leave the state 0 in roughly 24% of
        // draws.
        if (rng() % 4 == 0)
            start |= bit;
    }
    if (rng() % 16 == 0)
        start = LineCookie(rng());
    return start;
}
