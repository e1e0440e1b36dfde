/*
 * Drives a COutputBar through its own calls and through simulated clicks, keys and context menus,
 * then reads the outcome back from the tree view's model, the header, the tab strip and the
 * settings store. Rows built by MakeRow go in through AddRow, which brings the row's tab to the
 * front, so the order in which a test adds rows also decides which tab it looks at. The fixture
 * gives each test a fresh store and bar, and its list() waits until the view has caught up with
 * the bar's own row count. Tests that send mouse events first show the bar and wait for it to be
 * exposed.
 */
#include "ListClicks.h"
#include "framework/SettingsStore.h"
#include "framework/TabBar.h"
#include "output/OutputBar.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

std::unique_ptr<OutputRow> MakeRow(int tab, const QString& text, int image,
                                   const QString& result = {}, int line = 0, int column = 0,
                                   const QString& lineText = {})
{
    auto row = std::make_unique<OutputRow>();
    row->tab = tab;
    row->text = text;
    row->image = image;
    row->result = result;
    row->line = line;
    row->column = column;
    row->lineText = lineText;
    return row;
}

// Reads the model and not the painted view, so a row scrolled out of sight can be checked as well.
QString Text(const QTreeView& list, int row, int column)
{
    return list.model()->index(row, column).data().toString();
}

// Gives the texts from top to bottom, so one comparison checks the number of rows and their order
// together.
QStringList Column(const QTreeView& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.model()->rowCount(); ++i)
        texts << Text(list, i, column);
    return texts;
}

// The column count is asked from the model each time because it depends on the shown tab: two for
// Application Output, three for the other tabs.
QStringList Headers(const QTreeView& list)
{
    QStringList titles;
    for (int i = 0; i < list.model()->columnCount(); ++i)
        titles << list.model()->headerData(i, Qt::Horizontal).toString();
    return titles;
}

// Icons have equal cache keys when they are copies of one another. This therefore relies on
// RowImage handing out copies of one icon per image; drawing a new icon at each call would make
// the comparison fail even for the same picture.
bool HasImage(const QTreeView& list, int row, int image)
{
    const QIcon icon = qvariant_cast<QIcon>(list.model()->index(row, 0).data(Qt::DecorationRole));
    return icon.cacheKey() == COutputBar::RowImage(image).cacheKey();
}

// Gives -1 for an empty list.
int LastRow(const QTreeView& list)
{
    return list.model()->rowCount() - 1;
}

// Opens the list's context menu as a right click does; the menu or null.
QMenu* OpenContextMenu(QTreeView& list)
{
    const QPoint at(20, 10);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
    // sendEvent returns only when the handler has, so the menu has to be shown without blocking; a
    // menu run with exec() would hold the test here until it closed.
    QApplication::sendEvent(list.viewport(), &event);
    // A menu opened earlier may still be a child of the list after closing, so being visible, not
    // just the name, picks the right one.
    for (QMenu* menu : list.findChildren<QMenu*>(QStringLiteral("OutputMenu"))) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// The text has to include the ampersand of the shortcut letter, as in "&Copy". Gives null if no
// action matches.
QAction* MenuItem(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The middle of tab's hit span, found the way a user finds it: by pointing.
int TabCentre(const CTabBar& strip, int tab)
{
    // Tries every x from 0 to 1999 and keeps the first and last that hit. A tab hit from 80 to 159
    // gives (80 + 159) / 2 = 119; a tab that is never hit gives -1.
    int first = -1, last = -1;
    for (int x = 0; x < 2000; ++x) {
        if (strip.HitTest(x) == tab) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    return (first + last) / 2;
}

// The store is declared before the bar and so is destroyed after it, which matters because the bar
// writes its column widths to the store when it goes.
struct OutputBarFixture : ::testing::Test
{
    SettingsStore store;
    // The bar reads this through its callback, so a test can change it at any time without
    // building a new bar.
    bool clearOutput = false;
    // Held by pointer so that a test can destroy the bar and build another on the same store, as a
    // new session would.
    std::unique_ptr<COutputBar> bar =
        std::make_unique<COutputBar>(store, [this] { return clearOutput; });
    // The list once it shows every row of its tab: Find in Files rows come
    // in batches.
    QTreeView& list()
    {
        QTreeView& view = *bar->ReportList();
        // This has to be an EXPECT, as ASSERT cannot be used in a function that returns a value.
        // On a timeout the test is marked as failed and goes on with the rows listed so far.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return view.model()->rowCount() == bar->RowCount(bar->ShownTab());
        }, 2000));
        return view;
    }
};

} // namespace

TEST_F(OutputBarFixture, StartsOnApplicationOutputWithItsTabsAndColumns)
{
    const CTabBar& strip = *bar->TabStrip();
    EXPECT_EQ(strip.GetTabCount(), 3);
    EXPECT_EQ(strip.GetTabText(0), "Application Output");
    EXPECT_EQ(strip.GetTabText(1), "Find in Files");
    EXPECT_EQ(strip.GetTabText(2), "XML Output");
    EXPECT_EQ(strip.GetCurSel(), 0);
    EXPECT_EQ(bar->ShownTab(), TabApplication);
    EXPECT_EQ(Headers(list()), QStringList({"Message", "Result"}));
    // A column with nothing listed in it starts 150 wide.
    EXPECT_EQ(list().header()->sectionSize(0), 150);
}

TEST_F(OutputBarFixture, ApplicationOutputShowsNewestFirstOrOnlyTheLatestRow)
{
    // With clear off, the rows pile up with the newest on top; with clear on, each new row
    // replaces the one before, so three additions leave a count of 1.
    struct Case { bool clear; QStringList shown; };
    for (const Case& c : {Case{false, {"third", "second", "first"}}, Case{true, {"third"}}}) {
        SCOPED_TRACE(c.clear);
        // Both cases use the same bar, so the rows of the first must go before the second begins.
        bar->ClearTab(TabApplication, true);
        clearOutput = c.clear;
        bar->ShowTab(TabFindInFiles, true);  // adding must come back to tab 0
        for (const char* text : {"first", "second", "third"})
            bar->AddRow(MakeRow(TabApplication, text, ImageSuccess, "Success"));
        EXPECT_EQ(bar->ShownTab(), TabApplication);
        EXPECT_EQ(bar->TabStrip()->GetCurSel(), TabApplication);
        EXPECT_EQ(Column(list(), 0), c.shown);
        EXPECT_EQ(bar->RowCount(TabApplication), c.shown.size());
        EXPECT_EQ(Text(list(), 0, 1), "Success");
    }
}

TEST_F(OutputBarFixture, UpdateRowShowsTheFinalStateOfTheLatestRow)
{
    clearOutput = true;
    // The bar keeps the row, and the returned pointer lets the caller change it in place while the
    // work it describes goes on.
    OutputRow* row = bar->AddRow(MakeRow(TabApplication, "Saving project", ImageBusy));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(HasImage(list(), 0, ImageBusy));
    EXPECT_EQ(Text(list(), 0, 1), "");

    row->image = ImageError;
    row->result = "Access denied";
    // Takes no argument because it works on the latest row. The list is checked again only after
    // this call, which is what brings the changed fields into view.
    bar->UpdateRow();
    EXPECT_TRUE(HasImage(list(), 0, ImageError));
    EXPECT_EQ(Text(list(), 0, 1), "Access denied");
    EXPECT_EQ(bar->ItemRow(0), row);
}

TEST_F(OutputBarFixture, FindInFilesAppendsAtTheBottomAndShowsTheWindow)
{
    // Hidden first to show that adding a row is enough to bring the bar back.
    bar->hide();
    bar->AddRow(MakeRow(TabFindInFiles, "/p/a.xml", ImageFound, {}, 12, 7, "  <a x=\"1\"/>"));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->ShownTab(), TabFindInFiles);
    EXPECT_EQ(bar->TabStrip()->GetCurSel(), TabFindInFiles);
    EXPECT_EQ(Headers(list()), QStringList({"File", "Line #, Position", "Line"}));

    bar->AddRow(MakeRow(TabFindInFiles, "/p/b.xml", ImageFound, {}, 3, 1, "<b/>"));
    // The count row is given a position and a line text on purpose: with ImageNone both columns
    // must stay empty, whatever the row holds.
    bar->AddRow(MakeRow(TabFindInFiles, "2 item(s) found.", ImageNone, {}, 4, 4, "ignored"));
    EXPECT_EQ(Column(list(), 0), QStringList({"/p/a.xml", "/p/b.xml", "2 item(s) found."}));
    EXPECT_EQ(Column(list(), 1), QStringList({"12, 7", "3, 1", ""}));
    EXPECT_EQ(Column(list(), 2), QStringList({"<a x=\"1\"/>", "<b/>", ""}));
    EXPECT_EQ(bar->RowCount(TabFindInFiles), 3);
    EXPECT_EQ(bar->RowCount(TabApplication), 0);
}

TEST_F(OutputBarFixture, XmlOutputDropsASuccessMessageWhenTheNextResultComes)
{
    // Column 5 without a line is no position, so the second column must be blank for this row and
    // not read "0, 5".
    bar->AddRow(MakeRow(TabXmlOutput, "Bad tag", ImageError, {}, 0, 5, "<a>"));
    bar->AddRow(MakeRow(TabXmlOutput, "Missing end", ImageError, {}, 9, 2, "</b>"));
    EXPECT_EQ(bar->ShownTab(), TabXmlOutput);
    EXPECT_EQ(Headers(list()), QStringList({"Error", "Line #, Position", "Line"}));
    EXPECT_EQ(Column(list(), 0), QStringList({"Missing end", "Bad tag"}));
    // No line, no position: the column stays empty.
    EXPECT_EQ(Column(list(), 1), QStringList({"9, 2", ""}));

    bar->AddRow(MakeRow(TabXmlOutput, "Document is valid", ImageSuccess));
    EXPECT_EQ(bar->RowCount(TabXmlOutput), 3);  // errors before a success stay
    // A result that follows a success starts the list afresh. The tab held two errors and one
    // success; once "Broken again" is in, the older errors have gone along with the successes and
    // the count is 1.
    bar->AddRow(MakeRow(TabXmlOutput, "Still valid", ImageSuccess));
    bar->AddRow(MakeRow(TabXmlOutput, "Broken again", ImageError));
    EXPECT_EQ(Column(list(), 0), QStringList({"Broken again"}));
    EXPECT_EQ(bar->RowCount(TabXmlOutput), 1);
}

TEST_F(OutputBarFixture, RowTextsLoseLineBreaksAndOuterWhiteSpace)
{
    struct Case { QString given, stored; };
    // Each "\r\n" becomes one space, so the two in a row before "three" leave two spaces, and
    // white space at either end is cut. A "\n" without its "\r" is kept as it is.
    const Case cases[] = {
        {"Saved\r\n", "Saved"},
        {"  one\r\ntwo\r\n\r\nthree \t", "one two  three"},
        {"\t\r\n", ""},
        {"lone\nfeed", "lone\nfeed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        // The same text goes in as message and as line text, so one row checks both fields. Find
        // in Files appends, hence the look at the last row, while Application Output puts the
        // newest at row 0.
        OutputRow* row = bar->AddRow(MakeRow(TabFindInFiles, c.given, ImageFound, {}, 1, 1,
                                             c.given));
        EXPECT_EQ(row->text, c.stored);
        EXPECT_EQ(row->lineText, c.stored);
        EXPECT_EQ(Text(list(), LastRow(list()), 2), c.stored);
        OutputRow* app = bar->AddRow(MakeRow(TabApplication, "x", ImageError, c.given));
        EXPECT_EQ(app->result, c.stored);
        EXPECT_EQ(Text(list(), 0, 1), c.stored);
    }
}

TEST_F(OutputBarFixture, ClearingTheShownTabEmptiesTheList)
{
    bar->AddRow(MakeRow(TabApplication, "a", ImageError));
    bar->AddRow(MakeRow(TabXmlOutput, "b", ImageError));
    // Adding "b" brought XML Output to the front, so this clears the tab being looked at and must
    // leave the row of the other tab alone.
    bar->ClearTab(TabXmlOutput, false);
    EXPECT_EQ(list().model()->rowCount(), 0);
    EXPECT_EQ(bar->RowCount(TabApplication), 1);

    // Here the cleared tab is not the shown one; with true as the second argument it comes to the
    // front.
    bar->ClearTab(TabApplication, true);
    EXPECT_EQ(bar->ShownTab(), TabApplication);
    EXPECT_EQ(bar->TabStrip()->GetCurSel(), TabApplication);
    EXPECT_EQ(bar->RowCount(TabApplication), 0);
}

TEST_F(OutputBarFixture, StoredColumnWidthsOutOfRangeAreClamped)
{
    bar.reset();
    // The key is made of the tab and the column, so "ColSize_0.1" is the second column of
    // Application Output. The values go in while no bar exists, as a bar writes its own widths
    // when it is destroyed.
    store.WriteProfileInt("OutputBar", "ColSize_0.0", -500);
    store.WriteProfileInt("OutputBar", "ColSize_0.1", 2000000000);
    bar = std::make_unique<COutputBar>(store, [] { return false; });
    // The lower bound is 8 or the header's own minimum, whichever is larger: a minimum of 5 gives
    // 8, a minimum of 30 gives 30. The upper bound is 10000.
    EXPECT_EQ(list().header()->sectionSize(0), std::max(8, list().header()->minimumSectionSize()));
    EXPECT_EQ(list().header()->sectionSize(1), 10000);
}

TEST_F(OutputBarFixture, ColumnWidthsFollowTheirTabAndOutliveTheBar)
{
    bar.reset();  // it would store its own widths over the preset one
    store.WriteProfileInt("OutputBar", "ColSize_0.1", 90);
    bar = std::make_unique<COutputBar>(store, [] { return false; });
    EXPECT_EQ(list().header()->sectionSize(1), 90);
    bar->ShowTab(TabFindInFiles, true);
    EXPECT_EQ(list().header()->sectionSize(0), 150);
    list().header()->resizeSection(0, 260);
    list().header()->resizeSection(2, 400);

    bar->ShowTab(TabApplication, true);
    // Leaving a tab stores the widths of all its columns, including the middle one that was never
    // touched. The default of -1 would show up here if a key had not been written.
    EXPECT_EQ(store.GetProfileInt("OutputBar", "ColSize_1.0", -1), 260);
    EXPECT_EQ(store.GetProfileInt("OutputBar", "ColSize_1.1", -1), 150);
    EXPECT_EQ(store.GetProfileInt("OutputBar", "ColSize_1.2", -1), 400);
    EXPECT_EQ(list().header()->sectionSize(0), 150);
    EXPECT_EQ(list().header()->sectionSize(1), 90);

    bar->ShowTab(TabFindInFiles, false);
    EXPECT_EQ(list().header()->sectionSize(0), 260);
    EXPECT_EQ(list().header()->sectionSize(2), 400);

    // The shown tab's widths are kept when the bar goes, as at exit.
    list().header()->resizeSection(1, 77);
    bar.reset();
    // The store is the only link between the two bars, so the widths found here must have been
    // written by the first bar's destructor.
    COutputBar next(store, [] { return false; });
    next.ShowTab(TabFindInFiles, true);
    EXPECT_EQ(next.ReportList()->header()->sectionSize(1), 77);
    EXPECT_EQ(next.ReportList()->header()->sectionSize(0), 260);
}

TEST_F(OutputBarFixture, ClickingOrKeyingATabSwitchesTheList)
{
    bar->AddRow(MakeRow(TabFindInFiles, "/p/hit.xml", ImageFound, {}, 2, 3, "x"));
    // Added last so that Application Output is in front, and the click below has a tab to switch
    // away from.
    bar->AddRow(MakeRow(TabApplication, "Loaded", ImageSuccess, "Success"));
    bar->resize(700, 300);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    CTabBar& strip = *bar->TabStrip();
    ASSERT_EQ(bar->ShownTab(), TabApplication);

    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(TabCentre(strip, 1), 8));
    EXPECT_EQ(bar->ShownTab(), TabFindInFiles);
    EXPECT_EQ(strip.GetCurSel(), TabFindInFiles);
    EXPECT_EQ(Column(list(), 0), QStringList({"/p/hit.xml"}));

    // Beyond the last tab nothing is hit, so nothing changes.
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(strip.width() - 2, 8));
    EXPECT_EQ(bar->ShownTab(), TabFindInFiles);

    strip.setFocus();
    // Right moves from tab 1 to tab 2, and the next press must stop there and not wrap round; Home
    // then goes straight to tab 0.
    QTest::keyClick(&strip, Qt::Key_Right);
    EXPECT_EQ(bar->ShownTab(), TabXmlOutput);
    QTest::keyClick(&strip, Qt::Key_Right);  // already the last tab
    EXPECT_EQ(strip.GetCurSel(), TabXmlOutput);
    QTest::keyClick(&strip, Qt::Key_Home);
    EXPECT_EQ(bar->ShownTab(), TabApplication);
    EXPECT_EQ(Column(list(), 0), QStringList({"Loaded"}));
}

TEST_F(OutputBarFixture, GoingToAHitHandsTheRowToTheSeekHandler)
{
    // Keeps addresses and not copies, so the test can tell that the handler gets the very row the
    // bar holds. They are good only while the row stays in the bar.
    std::vector<const OutputRow*> sought;
    bar->SetSeekHandler([&](const OutputRow& row) { sought.push_back(&row); });
    const OutputRow* first =
        bar->AddRow(MakeRow(TabFindInFiles, "/p/a.xml", ImageFound, {}, 5, 2, "a"));
    const OutputRow* second =
        bar->AddRow(MakeRow(TabFindInFiles, "/p/b.xml", ImageFound, {}, 8, 1, "b"));
    bar->AddRow(MakeRow(TabFindInFiles, "Cannot read /p/c: Permission denied", ImageError));
    bar->AddRow(MakeRow(TabFindInFiles, "2 item(s) found.", ImageNone));
    bar->resize(700, 300);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));

    // Goes through list() at each call, so that the batch is listed before a row in it is clicked.
    auto dclick = [&](int index) { DoubleClickRow(list(), index); };
    dclick(1);
    dclick(2);  // what could not be read is no hit
    dclick(3);  // nor is the count row
    ASSERT_EQ(sought.size(), 1u);
    EXPECT_EQ(sought[0], second);
    EXPECT_EQ(sought[0]->line, 8);

    sought.clear();
    // The double-clicks may have left a row selected, and the first key press must find none.
    list().clearSelection();
    list().setFocus();
    QTest::keyClick(&list(), Qt::Key_Return);  // nothing selected: the first item
    // Selects the whole second row without a click, so the key below must go by the selection and
    // not by the first row again. Return and Enter are separate keys in Qt, and both have to work.
    list().selectionModel()->select(list().model()->index(1, 0),
                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    QTest::keyClick(&list(), Qt::Key_Enter);
    EXPECT_EQ(sought, (std::vector<const OutputRow*>{first, second}));

    sought.clear();
    // This also switches to Application Output, whose rows have no place to go to.
    bar->AddRow(MakeRow(TabApplication, "Loaded", ImageError, "Failed"));
    dclick(0);
    EXPECT_TRUE(sought.empty());
}

TEST_F(OutputBarFixture, OnlyAnXmlErrorWithALineIsHandedToTheSeekHandler)
{
    std::vector<const OutputRow*> sought;
    bar->SetSeekHandler([&](const OutputRow& row) { sought.push_back(&row); });
    const OutputRow* error =
        bar->AddRow(MakeRow(TabXmlOutput, "mismatch", ImageError, {}, 3, 7, "<c></d>"));
    // The newest row is on top, so this one is row 0 and the mismatch with its line moves down to
    // row 1.
    bar->AddRow(MakeRow(TabXmlOutput, "no such DTD", ImageError));
    bar->resize(700, 300);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));

    DoubleClickRow(list(), 0);  // the newest: no line to go to
    DoubleClickRow(list(), 1);
    EXPECT_EQ(sought, (std::vector<const OutputRow*>{error}));

    sought.clear();
    bar->ClearTab(TabXmlOutput, true);
    // A success row has no place in the document, so a double-click on it must not reach the
    // handler.
    bar->AddRow(MakeRow(TabXmlOutput, "XML Validated. ", ImageSuccess));
    DoubleClickRow(list(), 0);
    EXPECT_TRUE(sought.empty());
}

TEST_F(OutputBarFixture, ManyHitsAreListedInBatchesAndALateOneCanBeSought)
{
    std::vector<const OutputRow*> sought;
    bar->SetSeekHandler([&](const OutputRow& row) { sought.push_back(&row); });
    bar->resize(700, 300);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    bar->ShowTab(TabFindInFiles, true);
    // Taken from the bar directly, since list() would wait for the rows and the check that none
    // are listed yet could not be made.
    QTreeView& view = *bar->ReportList();
    // Set up after the tab is shown, so that it counts only the insertions that come from the
    // hits.
    QSignalSpy inserted(view.model(), &QAbstractItemModel::rowsInserted);

    constexpr int kHits = 20000;
    const OutputRow* last = nullptr;
    for (int i = 1; i <= kHits; ++i) {
        // Whole-number division puts a hundred hits in a file: 100 to 199 fall in f1.xml, while
        // f0.xml gets only 1 to 99.
        last = bar->AddRow(MakeRow(TabFindInFiles, QStringLiteral("/p/f%1.xml").arg(i / 100),
                                   ImageFound, {}, i, 3, QStringLiteral("hit %1").arg(i)));
    }
    // Taken at once, listed together on a later turn of the event loop.
    EXPECT_EQ(bar->RowCount(TabFindInFiles), kHits);
    EXPECT_EQ(view.model()->rowCount(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.model()->rowCount() == kHits; }, 5000));
    // All 20000 rows must arrive as one insertion; a signal for each row would make the view do
    // its work 20000 times.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(bar->ItemRow(kHits - 1), last);
    EXPECT_EQ(Text(view, kHits - 1, 1), "20000, 3");

    // The list follows the newest row, and a double-click there goes to it.
    const QModelIndex lastIndex = view.model()->index(kHits - 1, 0);
    // The scrolling may come after the insertion, and the double-click below needs the row to be
    // on screen.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return view.viewport()->rect().contains(view.visualRect(lastIndex)); }, 2000));
    DoubleClickRow(view, kHits - 1);
    ASSERT_EQ(sought.size(), 1u);
    EXPECT_EQ(sought[0], last);
    EXPECT_EQ(sought[0]->line, kHits);

    // Scrolled away from the end, the user's place is kept while rows come.
    view.scrollToTop();
    for (int i = 0; i < 100; ++i)
        bar->AddRow(MakeRow(TabFindInFiles, "/p/more.xml", ImageFound, {}, i + 1, 1, "more"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.model()->rowCount() == kHits + 100; }, 5000));
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
    // The first row must still be the one under a point just inside the top edge.
    EXPECT_EQ(view.indexAt(QPoint(5, 2)).row(), 0);

    // So is a row the user picked at the end.
    view.scrollToBottom();
    const int end = view.verticalScrollBar()->value();
    // Makes sure the view really is at the end, where it would follow new rows if none were
    // picked.
    ASSERT_EQ(end, view.verticalScrollBar()->maximum());
    view.setCurrentIndex(view.model()->index(kHits + 99, 0));
    for (int i = 0; i < 100; ++i)
        bar->AddRow(MakeRow(TabFindInFiles, "/p/last.xml", ImageFound, {}, i + 1, 1, "last"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.model()->rowCount() == kHits + 200; }, 5000));
    // The scroll range grows with the next layout.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.verticalScrollBar()->maximum() > end; }, 2000));
    // Checked only after the range has grown. Until then the old position is also the maximum, and
    // an unmoved bar would prove nothing.
    EXPECT_EQ(view.verticalScrollBar()->value(), end);
}

TEST_F(OutputBarFixture, TheListMenuCopiesTheSelectedRowsAndClearsTheShownTab)
{
    bar->AddRow(MakeRow(TabApplication, "Loaded", ImageSuccess, "Success"));
    bar->AddRow(MakeRow(TabFindInFiles, "/p/a.xml", ImageFound, {}, 12, 7, "<a x=\"1\"/>"));
    bar->AddRow(MakeRow(TabFindInFiles, "/p/b.xml", ImageFound, {}, 3, 1, "<b/>"));
    bar->AddRow(MakeRow(TabFindInFiles, "2 item(s) found.", ImageNone));
    bar->resize(700, 300);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    QTreeView& view = list();
    ASSERT_EQ(view.model()->rowCount(), 3);

    QMenu* menu = OpenContextMenu(view);
    ASSERT_NE(menu, nullptr);
    QAction* copy = MenuItem(*menu, "&Copy");
    QAction* clear = MenuItem(*menu, "C&lear");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(copy->isEnabled());  // nothing selected
    EXPECT_TRUE(clear->isEnabled());
    menu->close();

    // Replaces the selection, adding the rows in the order given and working on the selection
    // model alone, without clicks.
    auto select = [&](std::initializer_list<int> rows) {
        view.selectionModel()->clearSelection();
        for (int row : rows) {
            view.selectionModel()->select(view.model()->index(row, 0),
                                          QItemSelectionModel::Select
                                              | QItemSelectionModel::Rows);
        }
    };
    // Emptied so that text from before cannot pass for the result of the copy.
    QApplication::clipboard()->clear();
    // Selected from the bottom up to show that the copied text follows the list and not the order
    // of selecting.
    select({2, 0});
    menu = OpenContextMenu(view);
    ASSERT_NE(menu, nullptr);
    copy = MenuItem(*menu, "&Copy");
    ASSERT_TRUE(copy && copy->isEnabled());
    copy->trigger();
    menu->close();
    // In list order, every column, empty ones too.
    EXPECT_EQ(QApplication::clipboard()->text(),
              "/p/a.xml\t12, 7\t<a x=\"1\"/>\n2 item(s) found.\t\t\n");

    // The key copies rows even where the window has a Copy command of its own.
    QAction windowCopy(bar.get());
    // Gives the window the same shortcut, so the list has to claim the key before the window's
    // action can; the spy must then count no trigger.
    windowCopy.setShortcut(QKeySequence::Copy);
    bar->addAction(&windowCopy);
    QSignalSpy windowCopied(&windowCopy, &QAction::triggered);
    select({1});
    view.setFocus();
    QTest::keySequence(&view, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "/p/b.xml\t3, 1\t<b/>\n");
    EXPECT_EQ(windowCopied.count(), 0);

    menu = OpenContextMenu(view);
    ASSERT_NE(menu, nullptr);
    MenuItem(*menu, "C&lear")->trigger();
    menu->close();
    EXPECT_EQ(bar->ShownTab(), TabFindInFiles);
    EXPECT_EQ(bar->RowCount(TabFindInFiles), 0);
    EXPECT_EQ(view.model()->rowCount(), 0);
    EXPECT_EQ(bar->RowCount(TabApplication), 1);  // only the shown tab goes

    menu = OpenContextMenu(view);
    ASSERT_NE(menu, nullptr);
    // With no rows left there is nothing to clear and nothing to copy, so both items are greyed.
    EXPECT_FALSE(MenuItem(*menu, "C&lear")->isEnabled());
    EXPECT_FALSE(MenuItem(*menu, "&Copy")->isEnabled());
    menu->close();
}

TEST_F(OutputBarFixture, ColumnsFitTheirContentsUntilSizedAndTheLastFillsTheRest)
{
    const QString longPath =
        QStringLiteral("/usr/share/doc/some-rather-long-package-name/examples/settings.xml");
    // Reaches the bar through the fixture, so it goes on working after the bar has been replaced
    // further down.
    auto hit = [&](const QString& path, int line, int column) {
        bar->AddRow(MakeRow(TabFindInFiles, path, ImageFound, {}, line, column, "text"));
    };
    bar->resize(900, 300);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    bar->ShowTab(TabFindInFiles, true);
    hit("/p/a.xml", 1, 1);
    QTreeView& view = list();
    const QHeaderView& header = *view.header();
    const QFontMetrics metrics = view.fontMetrics();
    // The three widths must add up to the width of the viewport, which leaves neither a gap at the
    // right nor a need to scroll sideways.
    auto total = [&] {
        return header.sectionSize(0) + header.sectionSize(1) + header.sectionSize(2);
    };
    // The first column also shows the row's icon, so the width of the text alone would not be
    // enough.
    EXPECT_GE(header.sectionSize(0), metrics.horizontalAdvance("/p/a.xml") + 16);
    EXPECT_LT(header.sectionSize(0), metrics.horizontalAdvance(longPath));
    EXPECT_GE(header.sectionSize(1), metrics.horizontalAdvance("1, 1"));
    EXPECT_LT(header.sectionSize(1), 150);  // narrower than a column of no contents
    EXPECT_EQ(total(), view.viewport()->width());

    hit(longPath, 12345, 678);
    // Called only for its wait: the widths are fitted to the new row once it is listed.
    list();
    EXPECT_GE(header.sectionSize(0), metrics.horizontalAdvance(longPath) + 16);
    EXPECT_GE(header.sectionSize(1), metrics.horizontalAdvance("12345, 678"));
    EXPECT_EQ(total(), view.viewport()->width());
    bar->resize(1100, 300);
    // The new size reaches the viewport with a later layout, so the sum is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return total() == view.viewport()->width(); }, 2000));
    // A path longer than half the width is cut there, so the line stays in sight.
    hit(longPath + QString(200, u'x'), 1, 1);
    list();
    // The 200 extra letters make the path far wider than the limit: a viewport 1000 wide gives the
    // column 500.
    EXPECT_EQ(header.sectionSize(0), view.viewport()->width() / 2);
    EXPECT_EQ(total(), view.viewport()->width());
    // Also once the list is emptied for the next search.
    bar->ClearTab(TabFindInFiles, true);
    EXPECT_EQ(header.sectionSize(0), view.viewport()->width() / 2);
    EXPECT_EQ(total(), view.viewport()->width());

    // A width the user gives stays, also for the next session.
    view.header()->resizeSection(0, 80);
    hit(longPath + "/deeper/still.xml", 1, 1);
    list();
    EXPECT_EQ(header.sectionSize(0), 80);
    EXPECT_EQ(total(), view.viewport()->width());
    // Stores the width of 80. The view and header references taken above end with this bar, so the
    // checks below call list() anew.
    bar.reset();
    bar = std::make_unique<COutputBar>(store, [] { return false; });
    hit(longPath, 1, 1);
    EXPECT_EQ(list().header()->sectionSize(0), 80);
    // Only the first column was sized by hand; this one still fits its contents after the restart.
    EXPECT_LT(list().header()->sectionSize(1), 150);
}

TEST(OutputBarImages, AHitLooksLikeAResultAndNotLikeAnError)
{
    // Counts the clearly red pixels and skips those that are less than half opaque. Red must lead
    // both green and blue by more than 60: (200, 40, 40) counts, while (230, 200, 60) does not.
    auto redPixels = [](int image) {
        const QImage pixels = COutputBar::RowImage(image).pixmap(16, 16).toImage();
        int red = 0;
        int ink = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QColor c = pixels.pixelColor(x, y);
                if (c.alpha() < 128)
                    continue;
                ++ink;
                if (c.red() > 120 && c.red() > c.green() + 60 && c.red() > c.blue() + 60)
                    ++red;
            }
        }
        // An empty picture has no red pixels either, so it must be shown that something was drawn.
        EXPECT_GT(ink, 20) << image;
        return red;
    };
    EXPECT_GT(redPixels(ImageError), 5);
    EXPECT_EQ(redPixels(ImageFound), 0);
}
