#pragma once
// One recorded change. Short texts live inside the record (small-string
// storage), so typing allocates nothing per keystroke.

#include "textengine/TextPoint.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t UndoInsert = 0x0001;
constexpr std::uint32_t UndoGroupStart = 0x0100;

struct UndoRecord
{
    std::uint32_t flags = 0;
    TextPoint start;
    TextPoint end;
    int action = 0;
    std::string text;
    // A deletion whose lines held carriage returns of their own: the length
    // of each deleted line piece, so undo restores the lines exactly instead
    // of splitting them at those bytes. Empty otherwise.
    std::vector<std::uint32_t> pieces;
};
