#pragma once
// Find over the lines of a buffer, for the text views' Find and Replace.
// The text to find and the points are in bytes.

#include "textengine/TextPoint.h"

#include <string_view>

class CTextBuffer;

// The bits of a search-flags word.
constexpr unsigned kFindMatchCase = 0x01;
constexpr unsigned kFindWholeWord = 0x02;
constexpr unsigned kFindUp = 0x10;

// A buffer without lines is searched as one empty line.
bool FindInText(const CTextBuffer& buffer, std::string_view what, TextPoint start,
                unsigned flags, bool wrap, TextPoint& found);
// Downwards only matches starting before blockEnd count; upwards the search
// runs to the top whatever the block.
bool FindInBlock(const CTextBuffer& buffer, std::string_view what, TextPoint start,
                 TextPoint blockBegin, TextPoint blockEnd, unsigned flags, bool wrap,
                 TextPoint& found);
