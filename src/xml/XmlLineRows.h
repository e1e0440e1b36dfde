#pragma once
// The text a validation reads, and the way back from the parser's lines to
// the rows the user sees. XML ends a line at every CR LF, lone CR and lone
// LF; the buffer ends its rows with its one line-end style, so a row that
// holds a stray CR or LF spans more than one XML line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class CTextBuffer;

// The buffer's rows, each followed by the buffer's line end, the last too,
// as a save writes them.
class RowsText
{
public:
    explicit RowsText(std::string_view lineEnd = "\r\n") : m_lineEnd(lineEnd) {}

    void Reserve(std::size_t bytes, std::size_t rows);
    void AppendRow(std::string_view row);

    const std::string& Text() const { return m_text; }
    int RowCount() const { return int(m_rowStarts.size()); }
    // Row counted from 0, without its line end; empty past the last.
    std::string_view Row(int row) const;
    // The row holding byte offset, counted from 0; RowCount() at the end.
    int RowAt(std::size_t offset) const;
    std::size_t RowStart(int row) const { return m_rowStarts[std::size_t(row)]; }

private:
    std::string m_lineEnd;
    std::string m_text;
    std::vector<std::size_t> m_rowStarts;
};

// The buffer's text as a save would write it, whatever is on disk.
RowsText SnapshotRows(const CTextBuffer& buffer);

// A place as the output window gives it: line and column counted from 1,
// the column in characters; 0 when not known.
struct RowPlace
{
    int line = 0;
    int column = 0;
};

// Where the parser's line and column lie in the rows. A line that starts
// inside a row (after a stray line end) keeps its characters before it in
// the column; a line after the last row is the row after it. Line 0 stays 0.
RowPlace RowPlaceOf(const RowsText& rows, int xmlLine, int column);

// Byte index of a 1-based character column within a row, at most its end.
int ByteColumnOf(std::string_view row, int column);
