#include "syntax/Colouring.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextView.h"
#include "ShownView.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Records which lines were coloured, and with or without blocks, and the
// regions the viewport was asked to paint.
class RecordingView : public CTextView
{
public:
    LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count) override
    {
        (blocks ? drawnLines : parsedLines).insert(line);
        return ColourHtml(*this, start, line, blocks, count);
    }
    std::set<int> parsedLines;
    std::set<int> drawnLines;
};

class PaintRecorder : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion region;
};

struct ViewFixture : ShownView<RecordingView>
{
    explicit ViewFixture(const std::vector<std::string>& lines, QSize size = {640, 400})
        : ShownView(lines, size)
    {
    }

    QImage Render()
    {
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        view.DrawRows(painter, image.rect());
        return image;
    }

    // The middle pixel of a cell, in viewport coordinates.
    QPoint CellCentre(int column, int row)
    {
        return {CTextView::kMarginWidth + column * view.GetCharWidth() + view.GetCharWidth() / 2,
                row * view.GetLineHeight() + view.GetLineHeight() / 2};
    }

};

std::vector<std::string> NumberedLines(int count)
{
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("<line n=\"" + std::to_string(i) + "\">text</line>");
    return lines;
}

} // namespace

TEST(TextView, TabsExpandToTheNextMultipleOfFour)
{
    ViewFixture f({"\tab\tc"});
    EXPECT_EQ(f.view.ExpandedLineLength(0), 9);
    EXPECT_EQ(f.view.TextToClient({4, 0}).x(), CTextView::kMarginWidth + 8 * f.view.GetCharWidth());
    // A click inside the first tab's span lands on the tab itself.
    EXPECT_EQ(f.view.ClientToText(f.CellCentre(2, 0)), (TextPoint{0, 0}));
    EXPECT_EQ(f.view.ClientToText(f.CellCentre(7, 0)), (TextPoint{3, 0}));
}

TEST(TextView, RepaintingAnUnchangedHugeLineDoesNotColourItAgain)
{
    struct CountingView : CTextView
    {
        LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count) override
        {
            if (blocks && line == 1)
                ++colourings;
            return ColourHtml(*this, start, line, blocks, count);
        }
        int colourings = 0;
    };
    std::string huge;
    for (int i = 0; i < 200000; ++i)
        huge += "<a b=\"c\">";
    ShownView<CountingView> f({"first", huge, "last"});
    f.view.setFocus();
    const TextPoint end{int(huge.size()), 1};
    f.view.SetCursorPos(end);
    f.view.EnsureVisible(end);
    QCoreApplication::processEvents();
    ASSERT_GT(f.view.FirstColumn(), 1000000);
    f.view.colourings = 0;
    // What the caret's blinking asks for.
    for (int i = 0; i < 5; ++i)
        f.view.viewport()->repaint(f.view.CaretRect());
    EXPECT_LE(f.view.colourings, 1);

    // An edit elsewhere colours it afresh.
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(f.buffer.InsertRaw(nullptr, 1, 0, "x", endLine, endChar));
    f.view.colourings = 0;
    f.view.viewport()->repaint(f.view.CaretRect());
    EXPECT_EQ(f.view.colourings, 1);
}

TEST(TextView, AHugeLineIsColouredOnlyAsFarAsShownAndLooksAsIfColouredWhole)
{
    // Drawing colours the start of a huge line only; the reference colours
    // every line whole. The two must paint the same pixels wherever they are
    // scrolled, the line below included, which starts inside the comment the
    // huge line opens.
    struct PartialView : CTextView
    {
        LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count) override
        {
            if (blocks && line == 0)
                widest = std::max(widest, LineLength(line));
            return ColourHtml(*this, start, line, blocks, count);
        }
        int widest = 0;
    };
    struct WholeView : CTextView
    {
        LineCookie ColourLine(LineCookie start, int line, TextBlock* blocks, int& count) override
        {
            return ColourHtml(*this, start, line, blocks, count);
        }
        // The blocks a whole colouring gives the first bytes.
        LineCookie ColourLineStart(LineCookie start, int line, int bytes, TextBlock* blocks,
                                   int& count) override
        {
            std::vector<TextBlock> all(size_t(LineLength(line)) * 3 + 16);
            int n = 0;
            const LineCookie end = ColourLine(start, line, all.data(), n);
            count = 0;
            for (int i = 0; i < n && all[size_t(i)].charPos < bytes; ++i)
                blocks[count++] = all[size_t(i)];
            return end;
        }
    };
    std::string huge;
    for (int i = 0; huge.size() < 300000; ++i)
        huge += "<a b=\"c" + std::to_string(i) + "\">text &amp; more</a><!-- note -->\t";
    huge += "<p class='x'>tail<!-- open comment";
    const std::vector<std::string> lines = {huge, "still comment --> <b>after</b>"};
    ShownView<PartialView> partial(lines, {640, 200});
    ShownView<WholeView> whole(lines, {640, 200});
    const auto render = [](CTextView& view) {
        QImage image(view.viewport()->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        view.DrawRows(painter, image.rect());
        return image;
    };
    // The reference keeps nothing from one drawing to the next.
    const auto reference = [&] {
        whole.view.RecolourAll();
        return render(whole.view);
    };
    EXPECT_TRUE(render(partial.view) == reference());
    EXPECT_GT(partial.view.widest, 0);
    EXPECT_LT(partial.view.widest, 100000) << "the whole line was coloured";

    const int width = partial.view.ExpandedLineLength(0);
    // Rightwards in uneven steps, so shown rows start in runs of every kind.
    std::vector<int> columns;
    for (int column = 1000; column < width - 40; column += 7919)
        columns.push_back(column);
    columns.push_back(width - 40);
    for (int column : columns) {
        partial.view.ScrollToChar(column);
        whole.view.ScrollToChar(column);
        EXPECT_TRUE(render(partial.view) == reference()) << "at column " << column;
        // Drawn again from where the first shown cell was found.
        EXPECT_TRUE(render(partial.view) == reference()) << "again at " << column;
    }
    // Typing in view near the end, which keeps where the shown cells start,
    // then scrolling back to the left.
    const int at = int(huge.size()) - 30;
    for (const char* typed : {"<i>", "x\t", "-->"}) {
        for (CTextBuffer* buffer : {&partial.buffer, &whole.buffer}) {
            int endLine = 0, endChar = 0;
            ASSERT_TRUE(buffer->InsertEdit(nullptr, 0, at, typed, endLine, endChar,
                                           ActionTyping));
        }
        EXPECT_TRUE(render(partial.view) == reference()) << "after typing " << typed;
    }
    // Leftwards, which starts from the marks the walks left.
    for (auto column = columns.rbegin(); column != columns.rend(); ++column) {
        partial.view.ScrollToChar(*column - 3);
        whole.view.ScrollToChar(*column - 3);
        EXPECT_TRUE(render(partial.view) == reference()) << "back at column " << *column - 3;
    }
}

TEST(TextView, TheWidthOfAHugeLineFollowsAnEditAtOnceAndExactlyOnceIdle)
{
    // A tab right after the edit widens by more than the typed byte: the
    // quick estimate is one cell short until the window is idle.
    const std::string huge = "abc\t" + std::string(100000, 'x');
    ShownView<CTextView> f({huge}, {640, 200});
    const int before = f.view.GetMaxLineLength();
    EXPECT_EQ(before, 100004);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(f.buffer.InsertEdit(nullptr, 0, 0, "z", endLine, endChar, ActionTyping));
    EXPECT_EQ(f.view.GetMaxLineLength(), before + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.view.GetMaxLineLength(), before + 4);
    EXPECT_EQ(f.view.ExpandedLineLength(0), before + 4);
    EXPECT_EQ(f.view.horizontalScrollBar()->maximum(),
              before + 4 - f.view.GetScreenChars() + 1);
}

TEST(TextView, ControlBytesInALineAreSeenNotTakenForSpaces)
{
    // Loaded as LF lines, so the lone CR stays a byte of the line.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("controls.txt"));
    const std::string line = std::string("a\0b\rc d\x1b" "e\x7f" "f", 11);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(line.data(), qint64(line.size()));
    file.write("\nx\ry\n");
    file.close();
    ViewFixture f({});
    f.buffer.Clear();
    ASSERT_TRUE(f.buffer.LoadFile(path, LineEndLf, false));
    ASSERT_EQ(std::string(f.view.Line(0)), line);
    const QImage image = f.Render();
    const auto inked = [&](int byte) {
        const QRgb background = image.pixel(image.width() - 2, 1);
        const int left = f.view.TextToClient({byte, 0}).x();
        const int right = f.view.TextToClient({byte + 1, 0}).x();
        for (int y = 0; y < f.view.GetLineHeight(); ++y)
            for (int x = left; x < right; ++x)
                if (image.pixel(x, y) != background)
                    return true;
        return false;
    };
    // NUL, CR, ESC and DEL show a mark two cells wide; the space stays empty.
    for (int byte : {1, 3, 7, 9}) {
        EXPECT_TRUE(inked(byte)) << "byte " << byte;
        EXPECT_EQ(f.view.ExpandedColumn({byte + 1, 0}) - f.view.ExpandedColumn({byte, 0}), 2);
    }
    EXPECT_FALSE(inked(5));
}

TEST(TextView, Utf8CharactersTakeOneCellAndWideOnesTwo)
{
    // a, e-acute (2 bytes), a CJK character (3 bytes, two cells), b, and a
    // stray byte.
    ViewFixture f({"a\xC3\xA9\xE4\xB8\xAD" "b\xFF" "c"});
    EXPECT_EQ(f.view.ExpandedLineLength(0), 7);
    const struct
    {
        int column;
        int byte;
        bool starts;  // the character starts at this column
    } cells[] = {{0, 0, true},  {1, 1, true},  {2, 3, true}, {3, 3, false},
                 {4, 6, true},  {5, 7, true},  {6, 8, true}, {7, 9, true}, {9, 9, false}};
    for (const auto& c : cells) {
        EXPECT_EQ(f.view.ClientToText(f.CellCentre(c.column, 0)).x, c.byte) << c.column;
        if (c.starts) {
            EXPECT_EQ(f.view.ExpandedColumn({c.byte, 0}), c.column) << c.byte;
        }
    }
}

TEST(TextView, SelectedLineBreaksShowAsOneSelectedCell)
{
    ViewFixture f({"zero", "one", "two", "three", "four", "five", "six"});
    f.view.SetSelection({2, 3}, {0, 5});
    const QImage image = f.Render();
    const QColor selected = f.view.ColourOf(ColourSelBackground);
    const QColor empty = f.view.ColourOf(ColourEmptyArea);
    auto at = [&](int column, int row) { return QColor(image.pixel(f.CellCentre(column, row))); };
    EXPECT_EQ(at(5, 3), selected);  // after "three"
    EXPECT_EQ(at(6, 3), empty);
    EXPECT_EQ(at(4, 4), selected);  // after "four"
    EXPECT_EQ(at(5, 4), empty);
    EXPECT_EQ(at(4, 5), empty);     // "five" is not selected, nor its break
    EXPECT_EQ(at(3, 2), empty);     // nor the break of "two"
}

TEST(TextView, ScrollBarsFollowTheText)
{
    ViewFixture one({"only line"});
    EXPECT_FALSE(one.view.verticalScrollBar()->isEnabled());

    ViewFixture many(NumberedLines(200));
    QScrollBar* bar = many.view.verticalScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // One full row stays empty under the last line.
    EXPECT_EQ(many.view.TopLine(), 200 - many.view.GetScreenLines() + 1);
    bar->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(many.view.TopLine(), 0);

    many.view.EnsureVisible({0, 150});
    EXPECT_EQ(many.view.TopLine(), 150 - many.view.GetScreenLines() + 1);
    many.view.EnsureVisible({0, 20});
    EXPECT_EQ(many.view.TopLine(), 20);
}

TEST(TextView, AnEditRepaintsAndReparsesOnlyFromItsLineDown)
{
    ViewFixture f(NumberedLines(40));
    QApplication::processEvents();
    PaintRecorder recorder;
    f.view.viewport()->installEventFilter(&recorder);
    f.view.parsedLines.clear();
    f.view.drawnLines.clear();

    int endLine = 0, endChar = 0;
    ASSERT_TRUE(f.buffer.InsertEdit(nullptr, 10, 0, "<!--", endLine, endChar, ActionTyping));
    QApplication::processEvents();

    ASSERT_FALSE(recorder.region.isEmpty());
    EXPECT_GE(recorder.region.boundingRect().top(), 10 * f.view.GetLineHeight());
    EXPECT_FALSE(f.view.drawnLines.empty());
    EXPECT_GE(*f.view.drawnLines.begin(), 10);
    for (int line : f.view.parsedLines)
        EXPECT_GE(line, 10);
}

TEST(TextView, EditsMoveTheCaretAndSelectionAlong)
{
    ViewFixture f({"hello world", "second"});
    f.view.SetCursorPos({6, 0});
    f.view.SetSelection({6, 0}, {3, 1});
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(f.buffer.InsertEdit(nullptr, 0, 0, "new\rline ", endLine, endChar, ActionPaste));
    EXPECT_EQ(f.view.CursorPos(), (TextPoint{11, 1}));
    TextPoint start, end;
    f.view.GetSelection(start, end);
    EXPECT_EQ(start, (TextPoint{11, 1}));
    EXPECT_EQ(end, (TextPoint{3, 2}));

    // A reload starts the view over.
    f.view.EnsureVisible({0, 2});
    f.buffer.Clear();
    f.buffer.CreateEmpty(LineEndLf);
    EXPECT_EQ(f.view.CursorPos(), (TextPoint{0, 0}));
    EXPECT_EQ(f.view.TopLine(), 0);
}

TEST(TextView, SplitterSiblingsFollowScrolling)
{
    ViewFixture left(NumberedLines(300));
    RecordingView right;
    right.resize(640, 400);
    right.AttachToBuffer(&left.buffer);
    left.view.SetSiblings({&right}, {});
    left.view.ScrollToLine(120);
    EXPECT_EQ(right.TopLine(), 120);
    EXPECT_EQ(right.FirstColumn(), 0);
}
