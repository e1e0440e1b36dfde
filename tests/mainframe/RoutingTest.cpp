#include "FrameFixture.h"
#include "WaitUntil.h"
#include "resources/commands.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace {

constexpr int kFirstTestId = 40001;


} // namespace

TEST(Routing, CommandsTravelViewDocumentChildMainFrameApplication)
{
    FrameFixture f;
    TestChildFrame* child = f.AddChild();
    std::string ran;
    // Command k is handled by route positions k and later, so position k,
    // the first of them, must be the one that runs it.
    auto handle = [&](auto& target, const char* name, int lastCommand) {
        for (int id = kFirstTestId; id <= lastCommand; ++id)
            target.OnCommand(id, [&ran, name] { ran += name; });
    };
    handle(f.view, "view ", kFirstTestId);
    handle(f.document, "document ", kFirstTestId + 1);
    handle(*child, "child ", kFirstTestId + 2);
    handle(f.application, "application ", kFirstTestId + 4);
    // The main frame has no public way to add handlers; its full-screen
    // command stands for it.
    for (int id = kFirstTestId; id < kFirstTestId + 5; ++id) {
        if (id != kFirstTestId + 3) {
            EXPECT_TRUE(f.frame->Commands().Execute(id));
        }
    }
    EXPECT_EQ(ran, "view document child application ");
    EXPECT_FALSE(f.frame->IsFullScreen());
    f.frame->Commands().Execute(ID_VIEW_FULLSCREEN);
    EXPECT_TRUE(f.frame->IsFullScreen());
}

TEST(Routing, UnhandledCommandsAreDisabledAndNeverRun)
{
    FrameFixture f;
    QAction* upper = f.frame->Commands().Find(ID_EDIT_UPPERCASE);
    ASSERT_NE(upper, nullptr);
    f.frame->Commands().UpdateAll();
    EXPECT_FALSE(upper->isEnabled());
    EXPECT_FALSE(f.frame->Commands().Execute(ID_EDIT_UPPERCASE));

    // A handler that its own update handler disables does not run either.
    bool ran = false;
    f.application.OnCommand(kFirstTestId, [&] { ran = true; });
    f.application.OnUpdate(kFirstTestId, [](CCmdUI& ui) { ui.Enable(false); });
    EXPECT_FALSE(f.frame->Commands().Execute(kFirstTestId));
    EXPECT_FALSE(ran);

    // Properties is always greyed and unchecked.
    f.frame->Commands().UpdateAll();
    QAction* properties = f.frame->Commands().Find(ID_VIEW_PROPERTIES);
    EXPECT_FALSE(properties->isEnabled());
    EXPECT_FALSE(properties->isChecked());
}

TEST(Routing, UpdateTextAndCheckReachTheActionBeforeTheMenuOpens)
{
    FrameFixture f;
    f.AddChild();
    QAction* undo = f.frame->Commands().Find(ID_EDIT_UNDO);
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo\tCtrl+Z"));
    f.view.OnCommand(ID_EDIT_UNDO, [] {});
    f.document.OnUpdate(ID_EDIT_UNDO, [](CCmdUI& ui) {
        ui.Enable();
        ui.SetText(QStringLiteral("&Undo Typing\tCtrl+Z"));
        ui.SetCheck(1);
    });
    // The Edit menu refreshes its items as it is about to open.
    QMenu* edit = nullptr;
    for (QAction* top : f.frame->menuBar()->actions())
        if (top->text() == QLatin1String("&Edit"))
            edit = top->menu();
    ASSERT_NE(edit, nullptr);
    Q_EMIT edit->aboutToShow();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Typing\tCtrl+Z"));
    EXPECT_TRUE(undo->isChecked());
}

TEST(Routing, IdleLoopRefreshesToolbarState)
{
    FrameFixture f;
    f.frame->show();
    QAction* newFile = f.frame->Commands().Find(ID_FILE_NEW);
    EXPECT_TRUE(WaitUntil([&] { return !newFile->isEnabled(); }));
    f.application.OnCommand(ID_FILE_NEW, [] {});
    f.frame->Commands().RequestUpdate();
    EXPECT_TRUE(WaitUntil([&] { return newFile->isEnabled(); }));
}

TEST(Routing, DocumentMenuWhileAChildFrameExists)
{
    FrameFixture f;
    EXPECT_EQ(f.frame->ShownMenu(), IDR_MAINFRAME);
    TestChildFrame* child = f.AddChild();
    EXPECT_EQ(f.frame->ShownMenu(), IDR_DOCUMENT);
    EXPECT_EQ(f.frame->menuBar()->actions().size(), 8);
    child->close();
    delete child;
    EXPECT_TRUE(WaitUntil([&] { return f.frame->ShownMenu() == IDR_MAINFRAME; }));
}
