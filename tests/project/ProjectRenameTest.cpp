// Renaming files, folders and projects on disk from the explorer's labels.
#include "ProjectOpsFixture.h"

namespace {

// Renames nodes through BeginRename, which tells whether a label may be edited and can supply its
// text, and Rename, which does the work and returns a RenameResult. Each outcome is also compared
// with the output row it posts and with the names on disk. Where a document is linked, its
// recorded calls show the order in which the rename informed it. A refused, failed or unchanged
// rename has to leave the node and the files as they were.
class ProjectRenameTest : public ProjectOpsFixture
{
protected:
    // Requires the row to be the only one so far, so it suits just the first rename of a test;
    // later ones look at LastRow directly. A failed ASSERT ends this helper but not the test that
    // called it.
    void ExpectRow(const QString& text, int image, const QString& result)
    {
        ASSERT_EQ(sink.RowCount(TabApplication), 1);
        EXPECT_EQ(LastRow().text, text);
        EXPECT_EQ(LastRow().image, image);
        EXPECT_EQ(LastRow().result, result);
    }
};

TEST_F(ProjectRenameTest, AFolderToItsOwnNameTouchesNothing)
{
    MakeFiles("site/docs", {"a.xml"});
    CProjectFolder* docs = AddTestFolder(workspace, *project, "docs", base + "site/");
    AddTestFile(workspace, *docs, "a.xml", base + "site/docs/");
    QString bare;
    ASSERT_TRUE(workspace.BeginRename(docs, &bare));
    EXPECT_EQ(bare, "docs");

    // Keeping the name counts as a cancelled edit: the row carries the success image with a cancel
    // text, and the project stays saved.
    EXPECT_EQ(workspace.Rename(docs, "docs"), RenameResult::Unchanged);
    ExpectRow("Renaming docs to docs", ImageSuccess, "User cancelled operation");
    EXPECT_EQ(DumpTree(*project), "docs@" + base + "site/{a.xml@" + base + "site/docs/}");
    EXPECT_TRUE(Exists("site/docs/a.xml"));
    EXPECT_TRUE(project->isSaved);
}

TEST_F(ProjectRenameTest, ANewUntitledFileIsRefused)
{
    CProjectFile* untitled = AddTestFile(workspace, *project, "Untitled1", {});
    // The flag marks a file that has no place on disk yet. Both entry points refuse it, so calling
    // Rename without BeginRename does not get round the rule.
    untitled->isNew = true;
    EXPECT_FALSE(workspace.BeginRename(untitled));
    EXPECT_EQ(workspace.Rename(untitled, "a.xml"), RenameResult::Refused);
    ExpectRow("Renaming Untitled1 to a.xml", ImageError, "Cannot rename a new, unsaved file");
    EXPECT_EQ(untitled->name, "Untitled1");
    EXPECT_FALSE(Exists("site/a.xml"));
}

TEST_F(ProjectRenameTest, AnExistingNameIsNeverReplaced)
{
    MakeFiles("site", {"a.xml", "b.xml"});
    CProjectFile* a = AddTestFile(workspace, *project, "a.xml", base + "site/");
    EXPECT_EQ(workspace.Rename(a, "b.xml"), RenameResult::Failed);
    ExpectRow("Renaming a.xml to b.xml", ImageError, "File exists");
    // Each file was filled with its own name, so the bytes tell which file is which and would
    // expose an overwrite or a swap.
    EXPECT_EQ(ReadBytes(base + "site/a.xml"), "a.xml");
    EXPECT_EQ(ReadBytes(base + "site/b.xml"), "b.xml");
    EXPECT_EQ(a->name, "a.xml");
    EXPECT_TRUE(project->isSaved);

    // A name with a separator would move the file elsewhere.
    MakeFiles("site/docs", {});
    EXPECT_EQ(workspace.Rename(a, "docs/c.xml"), RenameResult::Failed);
    EXPECT_EQ(LastRow().result, "Invalid argument");
    EXPECT_TRUE(Exists("site/a.xml"));
    EXPECT_FALSE(Exists("site/docs/c.xml"));
}

TEST_F(ProjectRenameTest, AFileWithADocumentRenamesThroughItWithTheWatchPaused)
{
    MakeFiles("site", {"a.xml"});
    CProjectFile* a = AddTestFile(workspace, *project, "a.xml", base + "site/");
    FakeDocument document(base + "site/a.xml");
    Workspace::LinkDocument(a, &document);
    // Drops whatever linking recorded, so that the comparison below covers the rename alone.
    document.calls.clear();

    EXPECT_EQ(workspace.Rename(a, "b.xml"), RenameResult::Renamed);
    ExpectRow("Renaming a.xml to b.xml", ImageSuccess, "Success");
    // The order matters: the document's watch stops before its path changes and starts again
    // afterwards, so it resumes on b.xml and not on the old name.
    EXPECT_EQ(document.calls,
              (QStringList{"stop-watch", "path " + base + "site/b.xml", "start-watch"}));
    EXPECT_EQ(a->FullPath(), base + "site/b.xml");
    EXPECT_EQ(ReadBytes(base + "site/b.xml"), "a.xml");
    EXPECT_FALSE(Exists("site/a.xml"));
    EXPECT_FALSE(project->isSaved);
}

TEST_F(ProjectRenameTest, EverythingInARenamedFolderFollowsIt)
{
    MakeFiles("site/docs", {"a.xml"});
    MakeFiles("site/docs/inner", {"b.xml"});
    CProjectFolder* docs = AddTestFolder(workspace, *project, "docs", base + "site/");
    CProjectFolder* inner = AddTestFolder(workspace, *docs, "inner", base + "site/docs/");
    CProjectFile* a = AddTestFile(workspace, *docs, "a.xml", base + "site/docs/");
    CProjectFile* b = AddTestFile(workspace, *inner, "b.xml", base + "site/docs/inner/");
    FakeDocument document(base + "site/docs/inner/b.xml");
    document.modified = true;
    Workspace::LinkDocument(b, &document);
    document.calls.clear();

    EXPECT_EQ(workspace.Rename(docs, "pages"), RenameResult::Renamed);
    EXPECT_EQ(LastRow().result, "Success");
    const QString pages = base + "site/pages/";
    // Only docs changes its name; the nodes below it keep theirs and change their path. For
    // example, b.xml goes from site/docs/inner/ to site/pages/inner/.
    EXPECT_EQ(DumpTree(*project), "pages@" + base + "site/{inner@" + pages + "{b.xml@" + pages
                                      + "inner/} a.xml@" + pages + "}");
    const std::vector<const CProjectItem*> moved{inner, a, b};
    // Checks the tree against the disk: a node left with its old path would name a file or folder
    // that is no longer there.
    for (const CProjectItem* node : moved) {
        EXPECT_TRUE(QFileInfo::exists(node->FullPath())) << node->FullPath().toStdString();
    }
    // The open document saves to the new place, its changes still its own.
    EXPECT_EQ(document.calls,
              (QStringList{"stop-watch", "path " + pages + "inner/b.xml", "start-watch"}));
    // The rename must not pass for a save, so the node still counts as changed.
    EXPECT_FALSE(b->isClean);
    EXPECT_FALSE(Exists("site/docs"));
    EXPECT_FALSE(project->isSaved);
}

TEST_F(ProjectRenameTest, ARenamedProjectGoesOnTheRecentList)
{
    // Renaming works on the file itself, so the project file has to be on disk first.
    ASSERT_TRUE(WriteBytes(base + "site/site.xpr", "<project/>"));
    EXPECT_EQ(workspace.Rename(project, "web.xpr"), RenameResult::Renamed);
    EXPECT_TRUE(Exists("site/web.xpr"));
    // The fixture's callback collects these paths; exactly one arrives, the full path under the
    // new name.
    EXPECT_EQ(recent, QStringList{base + "site/web.xpr"});
    workspace.EnsureMiscFiles();
    EXPECT_FALSE(workspace.BeginRename(workspace.MiscFiles));
}

}  // namespace
