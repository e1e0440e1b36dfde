/*
 * Checks the list of open windows at the end of the Window menu. The fixture opens the real popup,
 * cuts off the fixed items and turns the rest into short texts, which the first test compares as
 * windows are added, activated and closed. The second opens more windows than the menu lists and
 * picks one through the dialog, with a scripted prompter standing in for the user.
 */
#include "FrameFixture.h"
#include "ScriptedPrompter.h"
#include "mainframe/SelectWindowDialog.h"
#include "resources/commands.h"

#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct MenuFixture : FrameFixture
{
    MenuFixture()
    {
        frame->resize(900, 700);
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    }

    // AddChild has already activated the child, so the window added last is the active one.
    TestChildFrame* Add(const QString& caption)
    {
        TestChildFrame* child = AddChild();
        child->setWindowTitle(caption);
        return child;
    }

    // Finds the menu by its Cascade action instead of its title. It is looked up on each call
    // because the frame shows a different menu once a child exists. Null means no menu on the bar
    // holds that action.
    QMenu* WindowPopup() const
    {
        for (QAction* top : frame->menuBar()->actions()) {
            if (top->menu() && top->menu()->actions().contains(
                                   frame->Commands().Find(ID_WINDOW_CASCADE)))
                return top->menu();
        }
        return nullptr;
    }

    // The items after the fixed ones, as the user sees the menu open.
    QList<QAction*> ListedItems()
    {
        QMenu* popup = WindowPopup();
        if (!popup)
            return {};
        // Opening the popup is what a user does before reading the list. The call does not wait
        // for a choice, so the items can be copied and the menu hidden again straight away.
        popup->popup(frame->mapToGlobal(QPoint(10, 10)));
        QList<QAction*> items = popup->actions();
        popup->hide();
        // Close All is the last fixed item. Were it absent, indexOf would give -1 and the whole
        // menu would come back, which the comparisons would notice.
        const qsizetype fixed =
            items.indexOf(frame->Commands().Find(ID_WINDOW_CLOSE_ALL)) + 1;
        return items.mid(fixed);
    }

    // A separator becomes a dash and a checked item starts with [x], so one list comparison covers
    // text, order and check marks.
    static QStringList Texts(const QList<QAction*>& items)
    {
        QStringList texts;
        for (const QAction* item : items)
            texts.append(item->isSeparator() ? QStringLiteral("-")
                                             : (item->isChecked() ? QStringLiteral("[x] ")
                                                                  : QString())
                             + item->text());
        return texts;
    }
};

} // namespace

TEST(WindowMenu, ListsTheOpenWindowsNumberedWithTheActiveOneChecked)
{
    MenuFixture f;
    TestChildFrame* a = f.Add(QStringLiteral("a.xml"));
    // A single ampersand in a menu text marks the shortcut letter, so the one in the caption must
    // be doubled to appear as itself.
    f.Add(QStringLiteral("R&D notes.txt *"));
    TestChildFrame* c = f.Add(QStringLiteral("c.css"));
    ASSERT_NE(f.WindowPopup(), nullptr);
    EXPECT_EQ(MenuFixture::Texts(f.ListedItems()),
              (QStringList{"-", "&1 a.xml", "&2 R&&D notes.txt *", "[x] &3 c.css"}));

    // Choosing an item activates its window, also from minimised.
    a->showMinimized();
    QList<QAction*> items = f.ListedItems();
    // Item 0 is the separator, so item 1 is the first window, a.xml.
    items[1]->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.frame->MdiArea()->activeSubWindow(), a);
    EXPECT_FALSE(a->isMinimized());
    EXPECT_EQ(MenuFixture::Texts(f.ListedItems()),
              (QStringList{"-", "[x] &1 a.xml", "&2 R&&D notes.txt *", "&3 c.css"}));

    // The list follows closed windows; with none it is gone.
    c->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(MenuFixture::Texts(f.ListedItems()),
              (QStringList{"-", "[x] &1 a.xml", "&2 R&&D notes.txt *"}));
}

TEST(WindowMenu, MoreWindowsListsEveryWindowToChooseFrom)
{
    MenuFixture f;
    ScriptedPrompter prompter;
    QList<TestChildFrame*> children;
    for (int i = 1; i <= 11; ++i)
        children.append(f.Add(QStringLiteral("file%1.txt").arg(i)));

    const QList<QAction*> items = f.ListedItems();
    // A separator, nine numbered windows and the item for the rest; windows ten and eleven are
    // reached only through the dialog.
    ASSERT_EQ(items.size(), 1 + 9 + 1);
    EXPECT_EQ(items[9]->text(), QStringLiteral("&9 file9.txt"));
    EXPECT_FALSE(items[9]->isChecked());  // the active one is not among the nine
    QAction* more = items.back();
    EXPECT_EQ(more->text(), QStringLiteral("&More Windows..."));

    QStringList listed;
    int selected = -1;
    // The answer has to be set up before the trigger below, because the dialog opens and closes
    // within that call.
    prompter.ExpectDialog([&](QDialog& dialog) {
        // Another kind of dialog is rejected. The list then stays empty and selected stays -1, so
        // the checks after the trigger fail.
        auto* select = dynamic_cast<SelectWindowDialog*>(&dialog);
        if (!select)
            return int(QDialog::Rejected);
        for (int row = 0; row < select->List()->count(); ++row)
            listed.append(select->List()->item(row)->text());
        selected = select->Chosen();
        // Rows count from zero in the order the windows were added, so row 9 is file10.txt, the
        // window expected to be active afterwards.
        select->List()->setCurrentRow(9);
        dialog.accept();
        return int(QDialog::Accepted);
    });
    more->trigger();
    EXPECT_EQ(listed.size(), 11);
    EXPECT_EQ(listed.value(10), QStringLiteral("file11.txt"));
    EXPECT_EQ(selected, 10);  // starts on the active window
    EXPECT_EQ(f.frame->MdiArea()->activeSubWindow(), children[9]);

    // Cancel changes nothing.
    prompter.ExpectDialog([](QDialog&) { return int(QDialog::Rejected); });
    // With eleven windows still open, the last item is again the one that opens the dialog.
    f.ListedItems().back()->trigger();
    EXPECT_EQ(f.frame->MdiArea()->activeSubWindow(), children[9]);
}
