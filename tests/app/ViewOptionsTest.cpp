// View > Line Numbers and View > Highlight Current Line on a real source
// view, and the status bar counting characters rather than bytes.

#include "EditorFixture.h"

#include "resources/commands.h"

#include <QImage>
#include <QLabel>

namespace {

// The image is in device pixels: at a scale of 2 it is twice as wide and high as the viewport.
// Callers multiply widget coordinates by its devicePixelRatio before they read pixels.
QImage Grab(CSourceView* view)
{
    return view->viewport()->grab().toImage();
}

// Whether any pixel of the rectangle differs from its top left one.
bool HasInk(const QImage& image, const QRect& rect)
{
    // The top left pixel serves as the background, so the rectangle has to start inside the image
    // and should start clear of any glyph.
    const QRgb first = image.pixel(rect.topLeft());
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

} // namespace

TEST_F(EditorFixture, LineNumbersAreOffOnANewProfileAndComeWithTheirMenuSwitch)
{
    Start({Write(QStringLiteral("n.xml"), "<a>\r\n<b/>\r\n</a>")});
    CSourceView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->TextLeft(), CTextView::kMarginWidth);
    QAction* action = TheMainFrame()->Commands().Action(ID_VIEW_LINE_NUMBERS);
    // The check mark is brought up to date by this call, which is why it comes before both looks
    // at isChecked in this test.
    TheMainFrame()->Commands().UpdateAction(action);
    EXPECT_FALSE(action->isChecked());

    ASSERT_TRUE(Run(ID_VIEW_LINE_NUMBERS));
    Settle();
    EXPECT_TRUE(view->ShowsLineNumbers());
    const int gutter = view->MarginLeft();
    // Three lines need only one digit, but the gutter is at least three characters wide.
    EXPECT_GE(gutter, 3 * view->GetCharWidth());
    EXPECT_EQ(view->TextToClient({0, 0}).x(), gutter + CTextView::kMarginWidth);
    const QImage image = Grab(view);
    const qreal ratio = image.devicePixelRatio();
    // A number in the gutter of each of the three lines, none below them.
    for (int row = 0; row < 4; ++row) {
        // The gutter cell of one row in device pixels. It is a pixel short in width and height, so
        // rounding cannot let it touch the text margin or the row below.
        const QRect cell(0, int(row * view->GetLineHeight() * ratio), int(gutter * ratio) - 1,
                         int(view->GetLineHeight() * ratio) - 1);
        // Row 3 is past the last line and has to be blank, which also shows that HasInk does not
        // answer yes for everything.
        EXPECT_EQ(HasInk(image, cell), row < 3) << "row " << row;
    }
    // Clicks in the gutter select lines, as in the margin.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(2, view->GetLineHeight() + 2));
    TextPoint start, end;
    view->GetSelection(start, end);
    // The click lands 2 pixels into the second row. The selection runs to the start of the third,
    // so it takes in the line end.
    EXPECT_EQ(start, (TextPoint{0, 1}));
    EXPECT_EQ(end, (TextPoint{0, 2}));

    TheMainFrame()->Commands().UpdateAction(action);
    EXPECT_TRUE(action->isChecked());
    theApp.SaveSettings();
    // The default of 0 makes a setting that was never written fail here.
    EXPECT_EQ(theApp.Store().GetProfileInt(QStringLiteral("Editor"),
                                           QStringLiteral("showLineNumbers"), 0),
              1);
    ASSERT_TRUE(Run(ID_VIEW_LINE_NUMBERS));
    EXPECT_EQ(view->TextLeft(), CTextView::kMarginWidth);
}

TEST_F(EditorFixture, TheCurrentLineHighlightFollowsTheCaret)
{
    Start({Write(QStringLiteral("h.xml"), "one\r\ntwo\r\nthree")});
    CSourceView* view = View();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    Settle();
    // Reads one pixel 4 units from the right edge, halfway down the row. The words are too short
    // to reach it, so it has the row's background colour; each call grabs the view again.
    const auto rowColour = [view](int row) {
        const QImage image = Grab(view);
        const qreal ratio = image.devicePixelRatio();
        return image.pixel(int((view->viewport()->width() - 4) * ratio),
                           int((row + 0.5) * view->GetLineHeight() * ratio));
    };
    // The colour to compare with, taken while the highlight is still off.
    const QRgb plain = rowColour(0);
    EXPECT_EQ(rowColour(1), plain);

    ASSERT_TRUE(Run(ID_VIEW_HIGHLIGHT_LINE));
    Settle();
    EXPECT_NE(rowColour(0), plain);
    EXPECT_EQ(rowColour(1), plain);
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(rowColour(0), plain);
    EXPECT_NE(rowColour(1), plain);
}

TEST_F(EditorFixture, StatusBarCountsCharactersNotBytes)
{
    // a, e-acute (2 bytes), a wide CJK character (3 bytes), b.
    Start({Write(QStringLiteral("u.xml"), "a\xC3\xA9\xE4\xB8\xAD" "b")});
    CSourceView* view = View();
    ASSERT_NE(view, nullptr);
    view->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Right);
    // The caret's x counts bytes: 1 + 2 + 3 = 6 after three characters. The status pane counts
    // characters from 1, so the same place is Char 4.
    EXPECT_EQ(view->CursorPos(), (TextPoint{6, 0}));
    TheMainFrame()->UpdateStatusPanes();
    const QLabel* pane = TheMainFrame()->StatusPane(ID_INDICATOR_POSITION);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->text().trimmed(), QStringLiteral("Line: 1, Char: 4"));
}
