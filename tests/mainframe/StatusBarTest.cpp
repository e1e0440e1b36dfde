/*
 * Checks the status bar of a frame that is really on screen. The first test moves the pointer over
 * a toolbar button and over menu items and waits for the message pane to show each prompt, then to
 * return to the ready text. The second feeds caret positions of growing length through the
 * fixture's view and checks that the position pane neither changes width nor pushes its neighbour.
 */
#include "FrameFixture.h"
#include "WaitUntil.h"
#include "resources/commands.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

const QString kReady = QStringLiteral("Ready");

// Waits, within a bound, for the message pane to say the text.
bool ShowsMessage(const CMainFrame& frame, const QString& text)
{
    return WaitUntil([&] { return frame.StatusMessage() == text; }, 500);
}

// Pointer and menu tests need a window that is exposed and active. The waits use EXPECT because
// the ASSERT macros return from the function, which a constructor does not allow; a failed wait is
// reported and the test goes on.
struct ShownFrame : FrameFixture
{
    ShownFrame()
    {
        frame->setGeometry(0, 0, 800, 600);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
};

} // namespace

TEST(StatusBar, MenuItemsAndButtonsShowTheirPromptWhileHovered)
{
    ShownFrame f;
    EXPECT_EQ(f.frame->StatusMessage(), kReady);
    // Handlers enable New and Open at the next update. Open URL gets none, so it stays greyed for
    // the check further down.
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN})
        f.application.OnCommand(id, [] {});
    f.frame->Commands().UpdateAll();

    QToolBar* standard = f.frame->ToolBarById(IDW_TOOLBAR_STANDARD);
    // The button belongs to the toolbar, which gives null when the action is not on it.
    QWidget* button = standard->widgetForAction(f.frame->Commands().Find(ID_FILE_NEW));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible());
    // Through the window, so the button gets the enter and leave events of
    // a real pointer.
    QWindow* window = f.frame->windowHandle();
    // The event goes to the window, so the button's centre is first converted to the frame's
    // coordinates.
    QTest::mouseMove(window, button->mapTo(f.frame.get(), button->rect().center()));
    EXPECT_TRUE(ShowsMessage(*f.frame, QStringLiteral("Create a new document")));
    EXPECT_EQ(button->toolTip(), QStringLiteral("New File"));
    QTest::mouseMove(window, f.frame->MdiArea()->geometry().center());
    EXPECT_TRUE(ShowsMessage(*f.frame, kReady));

    // Open File in the File menu, reached through the menu bar as a user does.
    QMenuBar* bar = f.frame->menuBar();
    QAction* fileTitle = bar->actions().front();
    // The position is relative to the menu bar, as is the rectangle from actionGeometry.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileTitle).center());
    QMenu* file = fileTitle->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    QAction* open = f.frame->Commands().Find(ID_FILE_OPEN);
    ASSERT_TRUE(file->actions().contains(open));
    QTest::mouseMove(file, file->actionGeometry(open).center());
    EXPECT_TRUE(ShowsMessage(*f.frame, QStringLiteral("Open an existing document")));
    // A greyed item says what it would do, and leaves the bar to the next.
    QAction* url = f.frame->Commands().Find(ID_FILE_OPEN_URL);
    ASSERT_FALSE(url->isEnabled());
    QTest::mouseMove(file, file->actionGeometry(url).center());
    EXPECT_TRUE(ShowsMessage(*f.frame, QStringLiteral("Open a document from a web address")));
    QTest::mouseMove(file, file->actionGeometry(f.frame->Commands().Find(ID_FILE_NEW)).center());
    EXPECT_TRUE(ShowsMessage(*f.frame, QStringLiteral("Create a new document")));
    // Goes back to the greyed item, so the change of prompt is tried in both directions between
    // greyed and enabled items.
    QTest::mouseMove(file, file->actionGeometry(url).center());
    EXPECT_TRUE(ShowsMessage(*f.frame, QStringLiteral("Open a document from a web address")));
    file->close();
    QTest::mouseMove(f.frame->MdiArea(), f.frame->MdiArea()->rect().center());
    EXPECT_TRUE(ShowsMessage(*f.frame, kReady));
}

TEST(StatusBar, PositionPaneKeepsItsWidthAndRoomForLongRanges)
{
    ShownFrame f;
    f.AddChild();
    QLabel* position = f.frame->StatusPane(ID_INDICATOR_POSITION);
    QLabel* caps = f.frame->StatusPane(ID_INDICATOR_CAPS);
    // Caret values count from zero, the shown text from one: 12344 and 99998 become 12345-99999.
    // The cases start with the shortest text and end with the widest range.
    const struct
    {
        CView::CaretStatus caret;
        const char* shown;
    } cases[] = {
        {{0, 0, 0, 0, false}, "Line: 1, Char: 1"},
        {{99998, 9998, 99998, 9998, false}, "Line: 99999, Char: 9999"},
        {{12344, 4, 99998, 9998, false}, "Line: 12345-99999, Char: 5-9999"},
        {{99997, 9997, 99998, 9998, false}, "Line: 99998-99999, Char: 9998-9999"},
    };
    // Minus one means not measured yet. The first and shortest case sets both values, and the
    // later ones must match them.
    int width = -1;
    int capsX = -1;
    for (const auto& c : cases) {
        f.view.status = c.caret;
        f.frame->UpdateStatusPanes();
        QCoreApplication::processEvents();  // lets the bar lay itself out again
        // The pane pads its text with blanks, which are trimmed before comparing.
        EXPECT_EQ(position->text().trimmed(), QString::fromLatin1(c.shown));
        if (width < 0) {
            width = position->width();
            capsX = caps->mapTo(f.frame.get(), QPoint()).x();
        }
        EXPECT_EQ(position->width(), width) << c.shown;
        // The next pane's left edge is compared as well, which catches a shift that the width
        // alone would not show.
        EXPECT_EQ(caps->mapTo(f.frame.get(), QPoint()).x(), capsX) << c.shown;
        // The whole text must fit inside the pane's contents, or its end would be cut off.
        EXPECT_LE(position->fontMetrics().horizontalAdvance(QString::fromLatin1(c.shown)),
                  position->contentsRect().width())
            << c.shown;
    }
}
