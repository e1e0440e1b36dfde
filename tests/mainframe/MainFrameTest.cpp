/*
 * Checks the main frame's window state as a user would see it: bars, full screen, saved layout,
 * status panes and the output window. Commands are run through the frame's own command table, and
 * the resulting visibility, geometry or text is compared. The layout tests close or save one frame
 * and then build a second on the same store, so whatever carries over must have gone through the
 * store.
 */
#include "FrameFixture.h"
#include "output/OutputBar.h"
#include "resources/commands.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Each flag is true when its bar is not hidden. The defaulted comparison lets one expectation
// check all five together.
struct BarState
{
    bool standard, project, find, status, fullScreenBar;
    bool operator==(const BarState&) const = default;
};

// Asks isHidden rather than isVisible, because a bar in a window that has not been shown is not
// visible even when nobody hid it. The values must follow the field order of BarState.
BarState Bars(const CMainFrame& frame)
{
    return {!frame.ToolBarById(IDW_TOOLBAR_STANDARD)->isHidden(),
            !frame.ToolBarById(IDW_PROJECT_TOOLBAR)->isHidden(),
            !frame.ToolBarById(IDW_FIND_TOOLBAR)->isHidden(), !frame.statusBar()->isHidden(),
            !frame.ToolBarById(IDW_FULLSCREEN_TOOLBAR)->isHidden()};
}

} // namespace

TEST(MainFrame, FullScreenHidesTheBarsAndEscapeBringsBackTheSameLayout)
{
    FrameFixture f;
    f.frame->setGeometry(100, 80, 800, 600);
    f.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
    // The command toggles, so the find toolbar goes from shown to hidden. Coming back from full
    // screen with the default bars would therefore fail the comparison with before.
    f.frame->Commands().Execute(ID_VIEW_FIND_TOOLBAR);  // a layout of the user's own
    const BarState before = Bars(*f.frame);
    const QRect geometry = f.frame->geometry();
    EXPECT_EQ(before, (BarState{true, true, false, true, false}));

    EXPECT_TRUE(f.frame->Commands().Execute(ID_VIEW_FULLSCREEN));
    EXPECT_TRUE(f.frame->IsFullScreen());
    EXPECT_TRUE(f.frame->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(Bars(*f.frame), (BarState{false, false, false, false, true}));

    QTest::keyClick(f.frame.get(), Qt::Key_Escape);
    EXPECT_FALSE(f.frame->IsFullScreen());
    EXPECT_FALSE(f.frame->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(Bars(*f.frame), before);
    EXPECT_EQ(f.frame->geometry(), geometry);
}

TEST(MainFrame, LayoutSurvivesANewFrameOnTheSameStore)
{
    FrameFixture f;
    f.frame->setGeometry(120, 90, 700, 500);
    f.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
    // These two toggles hide the project toolbar and the status bar, which gives the second and
    // fourth false values expected from the new frame.
    f.frame->Commands().Execute(ID_VIEW_PROJECT_TOOLBAR);
    f.frame->Commands().Execute(ID_VIEW_STATUS_BAR);
    const QRect geometry = f.frame->geometry();
    f.frame->close();  // closing saves the layout

    CMainFrame again(f.store, &f.application);
    EXPECT_TRUE(again.LayoutIsValid());
    // The layout is applied before the window is first shown.
    again.RestoreLayout(true);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(Bars(again), (BarState{true, false, true, false, false}));
    // Only the size is compared; the position on screen may differ.
    EXPECT_EQ(again.geometry().size(), geometry.size());
}

TEST(MainFrame, ForeignOrDamagedLayoutsAreIgnored)
{
    FrameFixture f;
    // Hides the standard toolbar before saving. A new frame starts with it shown, so finding it
    // shown after RestoreLayout proves that the stored layout was not applied.
    f.frame->Commands().Execute(ID_VIEW_TOOLBAR);
    f.frame->SaveLayout();

    // A layout naming a bar this frame does not have is ignored whole.
    f.store.WriteProfileString(QStringLiteral("Workspace\\Docking"), QStringLiteral("Bars"),
                               QStringLiteral("Bar59392,Bar12345"));
    CMainFrame foreign(f.store, &f.application);
    EXPECT_FALSE(foreign.LayoutIsValid());
    foreign.RestoreLayout(true);
    EXPECT_FALSE(foreign.ToolBarById(IDW_TOOLBAR_STANDARD)->isHidden());

    // Blocks that do not restore change nothing.
    f.store.WriteProfileString(QStringLiteral("Workspace\\Docking"), QStringLiteral("Bars"),
                               QStringLiteral("Bar59392"));
    // The list of bars no longer holds the unknown name, so now the damage sits in the two binary
    // blocks: one for the bars, one for the window placement.
    f.store.WriteProfileBinary(QStringLiteral("Workspace\\Docking"), QStringLiteral("BarState"),
                               QByteArray("garbage"));
    f.store.WriteProfileBinary(QStringLiteral("Workspace\\Main Window"),
                               QStringLiteral("WindowPlacement"), QByteArray(44, '\x01'));
    CMainFrame damaged(f.store, &f.application);
    // Taken before the restore, so a placement read from the damaged block would show up as a
    // different size.
    const QSize size = damaged.size();
    damaged.RestoreLayout(true);
    EXPECT_FALSE(damaged.ToolBarById(IDW_TOOLBAR_STANDARD)->isHidden());
    EXPECT_EQ(damaged.size(), size);
}

TEST(MainFrame, StatusPanesShowTheSourceViewCaret)
{
    FrameFixture f;
    const QString spaces(10, u' ');
    // Refreshes the panes before reading one, so each expectation sees the status the view has at
    // that moment.
    auto pane = [&](int id) {
        f.frame->UpdateStatusPanes();
        return f.frame->StatusPane(id)->text();
    };
    EXPECT_EQ(pane(ID_INDICATOR_POSITION), QStringLiteral(" "));

    f.AddChild();
    EXPECT_EQ(pane(ID_INDICATOR_POSITION), QStringLiteral(" "));  // not a source view
    f.view.status = CView::CaretStatus{0, 4, 0, 4, false};
    EXPECT_EQ(pane(ID_INDICATOR_POSITION), QStringLiteral("Line: 1, Char: 5") + spaces);
    EXPECT_EQ(pane(ID_INDICATOR_OVR), QStringLiteral(" "));
    f.view.status = CView::CaretStatus{0, 5, 2, 3, true};
    EXPECT_EQ(pane(ID_INDICATOR_POSITION), QStringLiteral("Line: 1-3, Char: 6-4") + spaces);
    EXPECT_EQ(pane(ID_INDICATOR_OVR), QStringLiteral("OVR"));
    EXPECT_EQ(pane(ID_INDICATOR_READ), QStringLiteral(" "));
    f.view.readOnly = true;
    EXPECT_EQ(pane(ID_INDICATOR_READ), QStringLiteral("READ"));
}

TEST(MainFrame, OutputWindowTakesErrorsAndToggles)
{
    FrameFixture f;
    f.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
    COutputBar* output = f.frame->OutputWindow();
    ASSERT_NE(output, nullptr);
    EXPECT_TRUE(output->isVisible());

    // The line break and the blanks around the message must not produce extra rows: one error is
    // one row.
    f.frame->ReportError(QStringLiteral("  Something failed\r\n  "));
    ASSERT_EQ(output->RowCount(TabApplication), 1);

    EXPECT_TRUE(f.frame->Commands().Execute(ID_VIEW_OUTPUT));
    EXPECT_FALSE(output->isVisible());
    // The check mark is read from the action, so the update handlers are run first to bring it in
    // line with the window.
    f.frame->Commands().UpdateAll();
    EXPECT_FALSE(f.frame->Commands().Find(ID_VIEW_OUTPUT)->isChecked());
    EXPECT_TRUE(f.frame->Commands().Execute(ID_VIEW_OUTPUT));
    EXPECT_TRUE(output->isVisible());

    // Full screen hides it and brings it back.
    f.frame->Commands().Execute(ID_VIEW_FULLSCREEN);
    EXPECT_FALSE(output->isVisible());
    QTest::keyClick(f.frame.get(), Qt::Key_Escape);
    EXPECT_TRUE(output->isVisible());
}

TEST(MainFrame, ANewProfileFitsTheScreenWithTheOutputAFifthHighAndSavedSizesStay)
{
    FrameFixture f;
    f.frame->RestoreLayout(true);  // nothing stored
    const QRect available = f.frame->screen()->availableGeometry();
    // Four fifths in both directions: 1920x1040 of available screen gives a window of 1536x832.
    EXPECT_EQ(f.frame->size(), available.size() * 4 / 5);
    // Whole-pixel rounding can shift the centre slightly, hence the allowance of two pixels.
    EXPECT_LE((f.frame->geometry().center() - available.center()).manhattanLength(), 2);
    f.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.frame.get()));
    COutputBar* output = f.frame->OutputWindow();
    // The tolerance is a twenty-fifth of the window height: at 800 high, the output may be 128 to
    // 192 instead of exactly 160.
    EXPECT_NEAR(output->height(), f.frame->height() / 5, f.frame->height() / 25);

    // A height of the user's own comes back instead.
    const int fifth = output->height();
    f.frame->resizeDocks({output}, {fifth + 30}, Qt::Vertical);
    // Delivers the pending layout requests at once, so the height read next is the one the docks
    // have settled on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int chosen = output->height();
    // The layout may not grant all 30 pixels. The chosen height must still differ clearly from the
    // default fifth, or the final check, within 2 pixels, could not tell a restored height from a
    // default one.
    ASSERT_GT(chosen, fifth + 10);
    f.frame->close();
    CMainFrame again(f.store, &f.application);
    again.RestoreLayout(true);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_NEAR(again.OutputWindow()->height(), chosen, 2);
}
