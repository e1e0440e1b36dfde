/*
 * Checks how a validation result becomes the row shown in the output window. XmlResultRow gets the
 * result, the document's rows, its path and its number. An error in the document itself is moved
 * from the parser's line to the row that holds it and shows that row's text; an error in another
 * file keeps its own place.
 */
#include "xml/XmlResultRow.h"

#include "xml/XmlValidation.h"

#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/p/doc.xml");

// The stray CR in the second row makes four parser lines out of three rows, so parser and row
// numbers differ from there on.
RowsText ThreeRows()
{
    RowsText rows("\n");
    for (const char* row : {"<a>", "\t<b>x\r</c>", "</a>"})
        rows.AppendRow(row);
    return rows;
}

XmlValidationResult Error(const char* reason, int line, int column, const QString& url)
{
    XmlValidationResult result;
    result.error = {QString::fromUtf8(reason), line, column, url};
    return result;
}

} // namespace

TEST(XmlResultRow, ResultsBecomeTheRowsTheUserReads)
{
    const struct
    {
        const char* name;
        XmlValidationResult result;
        int image;
        const char* text;
        int line, column;
        const char* lineText;
        const char* path;
        quint64 document;
    } cases[] = {
        {"valid", XmlValidationResult{true, false, {}, {}, 0}, ImageSuccess, "XML Validated. ", 0, 0,
         "", "", 0},
        {"error in a row", Error("mismatch", 3, 3, kPath), ImageError, "mismatch", 2, 9,
         "\t<b>x\u240D</c>", "/p/doc.xml", 7},
        {"no column, no line text", Error("bad", 1, 0, kPath), ImageError, "bad", 1, 0, "",
         "/p/doc.xml", 7},
        {"after the last row", Error("premature end", 5, 1, kPath), ImageError,
         "premature end", 4, 1, "", "/p/doc.xml", 7},
        {"outside the file", Error("bad model", 2, 9, QStringLiteral("/p/ext.dtd")), ImageError,
         "bad model", 2, 9, "(Outside Current File)", "/p/ext.dtd", 0},
        {"missing schema names no place", Error("cannot load s.xsd", 0, 0, QStringLiteral("")),
         ImageError, "cannot load s.xsd", 0, 0, "", "", 0},
        {"nothing said", Error("", 2, 1, kPath), ImageError,
         "There was an error validating the file or one of its linked files.", 0, 0, "", "", 0},
    };
    const RowsText rows = ThreeRows();
    for (const auto& c : cases) {
        const std::unique_ptr<OutputRow> row = XmlResultRow(c.result, rows, kPath, 7);
        ASSERT_NE(row, nullptr) << c.name;
        EXPECT_EQ(row->tab, int(TabXmlOutput)) << c.name;
        EXPECT_EQ(row->image, c.image) << c.name;
        EXPECT_EQ(row->text, QString::fromUtf8(c.text)) << c.name;
        EXPECT_EQ(row->line, c.line) << c.name;
        EXPECT_EQ(row->column, c.column) << c.name;
        EXPECT_EQ(row->lineText, QString::fromUtf8(c.lineText)) << c.name;
        EXPECT_EQ(row->path, QString::fromUtf8(c.path)) << c.name;
        EXPECT_EQ(row->document, c.document) << c.name;
        EXPECT_EQ(row->result, QString()) << c.name;
        EXPECT_EQ(row->length, 0) << c.name;
    }
}

// The error's url and the document's path are both empty here and count as the same file, so the
// row's text and document number are filled in.
TEST(XmlResultRow, AnUntitledDocumentsOwnErrorsShowItsRows)
{
    const std::unique_ptr<OutputRow> row =
        XmlResultRow(Error("mismatch", 3, 1, QString()), ThreeRows(), QString(), 4);
    EXPECT_EQ(row->line, 2);
    EXPECT_EQ(row->lineText, QStringLiteral("\t<b>x\u240D</c>"));
    EXPECT_EQ(row->document, 4u);
}

// A line of megabytes would take the output window seconds to draw.
TEST(XmlResultRow, OfALongLineOnlyThePartAroundTheErrorIsShown)
{
    RowsText rows("\n");
    const std::string line = "<r>" + std::string(100000, 'a') + "<bad" + std::string(100000, 'b');
    rows.AppendRow(line);
    const int column = 100004;  // the '<' of <bad
    const std::unique_ptr<OutputRow> row =
        XmlResultRow(Error("bad", 1, column, kPath), rows, kPath, 7);
    EXPECT_EQ(row->column, column);
    // 200 characters are kept before the error and 200 from it on: "<bad" and 196 more. The column
    // still counts from the start of the whole row.
    EXPECT_EQ(row->lineText, "..." + QString(200, u'a') + "<bad" + QString(196, u'b') + "...");
}
