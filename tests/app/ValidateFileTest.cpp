/*
 * Drives the validate command in a running editor and checks the rows of the XML Output tab, the
 * status bar, the margin marks and the way from a row back to the text. The command starts a run
 * on the active document; a pool worker does the work and posts its outcome, which becomes rows
 * once the event loop delivers it. So the tests look at the state right after the start, then wait
 * for the document to stop validating before they read rows. Rows count lines and columns from 1,
 * while the text view and buffer count from 0.
 */
#include "EditorFixture.h"
#include "ListClicks.h"
#include "TextPointPrinting.h"
#include "WaitUntil.h"

#include "xml/XmlResultRow.h"
#include "framework/OutputSink.h"
#include "output/OutputBar.h"
#include "resources/commands.h"
#include "textengine/TextView.h"

#include <QThreadPool>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

COutputBar* Output()
{
    return TheMainFrame()->OutputWindow();
}

int XmlRows()
{
    return Output()->RowCount(TabXmlOutput);
}

// The newest XML Output row once the document's validation has ended.
const OutputRow* Validated(COrvaneDoc* document)
{
    // A timeout is only an expectation here, because the fatal gtest assertions cannot be used in
    // a function that returns a value.
    const bool ended = WaitUntil([&] { return !document->IsValidating(); }, 20000);
    EXPECT_TRUE(ended);
    Settle();
    // ItemRow takes no tab, so the shown tab is checked first; with another tab in front the
    // result is null and the caller's assertion stops the test.
    return Output()->ShownTab() == TabXmlOutput ? Output()->ItemRow(0) : nullptr;
}

// Every worker ended and whatever it posted has arrived.
void DrainWorkers()
{
    // The order matters: waiting for the pool does not run this thread's event loop, so results
    // posted by the workers are delivered only by the Settle that follows.
    EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000));
    Settle();
}

QString Ready()
{
    return QStringLiteral("Ready");
}

} // namespace

class ValidateFileTest : public EditorFixture
{
protected:
    // The newest XML Output row after validating the active document.
    static const OutputRow* ValidateActive()
    {
        COrvaneDoc* document = Doc();
        EXPECT_NE(document, nullptr);
        // The expectation above does not leave the function, so this return keeps Validated from
        // being handed a null document.
        if (!document)
            return nullptr;
        EXPECT_TRUE(Run(ID_TOOLS_VALIDATE_FILE));
        return Validated(document);
    }
};

TEST_F(ValidateFileTest, F8ClearsTheXmlTabShowsWorkInTheStatusBarAndReportsAValidDocument)
{
    const QString path =
        Write(QStringLiteral("ok.xml"), "<?xml version=\"1.0\"?>\r\n<a>\r\n  <b/>\r\n</a>\r\n");
    Start({path});
    // A leftover row in the XML tab, so that the count of 0 after F8 shows the tab was cleared and
    // not merely empty from the start. Another tab is then brought to the front, so that F8 has to
    // switch back.
    auto stale = std::make_unique<OutputRow>();
    stale->tab = TabXmlOutput;
    stale->image = ImageError;
    stale->text = QStringLiteral("an earlier error");
    Output()->AddRow(std::move(stale));
    Output()->ShowTab(TabApplication, true);

    TheMainFrame()->Commands().UpdateAll();  // as the idle loop does
    QTest::keyClick(View(), Qt::Key_F8);
    // These three checks see the state between start and result: the outcome is delivered only
    // when Validated below lets events run.
    EXPECT_EQ(Output()->ShownTab(), int(TabXmlOutput));
    EXPECT_EQ(XmlRows(), 0);
    EXPECT_EQ(TheMainFrame()->StatusMessage(), QStringLiteral("Validating ok.xml as XML..."));

    const OutputRow* row = Validated(Doc());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(XmlRows(), 1);
    EXPECT_EQ(row->text, QStringLiteral("XML Validated."));  // the window trims its space
    EXPECT_EQ(row->image, int(ImageSuccess));
    // Line and column 0 stand for no position, since real positions count from 1; the double-click
    // below therefore has nowhere to go.
    EXPECT_EQ(row->line, 0);
    EXPECT_EQ(row->column, 0);
    EXPECT_EQ(row->lineText, QString());
    EXPECT_EQ(TheMainFrame()->StatusMessage(), Ready());

    // Nothing to go to.
    DoubleClickRow(*Output()->ReportList(), 0);
    EXPECT_EQ(Output()->ShownTab(), int(TabXmlOutput));
}

TEST_F(ValidateFileTest, F8ReportsTheBufferRowOfAnErrorWhateverTheLineEnds)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        int line;
        // The row as the output shows it: a CR or LF inside it appears as the visible symbol
        // U+240D or U+240A.
        const char* lineText;
        // Counted from 1. In the stray cases "<b>x" fills columns 1 to 4 and the stray character
        // column 5, so the faulty end tag starts at 6; a 1 only asks for some position.
        int minColumn;  // an error after a stray line end keeps the row's text before it
    } cases[] = {
        {"crlf", "<a>\r\n<b>x</b>\r\n<c></d>\r\n</a>\r\n", 3, "<c></d>", 1},
        {"lf", "<a>\n<b>x</b>\n<c></d>\n</a>\n", 3, "<c></d>", 1},
        {"cr only", "<a>\r<b>x</b>\r<c></d>\r</a>\r", 3, "<c></d>", 1},
        {"stray cr above", "<a>\n<b>x\ry</b>\n<c></d>\n</a>\n", 3, "<c></d>", 1},
        {"stray cr in the row", "<a>\n<b>x\r</c>\n</a>\n", 2, "<b>x\u240D</c>", 6},
        {"stray lf in a crlf row", "<a>\r\n<b>x\n</c>\r\n</a>\r\n", 2, "<b>x\u240A</c>", 6},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QString::fromUtf8(c.name).replace(u' ', u'_') + u".xml",
                                   c.bytes);
        ASSERT_NE(theApp.OpenDocumentFile(path), nullptr);
        Settle();
        const OutputRow* row = ValidateActive();
        ASSERT_NE(row, nullptr);
        // Documents of earlier cases stay open, yet there is one row: each run clears the rows of
        // the run before, whichever document they came from.
        EXPECT_EQ(XmlRows(), 1);
        EXPECT_EQ(row->image, int(ImageError));
        EXPECT_TRUE(row->text.contains(QStringLiteral("mismatch"))) << row->text.toStdString();
        EXPECT_EQ(row->line, c.line);
        EXPECT_GE(row->column, c.minColumn);
        EXPECT_EQ(row->lineText, QString::fromUtf8(c.lineText));
        EXPECT_EQ(row->path, path);
        EXPECT_EQ(row->document, Doc()->Serial());
    }
}

TEST_F(ValidateFileTest, AnUntitledDocumentValidatesItsUnsavedText)
{
    Start();
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Settle();
    ASSERT_NE(View(), nullptr);
    QTest::keyClicks(View(), "<a>");
    QTest::keyClick(View(), Qt::Key_Return);
    QTest::keyClicks(View(), "<b>");
    QTest::keyClick(View(), Qt::Key_Return);
    QTest::keyClicks(View(), "</a>");

    const OutputRow* row = ValidateActive();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->image, int(ImageError));
    // The three typed rows are "<a>", "<b>" and "</a>"; the parser notices the unclosed b only at
    // the end tag in the third.
    EXPECT_EQ(row->line, 3);
    EXPECT_EQ(row->lineText, QStringLiteral("</a>"));
    // There is no file to name, so the serial number is the row's only link to its document.
    EXPECT_EQ(row->path, QString());
    EXPECT_EQ(row->document, Doc()->Serial());
}

TEST_F(ValidateFileTest, AnErrorInAnExternalDtdIsOutsideTheFileAndOpensThatFile)
{
    // The fault is in the second declaration, where "oops" is not a content model. Both files go
    // into the same folder, so the relative name in the DOCTYPE finds the DTD.
    const QString dtd =
        Write(QStringLiteral("ext.dtd"), "<!ELEMENT a (b)*>\n<!ELEMENT b oops>\n");
    const QString path =
        Write(QStringLiteral("doc.xml"), "<!DOCTYPE a SYSTEM \"ext.dtd\">\n<a><b/></a>\n");
    Start({path});

    const OutputRow* row = ValidateActive();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->image, int(ImageError));
    EXPECT_EQ(row->lineText, QStringLiteral("(Outside Current File)"));
    EXPECT_EQ(row->line, 2);
    EXPECT_GT(row->column, 0);
    EXPECT_EQ(row->path, dtd);
    // Serial 0 means no open document is tied to the row, so going to it has to open the file by
    // its path.
    EXPECT_EQ(row->document, 0u);
    DoubleClickRow(*Output()->ReportList(), 0);
    Settle();
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetPathName(), dtd);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->CursorPos().y, 1);
}

TEST_F(ValidateFileTest, AnErrorRowPutsTheCaretOnTheErrorInTheValidatedDocument)
{
    const QString path = Write(QStringLiteral("seek.xml"), "<a>\n  <b>x</c>\n</a>\n");
    const QString other = Write(QStringLiteral("other.txt"), "other\n");
    Start({path});
    COrvaneDoc* validated = Doc();
    const OutputRow* row = ValidateActive();
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->line, 2);
    const int column = row->column;
    // The row "  <b>x</c>" has 10 characters, so 11 is just past its end. The lower bound matters
    // further down: a column above 4 is caret x 4 or more, which a row cut to 3 characters no
    // longer has.
    ASSERT_GT(column, 4);
    ASSERT_LE(column, 11);

    // Another document is made active, so the double-click has to bring the validated one back and
    // not just move a caret.
    theApp.OpenDocumentFile(other);
    Settle();
    ASSERT_NE(Doc(), validated);
    DoubleClickRow(*Output()->ReportList(), 0);
    Settle();
    ASSERT_EQ(Doc(), validated);
    ASSERT_NE(View(), nullptr);
    EXPECT_EQ(View()->CursorPos(), (TextPoint{column - 1, 1}));
    EXPECT_TRUE(View()->ViewWidget()->hasFocus());

    // The row outlives edits: the column stays within a shortened row, and
    // Enter goes there as a double-click does.
    View()->SetCursorPos({0, 1});
    QTest::keyClick(View(), Qt::Key_End);
    // Ten characters less seven leave two blanks and "<", so the caret is expected at x = 3, the
    // end of the shortened row.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(View(), Qt::Key_Backspace);
    Output()->ReportList()->setFocus();
    QTest::keyClick(Output()->ReportList(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(View()->CursorPos(), (TextPoint{3, 1}));

    // Once the document is closed its rows lead nowhere.
    prompter.ExpectMessage(Prompter::IdNo);
    // The backspaces left unsaved changes, so closing asks, and the queued No discards them.
    ASSERT_TRUE(Run(ID_FILE_CLOSE));
    Settle();
    // Taken after the close, so that a double-click which reopened the document would show as one
    // window more.
    const int windows = OpenWindows();
    DoubleClickRow(*Output()->ReportList(), 0);
    Settle();
    EXPECT_EQ(OpenWindows(), windows);
    EXPECT_EQ(Output()->ShownTab(), int(TabXmlOutput));
    EXPECT_EQ(Doc()->GetPathName(), other);
}

TEST_F(ValidateFileTest, F8AgainRestartsOnTheNewTextAndRowsKeepTheTextOfTheirRun)
{
    const QString path =
        Write(QStringLiteral("twice.xml"), "<a>\n<b>x</b>\n<c></d>\n</a>\n");
    Start({path});
    // The first run is left unfinished on purpose: the text is edited and the command given again
    // while it may still be working.
    ASSERT_TRUE(Run(ID_TOOLS_VALIDATE_FILE));
    QTest::keyClick(View(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(View(), "<!--1-->");
    QTest::keyClick(View(), Qt::Key_Return);
    ASSERT_TRUE(Run(ID_TOOLS_VALIDATE_FILE));
    // Typed after the second start: the row still tells of the text before.
    QTest::keyClicks(View(), "<!--2-->");
    QTest::keyClick(View(), Qt::Key_Return);

    const OutputRow* row = Validated(Doc());
    // The first run's worker may outlast the second. Only when both have ended and their posts are
    // delivered does the single, unchanged row show that the older result was dropped.
    DrainWorkers();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(XmlRows(), 1);
    EXPECT_EQ(Output()->ItemRow(0), row);
    EXPECT_EQ(row->line, 4);
    EXPECT_EQ(row->lineText, QStringLiteral("<c></d>"));
    EXPECT_EQ(TheMainFrame()->StatusMessage(), Ready());
}

TEST_F(ValidateFileTest, ClosingADocumentDuringItsValidationDropsTheResult)
{
    // Large enough that the worker should still be busy when the document is closed. The error at
    // the very end would give a row if the result were not dropped.
    QByteArray bytes = "<a>\n";
    for (int i = 0; i < 20000; ++i)
        bytes += "  <b n=\"" + QByteArray::number(i) + "\">some text</b>\n";
    bytes += "<c></d>\n</a>\n";
    const QString path = Write(QStringLiteral("big.xml"), bytes);
    Start({path});
    ASSERT_TRUE(Run(ID_TOOLS_VALIDATE_FILE));
    EXPECT_NE(TheMainFrame()->StatusMessage(), Ready());
    ASSERT_TRUE(Run(ID_FILE_CLOSE));
    // Checked before the workers are drained: closing itself has to put the message back, as the
    // dropped result never will.
    EXPECT_EQ(TheMainFrame()->StatusMessage(), Ready());

    DrainWorkers();
    EXPECT_EQ(XmlRows(), 0);
    EXPECT_EQ(OpenWindows(), 0);
}

// Every error is a row, the first on top, and its line is marked in the
// margin with the reason as its tooltip until that line is edited or the
// document is validated again.
TEST_F(ValidateFileTest, F8ListsEveryErrorAndMarksItsLines)
{
    // Line by line: 1 and 2 are the DOCTYPE, 3 is "<r>", 4 has an undeclared attribute, 5 is
    // valid, 6 refers to an ID that does not exist, and 7 is an undeclared element.
    const QString path = Write(
        QStringLiteral("three.xml"),
        "<!DOCTYPE r [<!ELEMENT r (e*)><!ELEMENT e EMPTY>\n"
        "<!ATTLIST e id ID #IMPLIED ref IDREF #IMPLIED>]>\n"
        "<r>\n  <e bad='1'/>\n  <e/>\n  <e ref='nowhere'/>\n  <x/>\n</r>\n");
    Start({path});
    ASSERT_NE(ValidateActive(), nullptr);
    // A lower bound, since one fault may give more than one error: x is both undeclared and not
    // allowed inside r.
    ASSERT_GE(XmlRows(), 3);
    std::vector<int> lines;
    for (int i = 0; i < XmlRows(); ++i) {
        const OutputRow* row = Output()->ItemRow(i);
        EXPECT_EQ(row->image, int(ImageError));
        EXPECT_EQ(row->document, Doc()->Serial());
        lines.push_back(row->line);
    }
    // The attribute on line 4 comes first, the reference on line 6 last:
    // it is known only at the end.
    EXPECT_EQ(lines.front(), 4);
    EXPECT_EQ(lines.back(), 6);
    EXPECT_NE(std::find(lines.begin(), lines.end(), 7), lines.end());
    EXPECT_TRUE(Output()->ItemRow(0)->text.contains(QStringLiteral("bad")));

    CDocTextBuffer& buffer = Doc()->TextBuffer();
    for (const int line : {4, 6, 7})
        EXPECT_TRUE(buffer.LineFlags(line - 1) & ErrorMarkFlag) << line;
    EXPECT_FALSE(buffer.LineFlags(4) & ErrorMarkFlag);
    EXPECT_NE(buffer.ErrorMarkText(5).find("nowhere"), std::string::npos);

    // Editing a marked line takes its mark away; the others stay.
    View()->SetCursorPos({0, 3});
    QTest::keyClick(View(), Qt::Key_End);
    QTest::keyClick(View(), Qt::Key_Space);
    EXPECT_FALSE(buffer.LineFlags(3) & ErrorMarkFlag);
    EXPECT_TRUE(buffer.ErrorMarkText(3).empty());
    EXPECT_TRUE(buffer.LineFlags(5) & ErrorMarkFlag);

    // A new line above moves the marks with their lines.
    View()->SetCursorPos({0, 0});
    QTest::keyClick(View(), Qt::Key_Return);
    EXPECT_TRUE(buffer.LineFlags(6) & ErrorMarkFlag);
    EXPECT_NE(buffer.ErrorMarkText(6).find("nowhere"), std::string::npos);

    // The next validation starts from no marks.
    ASSERT_TRUE(Run(ID_TOOLS_VALIDATE_FILE));
    // Read before the new result can arrive, as that would mark the same line again.
    EXPECT_FALSE(buffer.LineFlags(6) & ErrorMarkFlag);
    Validated(Doc());
}

// Past the most listed, one row says how many more there were.
TEST_F(ValidateFileTest, ErrorsPastTheMostListedAreCounted)
{
    // ANY allows every declared element as a child, so each undeclared "<xN/>" is one error and
    // the total is exactly the limit plus 5.
    QByteArray text = "<!DOCTYPE r [<!ELEMENT r ANY>]>\n<r>\n";
    for (int i = 0; i < kMaxListedXmlErrors + 5; ++i)
        text += "<x" + QByteArray::number(i) + "/>\n";
    const QString path = Write(QStringLiteral("many.xml"), text + "</r>\n");
    Start({path});
    ASSERT_NE(ValidateActive(), nullptr);
    ASSERT_EQ(XmlRows(), kMaxListedXmlErrors + 1);
    EXPECT_EQ(Output()->ItemRow(0)->line, 3);
    EXPECT_EQ(Output()->ItemRow(XmlRows() - 1)->text,
              QStringLiteral("5 more error(s) were not listed."));
}
