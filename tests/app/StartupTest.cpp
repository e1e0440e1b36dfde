/*
 * Checks what a newly constructed application object holds, then takes the global one through a
 * whole session: start without arguments, look at the main window, open the About box, exit, and
 * read the settings file back. The session test is one chain, as each stage uses what the one
 * before left: the window has to exist before commands can run, and the file is read only after
 * ExitInstance has returned. The About box is answered by a scripted prompter, so nothing waits
 * for a user.
 */
#include "app/EditorApp.h"
#include "framework/CommandActions.h"
#include "framework/SettingsStore.h"
#include "mainframe/MainFrame.h"
#include "resources/commands.h"
#include "RegFileText.h"
#include "ScriptedPrompter.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

QStringList MenuBarTitles(QMainWindow& window)
{
    QStringList titles;
    for (QAction* action : window.menuBar()->actions())
        titles.append(action->text());
    return titles;
}

} // namespace

TEST(Startup, ConstructionMakesTheThreeViewKinds)
{
    // A fresh object, so the outcome does not hang on what ran before.
    const CEditorApp app;
    // An assertion, not an expectation: the lines below index kinds[0] to kinds[2] and would read
    // past the end of a shorter list.
    ASSERT_EQ(app.kinds.size(), 3u);
    EXPECT_EQ(app.kinds[0]->name, QStringLiteral("Source"));
    EXPECT_TRUE(app.kinds[0]->inSplitter);
    EXPECT_EQ(app.kinds[1]->name, QStringLiteral("XML Tree"));
    EXPECT_EQ(app.kinds[2]->name, QStringLiteral("Browser"));
    for (const auto& kind : app.kinds) {
        EXPECT_TRUE(kind->stale);
        EXPECT_EQ(kind->view, nullptr);
        // Compares the pointers, so any kind but the first fails here if it claims the splitter;
        // with the check on kinds[0] above, exactly one kind has it.
        EXPECT_FALSE(kind->inSplitter && kind != app.kinds[0]);
    }
    EXPECT_TRUE(app.checkProjectsOnSaveAll);
}

TEST(Startup, NoArgumentsShowsTheEmptyMainWindowAndExitWritesSettings)
{
    ScriptedPrompter prompter;
    ASSERT_TRUE(theApp.InitInstance({}));
    CMainFrame* frame = TheMainFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->MdiArea()->subWindowList().isEmpty());
    EXPECT_EQ(frame->ShownMenu(), IDR_MAINFRAME);
    EXPECT_EQ(MenuBarTitles(*frame),
              (QStringList{"&File", "&View", "&Search", "&Project", "&Tools", "&Help"}));
    for (int bar : {IDW_TOOLBAR_STANDARD, IDW_PROJECT_TOOLBAR, IDW_FIND_TOOLBAR})
        EXPECT_TRUE(frame->ToolBarById(bar)->isVisible()) << bar;
    EXPECT_FALSE(frame->ToolBarById(IDW_FULLSCREEN_TOOLBAR)->isVisible());
    EXPECT_TRUE(frame->statusBar()->isVisible());
    // The message pane and the six indicators.
    EXPECT_EQ(frame->statusBar()->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly).size(),
              7);
    EXPECT_EQ(frame->StatusMessage(), QStringLiteral("Ready"));

    // The About box, through the prompter like every modal dialog.
    prompter.ExpectDialog([](QDialog& dialog) {
        QStringList texts;
        for (QLabel* label : dialog.findChildren<QLabel*>())
            texts.append(label->text());
        EXPECT_TRUE(texts.contains(QStringLiteral("Orvane Studio")));
        EXPECT_TRUE(texts.contains(QStringLiteral("Version 1.4")));
        return int(QDialog::Accepted);
    });
    // The expectation has to be queued before this call, because the command runs the dialog and
    // needs its answer at once.
    EXPECT_TRUE(frame->Commands().Execute(ID_APP_ABOUT));
    ASSERT_EQ(prompter.DialogTitles().size(), 1u);
    EXPECT_EQ(prompter.DialogTitles()[0], QStringLiteral("About Orvane Studio"));

    EXPECT_TRUE(frame->Commands().Execute(ID_APP_EXIT));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(theApp.ExitInstance(), 0);

    QFile file(RegFileSettingsStore::DefaultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    // Sections are sought from the opening bracket with the full root. The closing bracket in each
    // entry matters: without it "Editor" would also be found in the header of "Editor\Colors".
    const QString root = QLatin1Char('[') + kRegRoot + QLatin1Char('\\');
    for (const char* section : {"Editor]", "Editor\\Colors]", "ProjectBar]", "General]",
                                "XMLTree]", "Views]", "Workspace\\Main Window]",
                                "Workspace\\Docking]"})
        EXPECT_TRUE(text.contains(root + QString::fromLatin1(section))) << section;
    // Values are sought anywhere in the text, not within their section, so both "Font" entries can
    // match. The numbers are eight hex digits: 0000000a is 10.
    for (const char* value : {"\"Font\"=\"Courier New\"", "\"FontSize\"=dword:0000000a",
                              "\"ASP\"=dword:ffffffff", "\"spFoldersFirst\"=dword:00000001",
                              "\"Font\"=\"Tahoma\"", "@=\"0sxb\""})
        EXPECT_TRUE(text.contains(QString::fromLatin1(value))) << value;
}
