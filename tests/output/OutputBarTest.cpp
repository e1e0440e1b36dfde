#include "framework/SettingsStore.h"
#include "output/OutputBar.h"
#include "output/TabBar.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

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

QStringList Column(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

QStringList Headers(const QTreeWidget& list)
{
    QStringList titles;
    for (int i = 0; i < list.columnCount(); ++i)
        titles << list.headerItem()->text(i);
    return titles;
}

bool HasImage(const QTreeWidgetItem* item, int image)
{
    return item->icon(0).cacheKey() == COutputBar::RowImage(image).cacheKey();
}

// The middle of tab's hit span, found the way a user finds it: by pointing.
int TabCentre(const CTabBar& strip, int tab)
{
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

struct OutputBarFixture : ::testing::Test
{
    SettingsStore store;
    bool clearOutput = false;
    std::unique_ptr<COutputBar> bar =
        std::make_unique<COutputBar>(store, [this] { return clearOutput; });
    QTreeWidget& list() { return *bar->ReportList(); }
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
    EXPECT_EQ(list().header()->sectionSize(0), 150);
}

TEST_F(OutputBarFixture, ApplicationOutputShowsNewestFirstOrOnlyTheLatestRow)
{
    struct Case { bool clear; QStringList shown; };
    for (const Case& c : {Case{false, {"third", "second", "first"}}, Case{true, {"third"}}}) {
        SCOPED_TRACE(c.clear);
        bar->ClearTab(TabApplication, true);
        clearOutput = c.clear;
        bar->ShowTab(TabFindInFiles, true);  // adding must come back to tab 0
        for (const char* text : {"first", "second", "third"})
            bar->AddRow(MakeRow(TabApplication, text, ImageSuccess, "Success"));
        EXPECT_EQ(bar->ShownTab(), TabApplication);
        EXPECT_EQ(bar->TabStrip()->GetCurSel(), TabApplication);
        EXPECT_EQ(Column(list(), 0), c.shown);
        EXPECT_EQ(bar->RowCount(TabApplication), c.shown.size());
        EXPECT_EQ(list().topLevelItem(0)->text(1), "Success");
    }
}

TEST_F(OutputBarFixture, UpdateRowShowsTheFinalStateOfTheLatestRow)
{
    clearOutput = true;
    OutputRow* row = bar->AddRow(MakeRow(TabApplication, "Saving project", ImageBusy));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(HasImage(list().topLevelItem(0), ImageBusy));
    EXPECT_EQ(list().topLevelItem(0)->text(1), "");

    row->image = ImageError;
    row->result = "Access denied";
    bar->UpdateRow();
    EXPECT_TRUE(HasImage(list().topLevelItem(0), ImageError));
    EXPECT_EQ(list().topLevelItem(0)->text(1), "Access denied");
    EXPECT_EQ(bar->ItemRow(0), row);
}

TEST_F(OutputBarFixture, FindInFilesAppendsAtTheBottomAndShowsTheWindow)
{
    bar->hide();
    bar->AddRow(MakeRow(TabFindInFiles, "/p/a.xml", ImageFound, {}, 12, 7, "  <a x=\"1\"/>"));
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(bar->ShownTab(), TabFindInFiles);
    EXPECT_EQ(bar->TabStrip()->GetCurSel(), TabFindInFiles);
    EXPECT_EQ(Headers(list()), QStringList({"File", "Line #, Position", "Line"}));

    bar->AddRow(MakeRow(TabFindInFiles, "/p/b.xml", ImageFound, {}, 3, 1, "<b/>"));
    bar->AddRow(MakeRow(TabFindInFiles, "2 item(s) found.", ImageNone, {}, 4, 4, "ignored"));
    EXPECT_EQ(Column(list(), 0), QStringList({"/p/a.xml", "/p/b.xml", "2 item(s) found."}));
    EXPECT_EQ(Column(list(), 1), QStringList({"12, 7", "3, 1", ""}));
    EXPECT_EQ(Column(list(), 2), QStringList({"<a x=\"1\"/>", "<b/>", ""}));
    EXPECT_EQ(bar->RowCount(TabFindInFiles), 3);
    EXPECT_EQ(bar->RowCount(TabApplication), 0);
}

TEST_F(OutputBarFixture, XmlOutputDropsASuccessMessageWhenTheNextResultComes)
{
    bar->AddRow(MakeRow(TabXmlOutput, "Bad tag", ImageError, {}, 0, 5, "<a>"));
    bar->AddRow(MakeRow(TabXmlOutput, "Missing end", ImageError, {}, 9, 2, "</b>"));
    EXPECT_EQ(bar->ShownTab(), TabXmlOutput);
    EXPECT_EQ(Headers(list()), QStringList({"Error", "Line #, Position", "Line"}));
    EXPECT_EQ(Column(list(), 0), QStringList({"Missing end", "Bad tag"}));
    // No line, no position: the column stays empty.
    EXPECT_EQ(Column(list(), 1), QStringList({"9, 2", ""}));

    bar->AddRow(MakeRow(TabXmlOutput, "Document is valid", ImageSuccess));
    EXPECT_EQ(bar->RowCount(TabXmlOutput), 3);  // errors before a success stay
    bar->AddRow(MakeRow(TabXmlOutput, "Still valid", ImageSuccess));
    bar->AddRow(MakeRow(TabXmlOutput, "Broken again", ImageError));
    EXPECT_EQ(Column(list(), 0), QStringList({"Broken again"}));
    EXPECT_EQ(bar->RowCount(TabXmlOutput), 1);
}

TEST_F(OutputBarFixture, RowTextsLoseLineBreaksAndOuterWhiteSpace)
{
    struct Case { QString given, stored; };
    const Case cases[] = {
        {"Saved\r\n", "Saved"},
        {"  one\r\ntwo\r\n\r\nthree \t", "one two  three"},
        {"\t\r\n", ""},
        {"lone\nfeed", "lone\nfeed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        OutputRow* row = bar->AddRow(MakeRow(TabFindInFiles, c.given, ImageFound, {}, 1, 1,
                                             c.given));
        EXPECT_EQ(row->text, c.stored);
        EXPECT_EQ(row->lineText, c.stored);
        EXPECT_EQ(list().topLevelItem(list().topLevelItemCount() - 1)->text(2), c.stored);
        OutputRow* app = bar->AddRow(MakeRow(TabApplication, "x", ImageError, c.given));
        EXPECT_EQ(app->result, c.stored);
        EXPECT_EQ(list().topLevelItem(0)->text(1), c.stored);
    }
}

TEST_F(OutputBarFixture, ClearingTheShownTabEmptiesTheList)
{
    bar->AddRow(MakeRow(TabApplication, "a", ImageError));
    bar->AddRow(MakeRow(TabXmlOutput, "b", ImageError));
    bar->ClearTab(TabXmlOutput, false);
    EXPECT_EQ(list().topLevelItemCount(), 0);
    EXPECT_EQ(bar->RowCount(TabApplication), 1);

    bar->ClearTab(TabApplication, true);
    EXPECT_EQ(bar->ShownTab(), TabApplication);
    EXPECT_EQ(bar->TabStrip()->GetCurSel(), TabApplication);
    EXPECT_EQ(bar->RowCount(TabApplication), 0);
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
    COutputBar next(store, [] { return false; });
    next.ShowTab(TabFindInFiles, true);
    EXPECT_EQ(next.ReportList()->header()->sectionSize(1), 77);
    EXPECT_EQ(next.ReportList()->header()->sectionSize(0), 260);
}

TEST_F(OutputBarFixture, ClickingOrKeyingATabSwitchesTheList)
{
    bar->AddRow(MakeRow(TabFindInFiles, "/p/hit.xml", ImageFound, {}, 2, 3, "x"));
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
    std::vector<const OutputRow*> sought;
    bar->SetSeekHandler([&](const OutputRow& row) { sought.push_back(&row); });
    const OutputRow* first =
        bar->AddRow(MakeRow(TabFindInFiles, "/p/a.xml", ImageFound, {}, 5, 2, "a"));
    const OutputRow* second =
        bar->AddRow(MakeRow(TabFindInFiles, "/p/b.xml", ImageFound, {}, 8, 1, "b"));
    bar->AddRow(MakeRow(TabFindInFiles, "2 item(s) found.", ImageNone));
    bar->resize(700, 300);
    bar->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));

    QWidget* viewport = list().viewport();
    auto dclick = [&](int index) {
        const QRect rect = list().visualItemRect(list().topLevelItem(index));
        const QPoint at = rect.center();
        // QTest::mouseDClick never reaches the list's double-click handling offscreen,
        // so the second press comes as the double-click event the platform sends.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &twice);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    };
    dclick(1);
    dclick(2);  // the count row is no hit
    ASSERT_EQ(sought.size(), 1u);
    EXPECT_EQ(sought[0], second);
    EXPECT_EQ(sought[0]->line, 8);

    sought.clear();
    list().clearSelection();
    list().setFocus();
    QTest::keyClick(&list(), Qt::Key_Return);  // nothing selected: the first item
    list().topLevelItem(1)->setSelected(true);
    QTest::keyClick(&list(), Qt::Key_Enter);
    EXPECT_EQ(sought, (std::vector<const OutputRow*>{first, second}));

    sought.clear();
    bar->AddRow(MakeRow(TabApplication, "Loaded", ImageError, "Failed"));
    dclick(0);
    EXPECT_TRUE(sought.empty());
}

TEST(TabBar, AsksTheOwnerBeforeEveryChangeAndHonoursARefusal)
{
    CTabBar strip;
    QSignalSpy spy(&strip, &CTabBar::SelChanging);
    EXPECT_EQ(strip.GetCurSel(), -1);
    EXPECT_EQ(strip.AddTab("Source"), 0);
    EXPECT_EQ(strip.AddTab(""), 1);
    EXPECT_EQ(strip.AddTab("Browser"), 2);
    EXPECT_EQ(strip.GetCurSel(), 0);
    EXPECT_EQ(strip.GetTabText(3), "");
    EXPECT_EQ(strip.GetTabText(-1), "");

    strip.SetCurSel(0);
    strip.SetCurSel(-1);
    EXPECT_EQ(spy.count(), 0);

    bool refuse = true;
    QObject::connect(&strip, &CTabBar::SelChanging,
                     [&](int, int, bool* cancel) { *cancel = refuse; });
    strip.SetCurSel(2);
    EXPECT_EQ(strip.GetCurSel(), 0);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 2);

    refuse = false;
    strip.SetCurSel(2);
    EXPECT_EQ(strip.GetCurSel(), 2);

    strip.RemoveAllTabs(false);
    EXPECT_EQ(strip.GetTabCount(), 0);
    EXPECT_EQ(strip.GetCurSel(), 2);
    // Relisting starts over at the first tab, without asking the owner.
    strip.AddTab("Source");
    EXPECT_EQ(strip.GetCurSel(), 0);
    EXPECT_EQ(spy.count(), 2);
}

TEST(TabBar, TabsOverlapByHalfTheirHeightAndEmptyTitlesKeepTheirSlopes)
{
    CTabBar strip;
    strip.AddTab("");
    strip.AddTab("");
    const int h = strip.TabHeight();
    // Each empty tab is 2h wide; spans start at margin + h/4 and advance by 2h - h/2.
    const int start = 5 + h / 4;
    const int span = 2 * h - h / 2;
    EXPECT_EQ(strip.HitTest(start - 1), -1);
    EXPECT_EQ(strip.HitTest(start), 0);
    EXPECT_EQ(strip.HitTest(start + span - 1), 0);
    EXPECT_EQ(strip.HitTest(start + span), 1);
    EXPECT_EQ(strip.HitTest(start + 2 * span - 1), 1);
    EXPECT_EQ(strip.HitTest(start + 2 * span), -1);
    EXPECT_EQ(strip.sizeHint().height(), h - 1);
}
