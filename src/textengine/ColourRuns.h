#pragma once
// What a view needs of colouring: the parser state at a line boundary, the
// coloured runs of one line and where the lines are read from. The colouring
// rules themselves live above the text engine.

#include <cstdint>

using LineCookie = std::uint32_t;
// Marks an unknown cache entry; no colouring function returns it.
constexpr LineCookie InvalidCookie = 0xFFFFFFFFu;

// Colour indices of the runs.
enum ColourIndex {
    ColourEmptyArea = 0,
    ColourLineBackground = 1,
    ColourText = 2,
    ColourSelBackground = 3,
    ColourSelText = 4,
    ColourElement = 5,
    ColourElementName = 6,
    ColourAttribute = 7,
    ColourComment = 8,
    ColourString = 9,
    ColourPreprocessor = 16,
    ColourKeyword = 17,
    ColourNumber = 18,
    ColourASP = 19,
    ColourFunction = 256,  // drawn in magenta, like every unknown index
};

struct TextBlock
{
    int charPos;
    int colorIndex;
};

// Where a colouring function reads lines: a view or a test.
class LineSource
{
public:
    virtual ~LineSource() = default;
    virtual int LineLength(int line) const = 0;
    virtual const char* LineText(int line) const = 0;
};

// The colour setting slot (1..13) that draws a colour index; 0 for indices
// drawn in magenta. Comment (8) and string (9) cross over: their slots are
// 9 and 8.
int SettingSlotOf(int colorIndex);
