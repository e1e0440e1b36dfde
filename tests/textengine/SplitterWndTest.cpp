// The pane grid of the source views: splitting and joining, through the
// calls and through the split boxes and dividers with real mouse events,
// scrolling siblings and the active pane.

#include "textengine/SplitterWnd.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextView.h"
#include "Settle.h"

#include <QApplication>
#include <QFont>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSplitterHandle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kMin = CSplitterWnd::kMinPaneSize;

// Layout and focus may arrive a little later: waits (bounded) for the value,
// then checks it.
#define WAIT_EQ(actual, expected) \
    (void)QTest::qWaitFor([&] { return (actual) == (expected); }, 3000)
// Both arguments are evaluated again on every poll and once more in the check, so they must have
// no side effects. The result of the wait is thrown away: after a timeout it is EXPECT_EQ that
// fails and prints the two values.
#define EXPECT_EQ_SOON(actual, expected) \
    do {                                 \
        WAIT_EQ(actual, expected);       \
        EXPECT_EQ(actual, expected);     \
    } while (false)
// Returns from the calling function on failure, so it fits only functions that return void. Use it
// where the lines after it depend on the value.
#define ASSERT_EQ_SOON(actual, expected) \
    do {                                 \
        WAIT_EQ(actual, expected);       \
        ASSERT_EQ(actual, expected);     \
    } while (false)

// 200 numbered lines, long enough to scroll sideways in any pane.
struct Grid
{
    // failAfter is the number of panes the factory makes before it returns nullptr. The default -1
    // only counts further down, away from the 0 that stops the factory.
    explicit Grid(int failAfter = -1) : panesLeft(failAfter)
    {
        buffer.CreateEmpty(LineEndCrLf);
        std::string text;
        for (int i = 0; i < 200; ++i) {
            char number[16];
            std::snprintf(number, sizeof number, "line %03d ", i);
            // The line end goes in front of every line but the first, so the text ends without a
            // break and makes 200 lines, not 201. Each is 9 + 150 = 159 characters long.
            text += (i ? "\r\n" : "") + std::string(number) + std::string(150, 'x');
        }
        int endLine = 0, endChar = 0;
        buffer.InsertRaw(nullptr, 0, 0, text, endLine, endChar);

        splitter = std::make_unique<CSplitterWnd>([this](QWidget* parent) -> CTextView* {
            // Tested before counting down: Grid(0) refuses the very first pane, while Grid(3)
            // makes three and refuses from the fourth on.
            if (panesLeft == 0)
                return nullptr;
            --panesLeft;
            auto* view = new CTextView(parent);
            view->SetFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
            view->AttachToBuffer(&buffer);
            return view;
        });
        QObject::connect(splitter.get(), &CSplitterWnd::PaneCreated,
                         [this](CTextView* pane) { created.push_back(pane); });
        // The buffer is checked inside the handler because the pane may be gone once the signal
        // returns. The tests only compare the logged pointers later and do not follow them.
        QObject::connect(splitter.get(), &CSplitterWnd::PaneDestroying, [this](CTextView* pane) {
            // Still whole when announced.
            EXPECT_EQ(pane->Buffer(), &buffer);
            destroying.push_back(pane);
        });
        QObject::connect(splitter.get(), &CSplitterWnd::ActivePaneChanged,
                         [this](CTextView* pane) { activated.push_back(pane); });
    }

    // A failed ASSERT in here leaves only Show(), not the test that called it. Tests that look at
    // the focus widget pass true, since a widget gets the keyboard focus only in an active window.
    void Show(bool activate = false)
    {
        EXPECT_TRUE(splitter->CreateFirstPane());
        splitter->resize(640, 480);
        splitter->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(splitter.get()));
        if (activate) {
            splitter->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(splitter.get()));
        }
    }

    // The rows are split first, so the column split has to make a pane in both of them. The
    // defaults halve the 640 by 480 window.
    void MakeTwoByTwo(int rowSize = 240, int columnSize = 320)
    {
        ASSERT_TRUE(splitter->SplitRow(rowSize));
        ASSERT_TRUE(splitter->SplitColumn(columnSize));
    }

    CTextView* Pane(int row, int column) const { return splitter->GetPane(row, column); }

    // The widget's rectangle in splitter coordinates.
    QRect Frame(const QWidget* widget) const
    {
        // A widget's own geometry is relative to its direct parent, so panes in different rows
        // compare only after mapping. mapTo() requires the splitter to be an ancestor of the
        // widget.
        return {widget->mapTo(splitter.get(), QPoint(0, 0)), widget->size()};
    }

    QWidget* SplitBox(bool rows) const
    {
        // The box that splits into rows sits at the top of the vertical scroll bar, the one for
        // columns at the left of the horizontal bar. Anything but exactly one widget there counts
        // as no box, so callers check for nullptr.
        const QWidgetList boxes = Pane(0, 0)->scrollBarWidgets(rows ? Qt::AlignTop : Qt::AlignLeft);
        return boxes.size() == 1 ? boxes.front() : nullptr;
    }

    // The divider between two neighbouring panes.
    QWidget* DividerBetween(const QWidget* first, const QWidget* second) const
    {
        // first has to be the upper or the left pane. The probe point lies halfway across the gap:
        // with the first pane ending at 239 and the second starting at 245 it is at y 242. For
        // panes side by side the same is done with x.
        const QRect a = Frame(first);
        const QRect b = Frame(second);
        const QPoint between = a.bottom() < b.top()
                                   ? QPoint(a.center().x(), (a.bottom() + b.top()) / 2)
                                   : QPoint((a.right() + b.left()) / 2, a.center().y());
        return qobject_cast<QSplitterHandle*>(splitter->childAt(between));
    }

    // Presses on widget, moves to target (splitter coordinates), releases.
    void Drag(QWidget* widget, QPoint target)
    {
        // Worked out before the press, since a divider moves with the mouse and the same mapping
        // would then give another point.
        const QPoint to = widget->mapFrom(splitter.get(), target);
        QTest::mousePress(widget, Qt::LeftButton, {}, widget->rect().center());
        QTest::mouseMove(widget, to);
        QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    }

    int panesLeft;
    CTextBuffer buffer;  // outlives the panes
    std::unique_ptr<CSplitterWnd> splitter;
    std::vector<CTextView*> created;
    std::vector<CTextView*> destroying;
    std::vector<CTextView*> activated;
};

} // namespace

TEST(SplitterWnd, SplitsIntoTwoByTwoAndStopsThere)
{
    Grid g;
    EXPECT_FALSE(g.splitter->SplitRow(100));
    EXPECT_EQ(g.splitter->GetRowCount(), 0);
    EXPECT_EQ(g.splitter->NextPane(false), nullptr);

    g.Show();
    ASSERT_EQ(g.created.size(), 1u);
    EXPECT_EQ(g.splitter->ActivePane(), g.Pane(0, 0));
    ASSERT_TRUE(g.splitter->SplitRow(200));
    ASSERT_TRUE(g.splitter->SplitColumn(300));
    // Two rows and two columns are the limit. A refused split must not make a pane either, which
    // the count of 4 below would show.
    EXPECT_FALSE(g.splitter->SplitRow(100));
    EXPECT_FALSE(g.splitter->SplitColumn(100));

    EXPECT_EQ(g.splitter->GetRowCount(), 2);
    EXPECT_EQ(g.splitter->GetColumnCount(), 2);
    const std::vector<CTextView*> panes = g.splitter->Panes();
    EXPECT_EQ(panes, (std::vector<CTextView*>{g.Pane(0, 0), g.Pane(0, 1), g.Pane(1, 0),
                                               g.Pane(1, 1)}));
    EXPECT_EQ(g.created.size(), 4u);
    for (CTextView* pane : panes) {
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(std::count(g.created.begin(), g.created.end(), pane), 1);
        EXPECT_TRUE(g.splitter->isAncestorOf(pane));
        EXPECT_TRUE(pane->isVisible());
    }
    EXPECT_EQ(g.Pane(2, 0), nullptr);
    EXPECT_EQ(g.Pane(0, 2), nullptr);
    EXPECT_EQ(g.Pane(-1, 0), nullptr);

    // The size passed to a split is that of the first pane alone, without the divider.
    EXPECT_EQ_SOON(g.Pane(0, 0)->height(), 200);
    EXPECT_EQ_SOON(g.Pane(0, 0)->width(), 300);
    // Columns line up across the rows.
    EXPECT_EQ(g.Frame(g.Pane(1, 0)).right(), g.Frame(g.Pane(0, 0)).right());
    EXPECT_EQ(g.Frame(g.Pane(1, 1)).left(), g.Frame(g.Pane(0, 1)).left());
    EXPECT_TRUE(g.destroying.empty());

    // The grid follows a resized window, still in line.
    g.splitter->resize(500, 400);
    // QRect::right() is left + width - 1, so in a window 500 pixels wide the last pane ends at
    // 499.
    EXPECT_EQ_SOON(g.Frame(g.Pane(1, 1)).right(), 499);
    EXPECT_EQ(g.Frame(g.Pane(1, 0)).right(), g.Frame(g.Pane(0, 0)).right());
}

TEST(SplitterWnd, FirstPaneSizeIsClampedToTheMinimum)
{
    struct Case
    {
        bool rows;
        int size;
        int expected;  // -1: all but the minimum
    };
    // Sizes that are too small, negative or far too large are clamped, not refused, so each of
    // these splits has to succeed.
    for (const Case c : {Case{true, 5, kMin}, Case{true, 100000, -1}, Case{false, -20, kMin},
                         Case{false, 100000, -1}}) {
        SCOPED_TRACE(testing::Message() << (c.rows ? "row " : "column ") << c.size);
        Grid g;
        g.Show();
        ASSERT_TRUE(c.rows ? g.splitter->SplitRow(c.size) : g.splitter->SplitColumn(c.size));
        CTextView* first = g.Pane(0, 0);
        CTextView* second = c.rows ? g.Pane(1, 0) : g.Pane(0, 1);
        auto extent = [&](const QWidget* w) { return c.rows ? w->height() : w->width(); };
        if (c.expected > 0) {
            EXPECT_EQ_SOON(extent(first), c.expected);
        } else {
            // When the first pane gets all but the minimum, its own size also depends on how thick
            // the divider is, so the second pane is measured instead.
            EXPECT_EQ_SOON(extent(second), kMin);
        }
    }
}

TEST(SplitterWnd, FactoryFailureLeavesTheGridAsItWas)
{
    Grid none(0);
    EXPECT_FALSE(none.splitter->CreateFirstPane());
    EXPECT_EQ(none.splitter->GetPane(0, 0), nullptr);

    // Two rows, then the second pane of the new column cannot be made.
    Grid g(3);
    g.Show();
    ASSERT_TRUE(g.splitter->SplitRow(200));
    // The first pane and the new row use up two of the three panes. The column gets the third for
    // one row and nullptr for the other, so the whole split has to be taken back.
    EXPECT_FALSE(g.splitter->SplitColumn(300));
    EXPECT_EQ(g.splitter->GetColumnCount(), 1);
    EXPECT_EQ(g.splitter->Panes().size(), 2u);
    // The pane of the abandoned column was not announced as created, yet its removal is, so a
    // listener can be told of a pane it does not know.
    EXPECT_EQ(g.created.size(), 2u);
    ASSERT_EQ(g.destroying.size(), 1u);  // the half-made column
    // findChildren() searches the whole widget tree, so a leftover pane would be found even if the
    // grid no longer listed it.
    EXPECT_EQ(g.splitter->findChildren<CTextView*>().size(), 2);
}

TEST(SplitterWnd, NewPanesStartWhereTheirSourcePaneWas)
{
    Grid g;
    g.Show();
    CTextView* top = g.Pane(0, 0);
    top->ScrollToLine(50);
    top->ScrollToChar(12);
    // TextPoint holds the character first, then the line. Character 7 lies left of the first
    // visible column 12, so the new pane has to take over scroll position and cursor separately,
    // without scrolling to the cursor.
    top->SetCursorPos({7, 60});

    ASSERT_TRUE(g.splitter->SplitRow(200));
    CTextView* bottom = g.Pane(1, 0);
    Settle();
    EXPECT_EQ(bottom->TopLine(), 50);
    EXPECT_EQ(bottom->FirstColumn(), 12);
    EXPECT_EQ(bottom->CursorPos(), (TextPoint{7, 60}));

    // Rows scroll up and down on their own.
    bottom->ScrollToLine(120);
    bottom->SetCursorPos({3, 125});
    EXPECT_EQ(top->TopLine(), 50);

    ASSERT_TRUE(g.splitter->SplitColumn(300));
    Settle();
    EXPECT_EQ(g.Pane(0, 1)->TopLine(), 50);
    EXPECT_EQ(g.Pane(0, 1)->FirstColumn(), 12);
    EXPECT_EQ(g.Pane(0, 1)->CursorPos(), (TextPoint{7, 60}));
    EXPECT_EQ(g.Pane(1, 1)->TopLine(), 120);
    EXPECT_EQ(g.Pane(1, 1)->CursorPos(), (TextPoint{3, 125}));
}

TEST(SplitterWnd, SiblingsFollowAlongRowsAndColumns)
{
    Grid g;
    g.Show();
    g.MakeTwoByTwo();
    CTextView* p00 = g.Pane(0, 0);
    CTextView* p01 = g.Pane(0, 1);
    CTextView* p10 = g.Pane(1, 0);
    CTextView* p11 = g.Pane(1, 1);

    p01->verticalScrollBar()->setValue(80);
    EXPECT_EQ(p00->TopLine(), 80);
    EXPECT_EQ(p10->TopLine(), 0);
    EXPECT_EQ(p11->TopLine(), 0);

    // Sideways it is the column that moves together: p01 above p11 follows, while p00 and p10 stay
    // at 0.
    p11->horizontalScrollBar()->setValue(20);
    EXPECT_EQ(p01->FirstColumn(), 20);
    EXPECT_EQ(p00->FirstColumn(), 0);
    EXPECT_EQ(p10->FirstColumn(), 0);
    EXPECT_EQ(p10->TopLine(), 0);

    // The survivors of a join follow only their new neighbours.
    g.splitter->DeleteRow(1);
    ASSERT_EQ(g.splitter->GetRowCount(), 1);
    p00->ScrollToLine(10);
    EXPECT_EQ(p01->TopLine(), 10);
    p00->ScrollToChar(5);
    // The 20 was left by scrolling p11, which is deleted by now. p00 is in the other column and
    // must not change it.
    EXPECT_EQ(p01->FirstColumn(), 20);
    g.splitter->DeleteColumn(0);
    ASSERT_EQ(g.Pane(0, 0), p01);
    p01->ScrollToLine(30);  // no sibling left to reach
    EXPECT_EQ(p01->TopLine(), 30);
}

TEST(SplitterWnd, DraggingASplitBoxSplitsWhereItIsDropped)
{
    struct Case
    {
        bool rows;
        int drop;  // along the split, from the top (left); negative: from the far edge
        bool splits;
    };
    // Drops closer to either edge than the minimum are refused, and so is the one at 520, beyond
    // the 480 pixels of the window.
    for (const Case c : {Case{true, 150, true}, Case{false, 200, true}, Case{true, kMin - 5, false},
                         Case{true, -(kMin - 5), false}, Case{true, 520, false},
                         Case{false, kMin - 5, false}, Case{false, -(kMin - 5), false}}) {
        SCOPED_TRACE(testing::Message() << (c.rows ? "row box to " : "column box to ") << c.drop);
        Grid g;
        g.Show();
        const int extent = c.rows ? g.splitter->height() : g.splitter->width();
        const int at = c.drop < 0 ? extent + c.drop : c.drop;
        const QPoint target = c.rows ? QPoint(300, at) : QPoint(at, 200);

        QWidget* box = g.SplitBox(c.rows);
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isVisible());
        EXPECT_EQ(box->cursor().shape(), c.rows ? Qt::SplitVCursor : Qt::SplitHCursor);
        // At the end of the scroll bar that it splits along.
        const QRect bar = g.Frame(c.rows ? static_cast<QWidget*>(g.Pane(0, 0)->verticalScrollBar())
                                         : g.Pane(0, 0)->horizontalScrollBar());
        const QRect boxFrame = g.Frame(box);
        // As thick as the scroll bar, flush with its edges.
        if (c.rows) {
            EXPECT_LE(boxFrame.bottom(), bar.top());
            EXPECT_EQ(boxFrame.left(), bar.left());
            EXPECT_EQ(boxFrame.width(), bar.width());
        } else {
            EXPECT_LE(boxFrame.right(), bar.left());
            EXPECT_EQ(boxFrame.top(), bar.top());
            EXPECT_EQ(boxFrame.height(), bar.height());
        }

        // The steps of Drag() are spelled out here because the drag line has to be looked at while
        // the button is still down.
        const QPoint to = box->mapFrom(g.splitter.get(), target);
        QTest::mousePress(box, Qt::LeftButton, {}, box->rect().center());
        QTest::mouseMove(box, to);
        auto* line = g.splitter->findChild<QWidget*>(QStringLiteral("SplitDragLine"));
        ASSERT_NE(line, nullptr);
        // The line shows only where a release would split. For a refused drop it exists but stays
        // hidden.
        EXPECT_EQ(line->isVisible(), c.splits);
        if (c.splits) {
            EXPECT_TRUE(line->geometry().contains(target));
        }
        QTest::mouseRelease(box, Qt::LeftButton, {}, to);
        EXPECT_FALSE(line->isVisible());

        EXPECT_EQ(g.splitter->GetRowCount(), c.rows && c.splits ? 2 : 1);
        EXPECT_EQ(g.splitter->GetColumnCount(), !c.rows && c.splits ? 2 : 1);
        if (!c.splits)
            continue;
        const QWidget* first = g.Pane(0, 0);
        // The drop point becomes the size of the first pane: 150 from the top gives a height of
        // 150.
        EXPECT_EQ_SOON(c.rows ? first->height() : first->width(), at);
        // Only the direction still open keeps its box.
        EXPECT_TRUE(g.SplitBox(c.rows) == nullptr || !g.SplitBox(c.rows)->isVisible());
        ASSERT_NE(g.SplitBox(!c.rows), nullptr);
        EXPECT_TRUE(g.SplitBox(!c.rows)->isVisible());
    }
}

TEST(SplitterWnd, DoubleClickingASplitBoxSplitsInTheMiddle)
{
    for (const bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        Grid g;
        g.Show();
        QWidget* box = g.SplitBox(rows);
        ASSERT_NE(box, nullptr);
        const QPoint at = box->rect().center();
        // What the window system sends for a double click.
        QTest::mouseClick(box, Qt::LeftButton, {}, at);
        // A double click arrives as an event type of its own in place of the second press, between
        // the first click and the last release.
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, box->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(box, &twice);
        QTest::mouseRelease(box, Qt::LeftButton, {}, at);

        ASSERT_EQ(rows ? g.splitter->GetRowCount() : g.splitter->GetColumnCount(), 2);
        const QWidget* first = g.Pane(0, 0);
        const QWidget* second = rows ? g.Pane(1, 0) : g.Pane(0, 1);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                // An odd number of pixels cannot be halved: 475 left beside a divider would give
                // panes of 237 and 238.
                return std::abs(rows ? first->height() - second->height()
                                     : first->width() - second->width()) <= 1;
            },
            3000));
    }
}

TEST(SplitterWnd, DraggingADividerBelowTheMinimumJoins)
{
    Grid g;
    g.Show();
    g.MakeTwoByTwo();
    CTextView* p00 = g.Pane(0, 0);
    CTextView* p01 = g.Pane(0, 1);
    CTextView* p10 = g.Pane(1, 0);
    CTextView* p11 = g.Pane(1, 1);
    const int width = g.splitter->width();

    // A drag that leaves room moves the column in both rows.
    QWidget* topDivider = g.DividerBetween(p00, p01);
    ASSERT_NE(topDivider, nullptr);
    // Pulls the divider from about 320 to x 200. It is held at its centre and has a thickness, so
    // the edge of the pane ends a few pixels off, hence the tolerance below.
    g.Drag(topDivider, {200, 100});
    Settle();
    EXPECT_EQ(g.splitter->GetColumnCount(), 2);
    EXPECT_NEAR(p00->width(), 200, 6);
    EXPECT_EQ(p10->width(), p00->width());

    // The right-hand column shrinks below the minimum in the lower row.
    QWidget* bottomDivider = g.DividerBetween(p10, p11);
    ASSERT_NE(bottomDivider, nullptr);
    // Leaves the right-hand column a third of the minimum. The divider of the lower row has to act
    // for both rows, so p01 goes as well as p11.
    g.Drag(bottomDivider, {width - kMin / 3, 300});
    ASSERT_EQ_SOON(g.splitter->GetColumnCount(), 1);
    EXPECT_EQ(g.destroying, (std::vector<CTextView*>{p01, p11}));
    EXPECT_EQ(g.splitter->Panes(), (std::vector<CTextView*>{p00, p10}));

    // The upper row shrinks: it goes, with the active pane.
    ASSERT_EQ(g.splitter->ActivePane(), p00);
    QWidget* rowDivider = g.DividerBetween(p00, p10);
    ASSERT_NE(rowDivider, nullptr);
    // This time the first row gets too small, so the row below moves up to index 0 and its pane
    // takes over as the active one.
    g.Drag(rowDivider, {300, kMin / 3});
    ASSERT_EQ_SOON(g.splitter->GetRowCount(), 1);
    EXPECT_EQ(g.destroying.back(), p00);
    EXPECT_EQ(g.Pane(0, 0), p10);
    EXPECT_EQ(g.splitter->ActivePane(), p10);
    ASSERT_FALSE(g.activated.empty());
    EXPECT_EQ(g.activated.back(), p10);
    EXPECT_EQ_SOON(p10->height(), g.splitter->height());
}

TEST(SplitterWnd, DeletingTheActiveRowKeepsAWorkingPane)
{
    Grid g;
    g.Show(true);
    g.MakeTwoByTwo(240, 200);
    // A QPointer turns null when its object is deleted, which shows that the panes are really
    // destroyed and not just taken out of the grid.
    QPointer<CTextView> p00 = g.Pane(0, 0);
    QPointer<CTextView> p01 = g.Pane(0, 1);
    CTextView* p10 = g.Pane(1, 0);
    CTextView* p11 = g.Pane(1, 1);
    QTest::mouseClick(p01->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_EQ_SOON(QApplication::focusWidget(), static_cast<QWidget*>(p01.data()));
    ASSERT_EQ(g.splitter->ActivePane(), p01.data());
    // The addresses are saved now because the QPointers are null by the time the list is compared.
    const std::vector<CTextView*> expectedGone{p00.data(), p01.data()};

    g.splitter->DeleteRow(0);
    g.splitter->RecalcLayout();
    EXPECT_EQ(g.destroying, expectedGone);
    EXPECT_TRUE(p00.isNull());
    EXPECT_TRUE(p01.isNull());
    EXPECT_EQ(g.splitter->Panes(), (std::vector<CTextView*>{p10, p11}));
    // The first remaining pane takes over, not p11, although that one shared the column of the
    // deleted active pane.
    EXPECT_EQ(g.splitter->ActivePane(), p10);
    EXPECT_EQ(g.activated.back(), p10);
    EXPECT_EQ(QApplication::focusWidget(), p10);

    // The survivor fills the window, splits again and scrolls with its row.
    EXPECT_EQ_SOON(p10->height(), g.splitter->height());
    // With a single row left, the split box has to show on the pane that is now at (0, 0).
    ASSERT_NE(g.SplitBox(true), nullptr);
    EXPECT_TRUE(g.SplitBox(true)->isVisible());
    p10->ScrollToLine(40);
    EXPECT_EQ(p11->TopLine(), 40);

    // The last row stays.
    g.splitter->DeleteRow(0);
    EXPECT_EQ(g.splitter->Panes(), (std::vector<CTextView*>{p10, p11}));

    // A new row starts where the row above is scrolled, its columns in line.
    ASSERT_TRUE(g.splitter->SplitRow(100));
    CTextView* p20 = g.Pane(1, 0);
    EXPECT_EQ(p20->TopLine(), 40);
    EXPECT_EQ_SOON(g.Frame(p20).right(), g.Frame(p10).right());

    // A column without the active pane leaves it alone; the last one stays.
    const size_t activations = g.activated.size();
    g.splitter->DeleteColumn(1);
    EXPECT_EQ(g.splitter->Panes(), (std::vector<CTextView*>{p10, p20}));
    EXPECT_EQ(g.activated.size(), activations);
    g.splitter->DeleteColumn(0);
    EXPECT_EQ(g.splitter->Panes(), (std::vector<CTextView*>{p10, p20}));
}

TEST(SplitterWnd, FocusPicksTheActivePaneAndNextPaneWraps)
{
    Grid g;
    g.Show(true);
    g.MakeTwoByTwo();
    CTextView* p00 = g.Pane(0, 0);
    CTextView* p10 = g.Pane(1, 0);
    CTextView* p11 = g.Pane(1, 1);

    QTest::mouseClick(p11->viewport(), Qt::LeftButton, {}, QPoint(60, 10));
    ASSERT_EQ_SOON(g.splitter->ActivePane(), p11);
    EXPECT_EQ(g.activated.back(), p11);
    // false steps forwards and true backwards in the order of Panes(). p11 is the last pane, so
    // the step forwards wraps round to p00.
    EXPECT_EQ(g.splitter->NextPane(false), p00);
    EXPECT_EQ(g.splitter->NextPane(true), p10);

    const size_t before = g.activated.size();
    g.splitter->SetActivePane(g.splitter->NextPane(false));
    EXPECT_EQ(g.splitter->ActivePane(), p00);
    EXPECT_EQ_SOON(QApplication::focusWidget(), static_cast<QWidget*>(p00));
    Settle();
    // Announced once, not again when the focus arrives.
    EXPECT_EQ(g.activated.size(), before + 1);
    EXPECT_EQ(g.splitter->NextPane(true), p11);

    // A view from elsewhere never becomes the active pane.
    CTextView stranger;
    g.splitter->SetActivePane(&stranger);
    EXPECT_EQ(g.splitter->ActivePane(), p00);
}
