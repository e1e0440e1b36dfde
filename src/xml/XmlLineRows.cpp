/*
 * Keeps an editor buffer's rows as one text, each followed by the buffer's line end, and turns an
 * XML line and column in that text into a row and column. The two counts can differ, since a CR
 * inside a row also ends an XML line. RowPlaceOf therefore finds the byte where the XML line
 * starts, then the row that holds this byte.
 */
#include "xml/XmlLineRows.h"

#include "textengine/TextBuffer.h"
#include "textengine/TextCells.h"

#include <algorithm>

namespace {

// Byte offset where XML line (from 1) starts; npos when the text has fewer.
std::size_t XmlLineStart(std::string_view text, int xmlLine)
{
    std::size_t at = 0;
    for (int line = 1; line < xmlLine; ++line) {
        const std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos)
            return std::string_view::npos;
        at = end + 1;
        if (text[end] == '\r' && at < text.size() && text[at] == '\n')
            ++at;
    }
    return at;
}

} // namespace

RowsText SnapshotRows(const CTextBuffer& buffer)
{
    RowsText rows(LineEndString(buffer.LineEndStyle()));
    std::size_t bytes = 0;
    for (int i = 0; i < buffer.LineCount(); ++i)
        bytes += std::size_t(buffer.LineLength(i));
    rows.Reserve(bytes, std::size_t(buffer.LineCount()));
    for (int i = 0; i < buffer.LineCount(); ++i)
        rows.AppendRow(buffer.Line(i));
    return rows;
}

void RowsText::Reserve(std::size_t bytes, std::size_t rows)
{
    m_text.reserve(bytes + rows * m_lineEnd.size());
    m_rowStarts.reserve(rows);
}

void RowsText::AppendRow(std::string_view row)
{
    m_rowStarts.push_back(m_text.size());
    m_text.append(row);
    m_text.append(m_lineEnd);
}

std::string_view RowsText::Row(int row) const
{
    if (row < 0 || row >= RowCount())
        return {};
    const std::size_t start = m_rowStarts[std::size_t(row)];
    const std::size_t next =
        row + 1 < RowCount() ? m_rowStarts[std::size_t(row) + 1] : m_text.size();
    return std::string_view(m_text).substr(start, next - start - m_lineEnd.size());
}

int RowsText::RowAt(std::size_t offset) const
{
    if (offset >= m_text.size())
        return RowCount();
    // Finds the first row starting after the offset and steps back one. With starts 0 and 3,
    // offset 2 gives row 0, so a line end belongs to the row before it.
    const auto after = std::upper_bound(m_rowStarts.begin(), m_rowStarts.end(), offset);
    return int(after - m_rowStarts.begin()) - 1;
}

RowPlace RowPlaceOf(const RowsText& rows, int xmlLine, int column)
{
    if (xmlLine <= 0)
        return {0, column};
    const std::size_t start = XmlLineStart(rows.Text(), xmlLine);
    const int row = start == std::string_view::npos ? rows.RowCount() : rows.RowAt(start);
    if (row >= rows.RowCount())
        return {rows.RowCount() + 1, column};
    if (column <= 0)
        return {row + 1, column};
    // Inside the row's own line end the line is empty: the row's end.
    const std::string_view text = rows.Row(row);
    const int before = int(std::min(start - rows.RowStart(row), text.size()));
    return {row + 1, TextCells::CharacterIndex(text, before) + column};
}

int ByteColumnOf(std::string_view row, int column)
{
    int x = 0;
    // Column 1 or less gives 0, and a column past the row's end stops at the end.
    for (int c = 1; c < column && x < int(row.size()); ++c)
        x = TextCells::NextBoundary(row, x);
    return x;
}
