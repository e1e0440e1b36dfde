// Mouse selection in the text view: clicks, the margin, words, automatic
// scrolling, the pointer shape and starting a drag, with real mouse events.

#include "textengine/TextBuffer.h"
#include "textengine/TextView.h"
#include "CaretChecks.h"
#include "ShownView.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class DragView : public CTextView
{
public:
    int DropEffects() const override { return Qt::CopyAction | Qt::MoveAction; }
    void OnDragFinished(Qt::DropAction action) override { finished.push_back(action); }
    std::vector<Qt::DropAction> finished;
};

struct MouseFixture : ShownView<DragView>
{
    using ShownView::ShownView;

    QWidget* Area() { return view.viewport(); }

    // A point inside a text cell; fraction 0.25 is its left half, 0.75 its right.
    QPoint Cell(int column, int row, double fraction = 0.5)
    {
        const int width = view.GetCharWidth();
        return {CTextView::kMarginWidth + column * width + int(fraction * width),
                row * view.GetLineHeight() + view.GetLineHeight() / 2};
    }
    QPoint Margin(int row) { return {6, row * view.GetLineHeight() + view.GetLineHeight() / 2}; }

    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(Area(), button, modifiers, at);
    }
    void Press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(Area(), Qt::LeftButton, modifiers, at);
    }
    // With the button held (QTest remembers it from the press).
    void MoveTo(QPoint at) { QTest::mouseMove(Area(), at); }
    void Release(QPoint at) { QTest::mouseRelease(Area(), Qt::LeftButton, Qt::NoModifier, at); }
    // What the window system sends for a double click.
    void DoubleClick(QPoint at)
    {
        Click(at);
        QTest::mouseDClick(Area(), Qt::LeftButton, Qt::NoModifier, at);
        Release(at);
    }
    // A move with no button held.
    void Hover(QPoint at)
    {
        QMouseEvent event(QEvent::MouseMove, at, Area()->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Area(), &event);
    }

    void Select(TextPoint start, TextPoint end)
    {
        view.SetAnchor(start);
        view.SetCursorPos(end);
        view.SetSelection(start, end);
    }

};

} // namespace

TEST(TextViewMouse, ClickLandsOnTheNearestCharacterBoundary)
{
    // "a", "é" (2 bytes), "中" (3 bytes, two cells), "b".
    MouseFixture f({"a\xC3\xA9\xE4\xB8\xAD" "b", "xyz"});
    struct Case
    {
        int column;
        double fraction;
        int expected;
    };
    for (const Case c : {Case{0, 0.25, 0}, Case{0, 0.75, 1}, Case{1, 0.25, 1}, Case{1, 0.75, 3},
                         Case{2, 0.25, 3}, Case{2, 0.75, 3}, Case{3, 0.25, 6},
                         Case{3, 0.75, 6}, Case{4, 0.75, 7}, Case{12, 0.5, 7}}) {
        SCOPED_TRACE(testing::Message() << "column " << c.column << " at " << c.fraction);
        f.Click(f.Cell(c.column, 0, c.fraction));
        ExpectCursor(f.view, {c.expected, 0});
        EXPECT_FALSE(f.view.IsSelection());
        EXPECT_EQ(f.view.Anchor(), f.view.CursorPos());
    }

    f.Click(f.Cell(2, 1, 0.75), Qt::ShiftModifier);
    ExpectSelection(f.view, {7, 0}, {3, 1});
    ExpectCursor(f.view, {3, 1});
}

TEST(TextViewMouse, MarginClicksSelectWholeLines)
{
    MouseFixture f({"one", "two", "three", "four", "five"});
    f.Click(f.Margin(1));
    ExpectSelection(f.view, {0, 1}, {0, 2});
    ExpectCursor(f.view, {0, 1});

    // The last line has no line break to take along.
    f.Click(f.Margin(4));
    ExpectSelection(f.view, {0, 4}, {4, 4});

    f.Click(f.Margin(1));
    f.Click(f.Margin(3), Qt::ShiftModifier);
    ExpectSelection(f.view, {0, 1}, {0, 4});
    ExpectCursor(f.view, {0, 3});
    f.Click(f.Margin(0), Qt::ShiftModifier);
    ExpectSelection(f.view, {0, 0}, {0, 2});

    f.Click(f.Margin(2), Qt::ControlModifier);
    ExpectSelection(f.view, {0, 0}, {4, 4});
}

TEST(TextViewMouse, MarginDragSelectsLinesUntilItEntersTheText)
{
    MouseFixture f({"one", "two", "three", "four", "five"});
    f.Press(f.Margin(1));
    f.MoveTo(f.Margin(3));
    ExpectSelection(f.view, {0, 1}, {0, 4});
    f.MoveTo(f.Margin(0));
    ExpectSelection(f.view, {0, 0}, {0, 2});
    f.MoveTo(f.Cell(2, 3));
    ExpectSelection(f.view, {0, 1}, {3, 3});
    f.Release(f.Cell(2, 3));
    ExpectCursor(f.view, {3, 3});
}

TEST(TextViewMouse, DraggingSelectsCharactersOrWords)
{
    MouseFixture f({"alpha beta gamma", "delta epsilon"});
    f.Press(f.Cell(1, 0, 0.25));
    f.MoveTo(f.Cell(3, 1, 0.25));
    ExpectSelection(f.view, {1, 0}, {3, 1});
    ExpectCursor(f.view, {3, 1});
    f.Release(f.Cell(3, 1, 0.25));

    // Ctrl: both ends snap outwards to whole words.
    f.Click(f.Cell(8, 1));
    f.Press(f.Cell(7, 0), Qt::ControlModifier);
    ExpectSelection(f.view, {6, 0}, {10, 0});
    f.MoveTo(f.Cell(13, 0));
    ExpectSelection(f.view, {6, 0}, {16, 0});
    f.MoveTo(f.Cell(2, 0));
    ExpectSelection(f.view, {0, 0}, {10, 0});
    ExpectCursor(f.view, {0, 0});
    f.Release(f.Cell(2, 0));
}

TEST(TextViewMouse, DoubleClickSelectsAWordButNotPunctuation)
{
    MouseFixture f({"foo.bar baz"});
    f.DoubleClick(f.Cell(5, 0));
    ExpectSelection(f.view, {4, 0}, {7, 0});
    ExpectCursor(f.view, {7, 0});

    // On the "." next to "foo": nothing selected, the caret stays.
    f.DoubleClick(f.Cell(3, 0, 0.25));
    EXPECT_FALSE(f.view.IsSelection());
    ExpectCursor(f.view, {3, 0});
    f.DoubleClick(f.Cell(3, 0, 0.75));
    EXPECT_FALSE(f.view.IsSelection());
    ExpectCursor(f.view, {4, 0});

    // Dragging after a double click goes on by words.
    f.Click(f.Cell(5, 0));
    QTest::mouseDClick(f.Area(), Qt::LeftButton, Qt::NoModifier, f.Cell(5, 0));
    f.MoveTo(f.Cell(9, 0));
    ExpectSelection(f.view, {4, 0}, {11, 0});
    f.MoveTo(f.Cell(1, 0));
    ExpectSelection(f.view, {0, 0}, {7, 0});
    f.Release(f.Cell(1, 0));
}

TEST(TextViewMouse, ClicksOnTheSelection)
{
    MouseFixture f({"hello world", "second"});
    // A click that never moves drops the selection at the click.
    f.Select({0, 0}, {5, 0});
    f.Click(f.Cell(2, 0, 0.25));
    EXPECT_FALSE(f.view.IsSelection());
    ExpectCursor(f.view, {2, 0});

    // The right button keeps a selection it lands on and moves the caret
    // anywhere else.
    f.Select({0, 0}, {5, 0});
    f.Click(f.Cell(2, 0), Qt::NoModifier, Qt::RightButton);
    ExpectSelection(f.view, {0, 0}, {5, 0});
    f.Click(f.Cell(3, 1, 0.25), Qt::NoModifier, Qt::RightButton);
    EXPECT_FALSE(f.view.IsSelection());
    ExpectCursor(f.view, {3, 1});
    EXPECT_EQ(f.view.Anchor(), (TextPoint{3, 1}));
}

TEST(TextViewMouse, PointerShapeFollowsTheArea)
{
    MouseFixture f({"hello world", "second"});
    auto shape = [&](QPoint at) {
        f.Hover(at);
        return f.Area()->cursor().shape();
    };
    EXPECT_EQ(shape(f.Margin(0)), Qt::BitmapCursor);
    EXPECT_EQ(shape(f.Cell(3, 0)), Qt::IBeamCursor);

    // Line 0 from column 6 on, with its line break.
    f.Select({6, 0}, {2, 1});
    EXPECT_EQ(shape(f.Cell(7, 0)), Qt::ArrowCursor);
    EXPECT_EQ(shape(f.Cell(11, 0)), Qt::ArrowCursor);
    EXPECT_EQ(shape(f.Cell(14, 0)), Qt::IBeamCursor);
    EXPECT_EQ(shape(f.Cell(4, 0)), Qt::IBeamCursor);
    EXPECT_EQ(shape(f.Cell(1, 1)), Qt::ArrowCursor);
    EXPECT_EQ(shape(f.Cell(3, 1)), Qt::IBeamCursor);
    EXPECT_EQ(shape(f.Margin(1)), Qt::BitmapCursor);
}

TEST(TextViewMouse, HoldingTheButtonOutsideScrolls)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 300; ++i)
        lines.push_back("line " + std::to_string(i));
    MouseFixture f(lines);
    const int height = f.Area()->height();
    const int lineHeight = f.view.GetLineHeight();

    f.Press(f.Cell(0, 2, 0.25));
    f.MoveTo({100, height + 2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.view.TopLine() >= 1; }, 3000));
    // The selection follows to the bottom edge of the window.
    f.MoveTo({100, height / 2});
    EXPECT_EQ(f.view.Anchor(), (TextPoint{0, 2}));
    EXPECT_EQ(f.view.CursorPos().y, f.view.TopLine() + height / 2 / lineHeight);

    // Far below, three lines a step.
    const int top = f.view.TopLine();
    f.MoveTo({100, height + 3 * lineHeight});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.view.TopLine() != top; }, 3000));
    EXPECT_EQ((f.view.TopLine() - top) % 3, 0);

    const int bottom = f.view.TopLine();
    f.MoveTo({100, -2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.view.TopLine() < bottom; }, 3000));
    f.Release({100, -2});
    EXPECT_EQ(f.view.CursorPos().y, f.view.TopLine());

    // Released: moving no longer selects.
    const TextPoint cursor = f.view.CursorPos();
    f.Hover({100, height + 2});
    EXPECT_EQ(f.view.CursorPos(), cursor);
}

TEST(TextViewMouse, DragCarriesTheSelectionAsPlainText)
{
    MouseFixture f({"hello world"});
    const int records = f.buffer.UndoRecordCount();
    f.Select({0, 0}, {5, 0});
    // Where the platform runs the drag in a loop of its own, end it.
    QTimer::singleShot(0, &f.view, [&] { QTest::keyClick(&f.view, Qt::Key_Escape); });
    f.Press(f.Cell(2, 0));
    f.MoveTo(f.Cell(8, 0));

    const QDrag* drag = f.view.findChild<QDrag*>();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->mimeData()->text(), QStringLiteral("hello"));
    EXPECT_EQ(drag->supportedActions(), Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(drag->defaultAction(), Qt::MoveAction);
    // Nobody took it.
    EXPECT_TRUE(f.view.finished.empty());
    f.Release(f.Cell(8, 0));
    ExpectSelection(f.view, {0, 0}, {5, 0});
    EXPECT_EQ(f.buffer.UndoRecordCount(), records);
}
