#include "EditorFixture.h"
#include "RectCover.h"

#include "output/OutputBar.h"
#include "resources/commands.h"

#include <QApplication>
#include <QWindow>

namespace {

QMdiArea* Area()
{
    return TheMainFrame()->MdiArea();
}

QRect AreaRect()
{
    return Area()->viewport()->rect();
}

// The main window's caption as the window system gets it.
QString ShownCaption()
{
    QWindow* window = TheMainFrame()->windowHandle();
    return window ? window->title() : QStringLiteral("<no window>");
}

// Tiled windows are restored, not maximised, and cover the area exactly.
void ExpectCover(const QList<QMdiSubWindow*>& windows, const QRect& area)
{
    QList<QRect> rects;
    for (int i = 0; i < windows.size(); ++i) {
        EXPECT_FALSE(windows[i]->isMaximized()) << i;
        rects.append(windows[i]->geometry());
    }
    ExpectExactCover(rects, area, "tiling");
}

} // namespace

class WindowsTest : public EditorFixture
{
protected:
    // Opens one document per name and returns their windows in that order.
    QList<QMdiSubWindow*> Open(const QStringList& names)
    {
        QList<QMdiSubWindow*> windows;
        for (const QString& name : names) {
            const QString path = Write(name, name.toUtf8());
            EXPECT_NE(theApp.OpenDocumentFile(path), nullptr) << name.toStdString();
            Settle();
            windows.append(Frame());
        }
        return windows;
    }

    static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        // Where the user types: the text view has the focus.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        ASSERT_EQ(focus, View());
        QTest::keyClick(focus, key, modifiers);
        Settle();
    }
};

TEST_F(WindowsTest, KeysMoveToTheNextWindowAndCloseTheActiveOneFromTheText)
{
    Start();
    const QList<QMdiSubWindow*> w = Open({"a.txt", "b.txt", "c.txt"});
    ASSERT_EQ(Frame(), w[2]);

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int active;
    } steps[] = {
        {Qt::Key_F6, ctrl, 0},       {Qt::Key_Tab, ctrl, 1},     {Qt::Key_Tab, ctrl, 2},
        {Qt::Key_F6, ctrlShift, 1},  {Qt::Key_Backtab, ctrlShift, 0},
        {Qt::Key_Tab, ctrlShift, 2},
    };
    for (const auto& step : steps) {
        Press(step.key, step.modifiers);
        EXPECT_EQ(Frame(), w[step.active])
            << QKeySequence(step.key | step.modifiers).toString().toStdString();
    }
    // The text did not take the keys as typing.
    EXPECT_EQ(View()->Line(0), "c.txt");

    // Ctrl+F4 closes as the close box does: it asks about unsaved work.
    QTest::keyClicks(View(), "x");
    prompter.ExpectMessage(Prompter::IdCancel);
    Press(Qt::Key_F4, ctrl);
    EXPECT_EQ(OpenWindows(), 3);
    prompter.ExpectMessage(Prompter::IdNo);
    Press(Qt::Key_F4, ctrl);
    EXPECT_EQ(OpenWindows(), 2);
    ASSERT_NE(Frame(), nullptr);
    Press(Qt::Key_F4, ctrl);
    Press(Qt::Key_F4, ctrl);
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_EQ(TheMainFrame()->ShownMenu(), IDR_MAINFRAME);
}

TEST_F(WindowsTest, TileAfterAMaximisedWindowRestoresItAndCoversTheArea)
{
    Start();
    const QList<QMdiSubWindow*> w = Open({"a.txt", "b.txt", "c.txt"});
    w[1]->showMaximized();
    Settle();
    ASSERT_TRUE(w[1]->isMaximized());

    ASSERT_TRUE(Run(ID_WINDOW_TILE_HORZ));
    Settle();
    ExpectCover(w, AreaRect());
    EXPECT_EQ(w[0]->width(), AreaRect().width());

    w[0]->showMaximized();
    Settle();
    ASSERT_TRUE(Run(ID_WINDOW_TILE_VERT));
    Settle();
    ExpectCover(w, AreaRect());
    EXPECT_EQ(w[0]->height(), AreaRect().height());

    // Cascade: all inside the area, each a step down and right of the one
    // behind it, the active one in front.
    w[2]->showMaximized();
    Settle();
    ASSERT_TRUE(Run(ID_WINDOW_CASCADE));
    Settle();
    const QList<QMdiSubWindow*> stacked = Area()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stacked.size(), 3);
    EXPECT_EQ(stacked.back(), Frame());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(stacked[i]->isMaximized()) << i;
        EXPECT_TRUE(AreaRect().contains(stacked[i]->geometry())) << i;
        EXPECT_EQ(stacked[i]->size(), stacked[0]->size()) << i;
    }
    const QPoint step = stacked[1]->pos() - stacked[0]->pos();
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(step.x(), step.y());
    EXPECT_EQ(stacked[2]->pos() - stacked[1]->pos(), step);
    EXPECT_EQ(stacked[0]->pos(), AreaRect().topLeft());
}

TEST_F(WindowsTest, NewWindowsCascadeInsideTheAreaOrOpenMaximisedAfterAMaximisedOne)
{
    Start();
    const QRect area = AreaRect();
    const int outputTop = TheMainFrame()->OutputWindow()->geometry().top();
    QList<QMdiSubWindow*> w = Open({"1.txt", "2.txt", "3.txt"});
    for (int i = 0; i < w.size(); ++i) {
        EXPECT_TRUE(area.contains(w[i]->geometry())) << i;
        const QPoint bottom = w[i]->mapTo(TheMainFrame(), QPoint(0, w[i]->height()));
        EXPECT_LE(bottom.y(), outputTop) << i;
        EXPECT_FALSE(w[i]->isMaximized()) << i;
        EXPECT_GE(w[i]->width(), area.width() / 2) << i;
    }
    EXPECT_EQ(w[0]->pos(), area.topLeft());
    const QPoint step = w[1]->pos() - w[0]->pos();
    EXPECT_GT(step.x(), 0);
    EXPECT_EQ(w[2]->pos() - w[1]->pos(), step);

    // Many more wrap round to the top left instead of leaving the area.
    w += Open({"4.txt", "5.txt", "6.txt", "7.txt", "8.txt", "9.txt", "10.txt", "11.txt"});
    bool wrapped = false;
    for (int i = 0; i < w.size(); ++i) {
        EXPECT_TRUE(area.contains(w[i]->geometry())) << i;
        wrapped = wrapped || (i > 0 && w[i]->pos() == area.topLeft());
    }
    EXPECT_TRUE(wrapped);

    Frame()->showMaximized();
    Settle();
    const QList<QMdiSubWindow*> more = Open({"12.txt"});
    EXPECT_TRUE(more[0]->isMaximized());
    EXPECT_EQ(Frame(), more[0]);
    // Restored, it has a place of its own inside the area.
    more[0]->showNormal();
    Settle();
    EXPECT_TRUE(area.contains(more[0]->geometry()));
}

TEST_F(WindowsTest, CaptionIsTheProgramAndTheActiveWindowsCaptionAndNothingElse)
{
    Start();
    EXPECT_EQ(TheMainFrame()->windowTitle(), QStringLiteral("Orvane Studio"));
    const QList<QMdiSubWindow*> w = Open({"a.xml", "b.xml"});
    EXPECT_EQ(ShownCaption(), QStringLiteral("Orvane Studio - b.xml"));
    QTest::keyClicks(View(), "x");
    EXPECT_EQ(ShownCaption(), QStringLiteral("Orvane Studio - b.xml *"));

    // Maximised, the window's caption is not added a second time.
    w[1]->showMaximized();
    Settle();
    ASSERT_TRUE(w[1]->isMaximized());
    EXPECT_EQ(ShownCaption(), QStringLiteral("Orvane Studio - b.xml *"));
    QTest::keyClick(View(), Qt::Key_Z, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(ShownCaption(), QStringLiteral("Orvane Studio - b.xml"));
    Area()->setActiveSubWindow(w[0]);
    Settle();
    ASSERT_TRUE(w[0]->isMaximized());
    EXPECT_EQ(ShownCaption(), QStringLiteral("Orvane Studio - a.xml"));
    w[0]->showNormal();
    Settle();
    EXPECT_EQ(ShownCaption(), QStringLiteral("Orvane Studio - a.xml"));

    // A file name may hold what Qt reads as the modified-mark placeholder.
    Open({"odd[*].txt"});
    EXPECT_EQ(ShownCaption(), QStringLiteral("Orvane Studio - odd[*].txt"));

    ASSERT_TRUE(Run(ID_WINDOW_CLOSE_ALL));
    Settle();
    EXPECT_EQ(ShownCaption(), QStringLiteral("Orvane Studio"));

    // No display name of the program's own, which the window system would
    // append to every caption: it follows the application name.
    const QString name = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("probe"));
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("probe"));
    QCoreApplication::setApplicationName(name);
}
