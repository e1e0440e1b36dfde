/*
 * Drives the recent file and recent project lists through the running application: the tests open
 * files or add projects, run menu commands, then read the File menu's sub-menus back as pairs of
 * item text and enabled state. The newest entry comes first, and an entry's command is the first
 * ID of its list plus its zero-based position. The fixture makes the temporary folder the current
 * one for the whole test, since the expected texts hold bare names. The last test shuts the
 * application down and starts it again on the same settings store.
 */
#include "EditorFixture.h"

#include "framework/RecentFileList.h"
#include "resources/commands.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace {

class RecentLists : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Files in the current folder show by name alone, whatever the
        // temporary folder's path.
        m_savedFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override
    {
        EditorFixture::TearDown();
        // Put back last, as the current folder belongs to the whole process and would otherwise
        // carry over into later tests.
        QDir::setCurrent(m_savedFolder);
    }

    // The items of a recent sub-menu of the File menu shown now, as it
    // shows them when it opens.
    static std::vector<std::pair<std::string, bool>> Items(const QString& popupTitle)
    {
        QMenu* file = nullptr;
        for (QAction* top : TheMainFrame()->menuBar()->actions())
            if (top->text() == QLatin1String("&File"))
                file = top->menu();
        // ASSERT_NE works only in functions returning void, so a missing menu is recorded as a
        // failure and the search goes on over an empty list.
        EXPECT_NE(file, nullptr);
        QMenu* recent = nullptr;
        for (QAction* item : file ? file->actions() : QList<QAction*>())
            if (item->menu() && item->text() == popupTitle)
                recent = item->menu();
        EXPECT_NE(recent, nullptr);
        std::vector<std::pair<std::string, bool>> items;
        if (!recent)
            return items;
        // Sent by hand so that whatever fills the menu on opening runs without a popup on the
        // screen.
        Q_EMIT recent->aboutToShow();
        for (QAction* item : recent->actions())
            items.emplace_back(item->text().toStdString(), item->isEnabled());
        return items;
    }
    static std::vector<std::pair<std::string, bool>> FileItems()
    {
        return Items(QStringLiteral("Recent Files"));
    }
    static std::vector<std::pair<std::string, bool>> ProjectItems()
    {
        return Items(QStringLiteral("Recent Projects"));
    }

private:
    QString m_savedFolder;
};

using ItemList = std::vector<std::pair<std::string, bool>>;

TEST_F(RecentLists, FiveOpenedFilesLeaveTheFourNewestNumbered)
{
    Start();
    // An empty list still shows one item, a disabled placeholder.
    EXPECT_EQ(FileItems(), (ItemList{{"Recent File", false}}));
    for (const char* name : {"a.xml", "b.xml", "c.xml", "d.xml", "R&D.xml"})
        ASSERT_NE(theApp.OpenDocumentFile(Write(QString::fromUtf8(name), "<x/>")), nullptr);
    // a.xml, the oldest of five, has dropped out. The single & marks the digit as the shortcut
    // key, while && makes Qt draw a real ampersand in R&D.xml.
    EXPECT_EQ(FileItems(), (ItemList{{"&1 R&&D.xml", true},
                                  {"&2 d.xml", true},
                                  {"&3 c.xml", true},
                                  {"&4 b.xml", true}}));

    // The no-document menu shows the same list.
    theApp.SaveAllModified();
    Settle();
    ASSERT_EQ(TheMainFrame()->ShownMenu(), IDR_MAINFRAME);
    EXPECT_EQ(FileItems().size(), 4u);
}

TEST_F(RecentLists, ChoosingAnEntryOpensItAndSavingUnderANameAddsIt)
{
    Start();
    const QString a = Write(QStringLiteral("a.xml"), "<a/>");
    ASSERT_NE(theApp.OpenDocumentFile(a), nullptr);
    // Leaves no window open, so the recent entry has to open a.xml again instead of finding it
    // already there.
    theApp.SaveAllModified();
    Settle();
    ASSERT_EQ(OpenWindows(), 0);

    EXPECT_TRUE(Run(ID_FILE_MRU_FIRST));
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetPathName(), a);

    ASSERT_TRUE(Run(ID_FILE_NEW));
    // Queued before the command, because the new document has no path and the save asks for one
    // while Run is still going.
    prompter.ExpectSaveFile({true, {dir.filePath(QStringLiteral("new.xml"))}});
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(FileItems(), (ItemList{{"&1 new.xml", true}, {"&2 a.xml", true}}));
}

TEST_F(RecentLists, AnEntryWhoseFileWasDeletedDisappearsWhenChosen)
{
    Start();
    const QString gone = Write(QStringLiteral("gone.xml"), "<g/>");
    ASSERT_NE(theApp.OpenDocumentFile(gone), nullptr);
    ASSERT_NE(theApp.OpenDocumentFile(Write(QStringLiteral("kept.xml"), "<k/>")), nullptr);
    theApp.SaveAllModified();
    Settle();
    ASSERT_TRUE(QFile::remove(gone));

    prompter.ExpectMessage(Prompter::IdOK);
    // kept.xml was opened last and sits at position 0, so gone.xml is at 1. The command counts as
    // run although the file can't be opened.
    EXPECT_TRUE(Run(ID_FILE_MRU_FIRST + 1));
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages().front().text.contains(gone))
        << prompter.Messages().front().text.toStdString();
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_EQ(FileItems(), (ItemList{{"&1 kept.xml", true}}));
}

TEST_F(RecentLists, ProjectsOpenThroughTheLoaderAndThoseThatFailAreDropped)
{
    Start();
    EXPECT_EQ(ProjectItems(), (ItemList{{"Recent Project", false}}));

    const QString site = dir.filePath(QStringLiteral("site.xpr"));
    const QString lost = dir.filePath(QStringLiteral("lost.xpr"));
    // Only paths are added, as the test writes neither project to disk. site.xpr goes in last and
    // so comes first.
    theApp.AddRecentProject(lost);
    theApp.AddRecentProject(site);
    EXPECT_EQ(ProjectItems(), (ItemList{{"&1 site.xpr", true}, {"&2 lost.xpr", true}}));

    // A project that no longer loads leaves the list.
    EXPECT_TRUE(Run(ID_PROJECT_MRU_FIRST + 1));
    EXPECT_EQ(ProjectItems(), (ItemList{{"&1 site.xpr", true}}));

    // The loader is the one the application is given.
    QStringList asked;
    // Returning true reports a successful load, so the entry stays although site.xpr doesn't
    // exist.
    theApp.SetLoadProjectHook([&](const QString& path) {
        asked.append(path);
        return true;
    });
    EXPECT_TRUE(Run(ID_PROJECT_MRU_FIRST));
    // The hook refers to the local list, so it is taken out before that list goes away.
    theApp.SetLoadProjectHook({});
    EXPECT_EQ(asked, (QStringList{site}));
    EXPECT_EQ(ProjectItems(), (ItemList{{"&1 site.xpr", true}}));
    // Past the list's end nothing runs.
    EXPECT_FALSE(Run(ID_PROJECT_MRU_FIRST + 1));
}

TEST_F(RecentLists, SurviveARestartThroughTheSettings)
{
    auto owned = std::make_unique<SettingsStore>();
    // Taken before ownership moves to the application. Moving the pointer leaves the store at its
    // address, so the test can read it after the exit.
    SettingsStore& store = *owned;
    Start({}, std::move(owned));
    const QString a = Write(QStringLiteral("a.xml"), "<a/>");
    const QString b = Write(QStringLiteral("b.xml"), "<b/>");
    ASSERT_NE(theApp.OpenDocumentFile(a), nullptr);
    ASSERT_NE(theApp.OpenDocumentFile(b), nullptr);
    theApp.AddRecentProject(dir.filePath(QStringLiteral("p.xpr")));
    TheMainFrame()->close();
    theApp.ExitInstance();

    const QString files = QStringLiteral("Recent File List");
    // Stored numbers start at 1 with the newest file, and hold full paths where the menu shows
    // names.
    EXPECT_EQ(store.GetProfileString(files, QStringLiteral("File1")), b);
    EXPECT_EQ(store.GetProfileString(files, QStringLiteral("File2")), a);
    EXPECT_FALSE(store.GetValue(files, QStringLiteral("File3")).has_value());
    EXPECT_EQ(store.GetProfileString(QStringLiteral("Recent Project List"),
                                     QStringLiteral("Project1")),
              dir.filePath(QStringLiteral("p.xpr")));
    // A page count of 0 is the default and is not written.
    EXPECT_FALSE(store.GetValue(QStringLiteral("Settings"), QStringLiteral("PreviewPages")));
    // Written between the two runs, so the 2 read below can only come from the store.
    store.WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("PreviewPages"), 2);

    ASSERT_TRUE(theApp.InitInstance({}));
    EXPECT_EQ(theApp.previewPages, 2);
    EXPECT_EQ(FileItems(), (ItemList{{"&1 b.xml", true}, {"&2 a.xml", true}}));
    EXPECT_EQ(ProjectItems(), (ItemList{{"&1 p.xpr", true}}));
}

} // namespace
