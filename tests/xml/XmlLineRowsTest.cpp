/*
 * Checks how rows of text, each saved with the same line end, map to the lines an XML parser
 * counts. The two counts differ because a parser also breaks at a stray CR or LF inside a row.
 * Rows builds the RowsText that the tests query by offset, by parser line and column through
 * RowPlaceOf, and by row number; ByteColumnOf works on a single row.
 */
#include "xml/XmlLineRows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

RowsText Rows(const std::vector<std::string>& rows, std::string_view lineEnd)
{
    RowsText text(lineEnd);
    for (const std::string& row : rows)
        text.AppendRow(row);
    return text;
}

} // namespace

TEST(XmlLineRows, RowsAreJoinedAsSavedAndReadBackWithoutTheirLineEnds)
{
    const RowsText text = Rows({"<a>", "", "x\ry"}, "\r\n");
    EXPECT_EQ(text.Text(), "<a>\r\n\r\nx\ry\r\n");
    ASSERT_EQ(text.RowCount(), 3);
    EXPECT_EQ(text.Row(0), "<a>");
    EXPECT_EQ(text.Row(1), "");
    EXPECT_EQ(text.Row(2), "x\ry");
    EXPECT_EQ(text.Row(3), "");
    EXPECT_EQ(text.RowAt(4), 0);  // the row's own line end
    EXPECT_EQ(text.RowAt(5), 1);
    // The offset just past the text is in no row and gives the row count.
    EXPECT_EQ(text.RowAt(text.Text().size()), 3);
}

TEST(XmlLineRows, ParserLinesLeadToTheRowThatHoldsThem)
{
    const struct
    {
        const char* name;
        std::vector<std::string> rows;
        const char* lineEnd;
        int xmlLine, xmlColumn;
        int line, column;
    } cases[] = {
        {"crlf rows", {"<a>", "<b>", "</a>"}, "\r\n", 3, 2, 3, 2},
        {"lf rows", {"<a>", "<b>", "</a>"}, "\n", 3, 2, 3, 2},
        {"cr rows", {"<a>", "<b>", "</a>"}, "\r", 3, 2, 3, 2},
        {"below a stray lf", {"<a>x\ny", "<b/>", "</c>"}, "\r\n", 4, 3, 3, 3},
        {"after a stray lf in its row", {"<a>x\ny", "<b/>"}, "\r\n", 2, 1, 1, 6},
        {"stray cr in an lf row", {"a\rb", "c"}, "\n", 3, 1, 2, 1},
        {"after a stray cr in its row", {"a\rb", "c"}, "\n", 2, 1, 1, 3},
        {"stray cr lf in a cr row", {"a\r\nb", "c"}, "\r", 2, 2, 1, 5},
        {"row ending in cr joins the lf", {"a\r", "b"}, "\n", 2, 4, 2, 4},
        {"row starting with lf joins the cr", {"a", "\nb"}, "\r", 2, 1, 2, 2},
        {"cr before a crlf line end", {"a\r", "b"}, "\r\n", 3, 1, 2, 1},
        {"empty line inside a line end", {"a\r", "b"}, "\r\n", 2, 1, 1, 3},
        {"characters, not bytes, before", {"\xC3\xA9\nx"}, "\r\n", 2, 1, 1, 3},
        {"after the last row", {"<a>"}, "\r\n", 2, 1, 2, 1},
        {"far past the text", {"<a>"}, "\n", 9, 1, 2, 1},
        {"no line", {"<a>"}, "\n", 0, 0, 0, 0},
        {"no column", {"a\rb", "c"}, "\n", 3, 0, 2, 0},
    };
    for (const auto& c : cases) {
        const RowPlace place = RowPlaceOf(Rows(c.rows, c.lineEnd), c.xmlLine, c.xmlColumn);
        EXPECT_EQ(place.line, c.line) << c.name;
        EXPECT_EQ(place.column, c.column) << c.name;
    }
}

TEST(XmlLineRows, LinesPastSixtyFiveThousandCount)
{
    RowsText text("\n");
    for (int i = 0; i < 70000; ++i)
        text.AppendRow(i == 69998 ? "x\ry" : "<r/>");
    EXPECT_EQ(RowPlaceOf(text, 70001, 2).line, 70000);
    EXPECT_EQ(RowPlaceOf(text, 69999, 2).line, 69999);
    EXPECT_EQ(RowPlaceOf(text, 70000, 2).line, 69999);
}

TEST(XmlLineRows, CharacterColumnsBecomeByteColumnsWithinTheRow)
{
    // Columns count from 1, bytes from 0. A column past the end stops at the row's length, and a
    // byte that is not UTF-8 counts as one character.
    const struct
    {
        const char* row;
        int column, byte;
    } cases[] = {
        {"abc", 1, 0}, {"abc", 3, 2}, {"abc", 4, 3}, {"abc", 9, 3}, {"abc", 0, 0},
        {"\xC3\xA9z", 2, 2}, {"\xC3\xA9z", 3, 3}, {"\xFFz", 2, 1}, {"", 5, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ByteColumnOf(c.row, c.column), c.byte) << c.row << " column " << c.column;
}
