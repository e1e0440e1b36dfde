/*
 * Drives the editor through its main window with commands, key presses and hand-built Qt events,
 * then checks the windows, selections, saved files and stored settings that result. The tests
 * write their input with Write, bring the program up with Start and look at the current document
 * through View, Doc and Frame. Answers to dialogs and message boxes are queued in prompter first,
 * because the command that asks for them runs to its end inside Run or a key press. Settle comes
 * between an action and the checks that depend on windows having opened, closed or been laid out.
 */
#include "EditorFixture.h"
#include "ListClicks.h"

#include "textengine/SplitterWnd.h"
#include "textengine/TextBuffer.h"
#include "textengine/TextView.h"
#include "framework/OutputSink.h"
#include "output/OutputBar.h"
#include "resources/commands.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QUrl>
#include <QWheelEvent>

#include <array>
#include <vector>

namespace {

// Sorting makes the result independent of the order in which the windows were opened or stacked,
// so the expected lists in the tests must be in sorted order too.
QStringList Captions()
{
    QStringList captions;
    for (QMdiSubWindow* window : TheMainFrame()->MdiArea()->subWindowList()) {
        // A subwindow can still be in the list while hidden, and such a window must not count as
        // an open document.
        if (window->isVisible())
            captions.append(window->windowTitle());
    }
    captions.sort();
    return captions;
}

} // namespace

TEST_F(EditorFixture, OpenFileOpensEveryChosenFileReadOnlyWhenAsked)
{
    QStringList paths;
    for (const char* name : {"f1.xml", "f2.xml", "f3.xml"})
        paths.append(Write(QString::fromUtf8(name), "<f/>"));
    Start();
    // One answer carries all three paths, and its last flag asks for read-only, which shows up
    // below as the suffix in each caption.
    prompter.ExpectOpenFiles({true, paths, true});
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    Settle();
    // This refers to an entry inside the prompter's record, so it is read before the second Run
    // below, which may add another request.
    const Prompter::FileRequest& request = prompter.FileRequests().back();
    EXPECT_TRUE(request.multiple);
    EXPECT_TRUE(request.readOnlyBox);
    EXPECT_EQ(request.filterIndex, 6);
    EXPECT_EQ(request.defaultExtension, QStringLiteral("xml"));
    EXPECT_EQ(Captions(), (QStringList{"f1.xml (Read Only)", "f2.xml (Read Only)",
                                       "f3.xml (Read Only)"}));

    // Cancel opens nothing.
    prompter.ExpectOpenFiles({});
    ASSERT_TRUE(Run(ID_FILE_OPEN));
    // The three windows are those from the first run; the cancelled one still counts as a command
    // that ran.
    EXPECT_EQ(OpenWindows(), 3);
}

TEST_F(EditorFixture, CloseAllWindowsAsksForEachModifiedDocumentAndClosesThemAll)
{
    const QString a = Write(QStringLiteral("a.txt"), "a");
    const QString b = Write(QStringLiteral("b.txt"), "b");
    Start({a});
    theApp.OpenDocumentFile(b);
    Settle();
    // The key goes in at the start of b.txt, turning "b" into "Bb". Only this document is
    // modified, so one queued answer is enough for each attempt to close.
    QTest::keyClicks(View(), "B");

    prompter.ExpectMessage(Prompter::IdCancel);
    ASSERT_TRUE(Run(ID_WINDOW_CLOSE_ALL));
    Settle();
    // Cancel stops the whole command: a.txt stays open as well, although it has no changes to ask
    // about.
    EXPECT_EQ(OpenWindows(), 2);

    prompter.ExpectMessage(Prompter::IdYes);
    ASSERT_TRUE(Run(ID_WINDOW_CLOSE_ALL));
    Settle();
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_TRUE(theApp.DocTemplate()->Documents().empty());
    // Yes has to save before closing, so the typed letter must be on disk.
    EXPECT_EQ(Read(b), QByteArray("Bb"));
    EXPECT_TRUE(theApp.checkProjectsOnSaveAll);
    EXPECT_EQ(TheMainFrame()->ShownMenu(), IDR_MAINFRAME);
}

TEST_F(EditorFixture, WindowCommandsTileAndCascadeTheDocumentWindows)
{
    Start({Write(QStringLiteral("a.txt"), "a")});
    theApp.OpenDocumentFile(Write(QStringLiteral("b.txt"), "b"));
    Settle();
    const QRect area = TheMainFrame()->MdiArea()->viewport()->rect();
    const QList<QMdiSubWindow*> windows = TheMainFrame()->MdiArea()->subWindowList();
    ASSERT_EQ(windows.size(), 2);

    ASSERT_TRUE(Run(ID_WINDOW_TILE_VERT));
    // Side by side, each window takes the full height and the widths share the area: in one 800
    // wide they add up to 800.
    EXPECT_EQ(windows[0]->geometry().height(), area.height());
    EXPECT_EQ(windows[0]->geometry().width() + windows[1]->geometry().width(), area.width());
    // The sum alone would also hold for two half-width windows lying on top of each other.
    EXPECT_NE(windows[0]->geometry().left(), windows[1]->geometry().left());

    ASSERT_TRUE(Run(ID_WINDOW_TILE_HORZ));
    EXPECT_EQ(windows[0]->geometry().width(), area.width());
    EXPECT_EQ(windows[0]->geometry().height() + windows[1]->geometry().height(), area.height());
    EXPECT_NE(windows[0]->geometry().top(), windows[1]->geometry().top());

    ASSERT_TRUE(Run(ID_WINDOW_CASCADE));
    // Cascaded: overlapping, one a step down and right of the other.
    const QPoint step = windows[1]->geometry().topLeft() - windows[0]->geometry().topLeft();
    EXPECT_NE(step.x(), 0);
    // The product is positive only if both steps have the same sign, so either window may be the
    // upper left one: a step of (-20, -20) gives 400.
    EXPECT_GT(step.x() * step.y(), 0);
    EXPECT_TRUE(windows[0]->geometry().intersects(windows[1]->geometry()));

    // Next pane only when the source is split.
    EXPECT_FALSE(TheMainFrame()->Commands().Route().IsEnabled(ID_NEXT_PANE));
    CSplitterWnd* panes = Frame()->Splitter();
    ASSERT_TRUE(panes->SplitColumn(100));
    CTextView* before = panes->ActivePane();
    EXPECT_TRUE(Run(ID_NEXT_PANE));
    EXPECT_NE(panes->ActivePane(), before);
    // The frame's active view must follow the pane, or later commands would act on the pane that
    // was left.
    EXPECT_EQ(Frame()->GetActiveView(), panes->ActivePane());
}

TEST_F(EditorFixture, AFindInFilesRowOpensItsFileAndSelectsTheHit)
{
    const QString path = Write(QStringLiteral("hits.txt"), "alpha beta\r\ngamma beta\r\n");
    Start();
    COutputBar* output = TheMainFrame()->OutputWindow();
    // Adds one search hit to the output window, which takes ownership of the row. Line and column
    // count from 1.
    auto hit = [&](int line, int column) {
        auto row = std::make_unique<OutputRow>();
        row->tab = TabFindInFiles;
        row->text = path;
        row->image = ImageFound;
        row->line = line;
        row->column = column;
        row->length = 4;
        row->lineText = QStringLiteral("gamma beta");
        output->AddRow(std::move(row));
    };
    hit(2, 7);
    hit(9, 1);  // the file has changed since
    Settle();

    DoubleClickRow(*output->ReportList(), 0);
    Settle();
    ASSERT_NE(View(), nullptr);
    TextPoint start, end;
    View()->GetSelection(start, end);
    EXPECT_EQ(start, (TextPoint{6, 1}));
    EXPECT_EQ(end, (TextPoint{10, 1}));
    EXPECT_EQ(Doc()->GetPathName(), path);

    DoubleClickRow(*output->ReportList(), 1);
    Settle();
    // The failed jump brings another tab to the front, so row 0 below is the error message and no
    // longer the first hit.
    EXPECT_EQ(output->ShownTab(), int(TabApplication));
    ASSERT_NE(output->ItemRow(0), nullptr);
    EXPECT_EQ(output->ItemRow(0)->text,
              QStringLiteral("Error occurred while trying to seek to line."));
    EXPECT_EQ(OpenWindows(), 1);  // the open document was reused
}

TEST_F(EditorFixture, FilesDroppedOnTheMainWindowOpenAsDocuments)
{
    const QString a = Write(QStringLiteral("d1.css"), "p {}");
    const QString b = Write(QStringLiteral("d2.sql"), "select 1");
    Start();
    // The drag events keep only a pointer to this data, so it must outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(TheMainFrame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(TheMainFrame(), &drop);
    Settle();
    EXPECT_EQ(Captions(), (QStringList{"d1.css", "d2.sql"}));

    // Dropped on a document's text, files open too and the text stays as it was.
    const QString c = Write(QStringLiteral("d3.txt"), "three");
    QMimeData third;
    third.setUrls({QUrl::fromLocalFile(c)});
    third.setText(QUrl::fromLocalFile(c).toString());  // as file managers send it
    // The events go straight to the viewport, the widget under the pointer when dropping on the
    // text, and not to the main window as above.
    QWidget* text = View()->viewport();
    const std::string before(View()->Line(0));
    QDragEnterEvent enterText(QPoint(40, 10), Qt::CopyAction, &third, Qt::LeftButton,
                              Qt::NoModifier);
    QApplication::sendEvent(text, &enterText);
    QDropEvent dropText(QPointF(40, 10), Qt::CopyAction, &third, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(text, &dropText);
    Settle();
    EXPECT_EQ(Captions(), (QStringList{"d1.css", "d2.sql", "d3.txt"}));
    // Opening the file again brings its existing window forward, so View returns the document that
    // received the drop instead of d3.txt.
    theApp.OpenDocumentFile(b);
    Settle();
    EXPECT_EQ(std::string(View()->Line(0)), "select 1");
}

TEST_F(EditorFixture, ContextMenuAndWheelOfTheSourceView)
{
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    Start({Write(QStringLiteral("long.txt"), text)});
    CSourceView* view = View();

    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(60, 10),
                                view->viewport()->mapToGlobal(QPoint(60, 10)));
    QApplication::sendEvent(view->viewport(), &menuEvent);
    QMenu* menu = TheMainFrame()->LastContextMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isVisible());
    // Joining the entries into one string checks their order and the separators along with the
    // texts.
    QStringList items;
    for (QAction* action : menu->actions())
        items.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(items.join(u'|').toStdString(),
              "&Undo\tCtrl+Z|&Redo\tCtrl+Y|-|Cu&t\tCtrl+X|&Copy\tCtrl+C|&Paste\tCtrl+V|"
              "&Select All\tCtrl+A|-|&Find...\tCtrl+F|-|Goto Line...\tCtrl+G");
    menu->hide();

    // The number of lines per notch is a user setting, so the expected positions are derived from
    // it.
    const int lines = QApplication::wheelScrollLines();
    // Sends a wheel turn given in Qt's angle units, where 120 is one notch and a negative value
    // scrolls down.
    auto wheel = [&](int delta) {
        const QPointF at(50, 50);
        QWheelEvent event(at, view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    wheel(-120);
    EXPECT_EQ(view->TopLine(), lines);
    wheel(-60);
    EXPECT_EQ(view->TopLine(), lines);  // half a notch is kept for later
    wheel(-60);
    EXPECT_EQ(view->TopLine(), 2 * lines);
    // Two notches up undo the two scrolled down so far: 2 * lines - 2 * lines = 0.
    wheel(240);
    EXPECT_EQ(view->TopLine(), 0);
}

TEST_F(EditorFixture, FindAndReplaceKeysReachTheSourceView)
{
    Start({Write(QStringLiteral("find.txt"), "one two\r\ntwo three\r\n")});
    CSourceView* view = View();
    ASSERT_NE(view, nullptr);
    auto selection = [view] {
        TextPoint start, end;
        view->GetSelection(start, end);
        return std::array{start.x, start.y, end.x, end.y};
    };
    // The window's keys act on the command states the idle loop last set.
    auto press = [view](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        TheMainFrame()->Commands().UpdateAll();
        QTest::keyClick(view, key, modifiers);
    };

    // The handler runs while the dialog is up, inside the key press below, so it must be queued
    // before that.
    prompter.ExpectDialog([](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Find"));
        auto* what = d.findChild<QComboBox*>(QStringLiteral("FindWhat"));
        auto* findNext = d.findChild<QPushButton*>(QStringLiteral("findNext"));
        if (!what || !findNext) {
            // ASSERT macros return without a value and cannot be used in a handler that returns
            // int, so the failure is recorded and the dialog rejected.
            ADD_FAILURE() << "no search text or Find Next button";
            return int(QDialog::Rejected);
        }
        what->setEditText(QStringLiteral("two"));
        findNext->click();
        return d.result();
    });
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(prompter.DialogTitles(), std::vector<QString>{QStringLiteral("Find")});
    EXPECT_EQ(selection(), (std::array{4, 0, 7, 0}));
    press(Qt::Key_F3);
    EXPECT_EQ(selection(), (std::array{0, 1, 3, 1}));
    press(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (std::array{4, 0, 7, 0}));

    prompter.ExpectMessage(Prompter::IdOK);  // nothing more to replace
    prompter.ExpectDialog([](QDialog& d) {
        auto* what = d.findChild<QComboBox*>(QStringLiteral("FindWhat"));
        auto* with = d.findChild<QComboBox*>(QStringLiteral("ReplaceWith"));
        auto* all = d.findChild<QPushButton*>(QStringLiteral("replaceAll"));
        if (!what || !with || !all) {
            ADD_FAILURE() << "no texts or Replace All button";
            return int(QDialog::Rejected);
        }
        what->setEditText(QStringLiteral("two"));
        with->setEditText(QStringLiteral("2"));
        // The found word is selected, which makes the selection the scope.
        if (auto* wholeFile = d.findChild<QRadioButton*>(QStringLiteral("scopeWholeFile")))
            wholeFile->setChecked(true);
        all->click();
        d.reject();
        return d.result();
    });
    press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(prompter.DialogTitles(),
              (std::vector<QString>{QStringLiteral("Find"), QStringLiteral("Replace")}));
    EXPECT_EQ(view->Buffer()->Line(0), "one 2");
    // One replacement on each line makes 2; limited to the selected word, the count would be 1.
    EXPECT_EQ(TheMainFrame()->StatusMessage(), QStringLiteral("2 occurrence(s) replaced."));
}

TEST_F(EditorFixture, OutputWindowSizesAreKeptUnderTheirOwnSection)
{
    Start();
    TheMainFrame()->SaveLayout();
    const QString section = QStringLiteral("Workspace\\Docking-SCBar-%1").arg(IDW_OUTPUT);
    SettingsStore& store = theApp.Store();
    COutputBar* output = TheMainFrame()->OutputWindow();
    // The fallback of -1 can never equal a real height, so a key that was not written fails the
    // check.
    EXPECT_EQ(store.GetProfileInt(section, QStringLiteral("sizeHorzCY"), -1), output->height());
    EXPECT_EQ(store.GetProfileInt(section, QStringLiteral("sizeHorzCX"), -1), output->width());
    // The other ways of docking start from the same size until used.
    for (const char* name : {"sizeVertCX", "sizeFloatCX"})
        EXPECT_EQ(store.GetProfileInt(section, QString::fromLatin1(name), -1), output->width())
            << name;

    // Changing the stored height by hand shows that the restore reads this key and does not just
    // keep the current size.
    store.WriteProfileInt(section, QStringLiteral("sizeHorzCY"), 230);
    TheMainFrame()->RestoreLayout(false);
    Settle();
    // The layout may shift the height by a few pixels, so anything from 227 to 233 passes.
    EXPECT_NEAR(output->height(), 230, 3);
}
