#pragma once
// Character cells of a line. The buffer counts bytes; the view shows one
// complete UTF-8 sequence as one character and any byte that is not part of
// one as a character of its own, so the caret never stands inside a character.
// A character takes one column, East Asian wide ones two, as in terminals;
// control bytes two, shown as ^@, ^M and so on so that they are seen; tabs
// span to the next multiple of the tab size.

#include <string_view>

namespace TextCells {

// Code points drawn two columns wide.
bool IsWide(char32_t c);
// Columns taken by the character at byte x when it starts at column.
int CellWidth(std::string_view line, int x, int column, int tabSize);
// Characters before byte x, as the user counts them; past the end each
// missing byte counts one.
int CharacterIndex(std::string_view line, int x);

// Bytes of the cell starting at byte x (1 for ASCII and for invalid bytes).
int CellLength(std::string_view line, int x);
// Byte index of the next cell boundary after x (the line length at most).
int NextBoundary(std::string_view line, int x);
// Byte index of the cell boundary before x (0 at least).
int PrevBoundary(std::string_view line, int x);
// The cell boundary at or before x.
int SnapToBoundary(std::string_view line, int x);

// Expanded column where byte x starts (x may be the line length).
int ExpandedColumn(std::string_view line, int x, int tabSize);
// Walks cells on from byte i at column while i < x, ending at the first cell
// boundary at or past x; so a walk can go on from where an earlier one ended.
void Advance(std::string_view line, int x, int tabSize, int& i, int& column);
int ExpandedLength(std::string_view line, int tabSize);
// The first byte whose cell ends after column, or the line length.
int ByteAtColumn(std::string_view line, int column, int tabSize);
// Vertical moves: the boundary for idealColumn; a cell ending exactly at
// idealColumn is passed, a tab only when idealColumn is within half a tab
// of its end.
int ByteForIdealColumn(std::string_view line, int idealColumn, int tabSize);

} // namespace TextCells
