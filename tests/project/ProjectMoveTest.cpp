// Moving files and folders between folders and projects.
#include "ProjectOpsFixture.h"
#include "resources/commands.h"

namespace {

// Moves nodes between folders and projects and compares the tree, the directories on disk and the
// output rows after each attempt. The base SetUp has to run first, because it fills in base and
// project, which the rest of the set-up builds on. Each test then starts with a file and an empty
// folder side by side in site/. After a successful move the tests read the node back from the
// destination's list; after a refused one they check that the old parent still holds it.
class ProjectMoveTest : public ProjectOpsFixture
{
protected:
    void SetUp() override
    {
        ProjectOpsFixture::SetUp();
        MakeFiles("site", {"a.xml"});
        MakeFiles("site/docs", {});
        file = AddTestFile(workspace, *project, "a.xml", base + "site/");
        docs = AddTestFolder(workspace, *project, "docs", base + "site/");
    }

    CProjectFile* file = nullptr;
    CProjectFolder* docs = nullptr;
};

TEST_F(ProjectMoveTest, MiscellaneousFilesTakesFoldersButNoFiles)
{
    workspace.EnsureMiscFiles();
    EXPECT_FALSE(workspace.MoveItem(file, workspace.MiscFiles));
    EXPECT_EQ(LastRow().image, ImageError);
    EXPECT_EQ(LastRow().text, "Moving to Miscellanouse Files is not allowed.");
    EXPECT_EQ(project->files.size(), 1u);
    EXPECT_TRUE(Exists("site/a.xml"));

    // A folder moves here in the tree only: its path stays site/docs/, its directory stays where
    // it was, and the node becomes external to its new project.
    ASSERT_TRUE(workspace.MoveItem(docs, workspace.MiscFiles));
    EXPECT_TRUE(project->folders.empty());
    ASSERT_EQ(workspace.MiscFiles->folders.size(), 1u);
    CProjectFolder* moved = workspace.MiscFiles->folders.front().get();
    EXPECT_EQ(moved->FullPath(), base + "site/docs/");
    EXPECT_EQ(moved->project, workspace.MiscFiles);
    EXPECT_TRUE(moved->isExternal);
    EXPECT_TRUE(Exists("site/docs"));
    EXPECT_EQ(workspace.currentItem, moved);
}

TEST_F(ProjectMoveTest, OnlyTheFirstSevenProjectsCanBeChosen)
{
    // Adds p2 to p8 after site, which makes eight projects, so index 1 is p2 and index 7 is p8.
    for (int i = 2; i <= 8; ++i) {
        const QString name = QStringLiteral("p%1").arg(i);
        MakeFiles(name, {});
        AddTestProject(workspace, name + ".xpr", base + name + u'/');
    }
    ASSERT_EQ(workspace.projects.size(), 8u);
    workspace.SelectItem(file);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(workspace.CanMoveToProject(i), i < kMoveToProjectCommands) << i;
    // Index 7 names a project that exists, so the refusal comes from the limit on commands and not
    // from a missing target.
    EXPECT_FALSE(workspace.MoveToProject(7));
    EXPECT_EQ(file->parent, project);

    ASSERT_TRUE(workspace.MoveToProject(1));
    CProject* second = workspace.projects[1].get();
    ASSERT_EQ(second->files.size(), 1u);
    EXPECT_EQ(second->files.front()->FullPath(), base + "p2/a.xml");
    EXPECT_EQ(second->files.front()->project, second);
    EXPECT_TRUE(Exists("p2/a.xml"));
    EXPECT_FALSE(Exists("site/a.xml"));
    // Both projects need saving: one lost a file and the other gained it.
    EXPECT_FALSE(project->isSaved);
    EXPECT_FALSE(second->isSaved);
}

TEST_F(ProjectMoveTest, AFileKeepsTheUnsavedChangesOfItsDocument)
{
    FakeDocument document(base + "site/a.xml");
    document.modified = true;
    Workspace::LinkDocument(file, &document);

    ASSERT_TRUE(workspace.MoveItem(file, docs));
    ASSERT_EQ(docs->files.size(), 1u);
    CProjectFile* moved = docs->files.front().get();
    EXPECT_TRUE(project->files.empty());
    // The link has to hold in both directions, node to document and document to node.
    EXPECT_EQ(moved->document, &document);
    EXPECT_EQ(document.linked, moved);
    EXPECT_EQ(document.pathName, base + "site/docs/a.xml");
    EXPECT_TRUE(document.modified);
    EXPECT_FALSE(moved->isClean);
    EXPECT_FALSE(document.closed);
    EXPECT_FALSE(document.calls.contains("ask-save"));
    // MakeFiles wrote the file's own name into it, so these bytes show that the content on disk
    // travelled unaltered.
    EXPECT_EQ(ReadBytes(base + "site/docs/a.xml"), "a.xml");
    EXPECT_FALSE(Exists("site/a.xml"));
}

TEST_F(ProjectMoveTest, AFileOnDiskAtTheDestinationIsNeverReplaced)
{
    // The content differs from that of the moved file, so an overwrite would show in the bytes.
    ASSERT_TRUE(WriteBytes(base + "site/docs/a.xml", "theirs"));
    FakeDocument document(base + "site/a.xml");
    Workspace::LinkDocument(file, &document);

    EXPECT_FALSE(workspace.MoveItem(file, docs));
    EXPECT_EQ(LastRow().image, ImageError);
    EXPECT_EQ(LastRow().text, "Cannot move file.");
    EXPECT_EQ(ReadBytes(base + "site/docs/a.xml"), "theirs");
    EXPECT_EQ(ReadBytes(base + "site/a.xml"), "a.xml");
    ASSERT_EQ(project->files.size(), 1u);
    EXPECT_EQ(project->files.front().get(), file);
    EXPECT_EQ(file->document, &document);  // handed back
    EXPECT_TRUE(docs->files.empty());
}

TEST_F(ProjectMoveTest, AFolderNeverGoesIntoItselfAndProjectsNeverMove)
{
    CProjectFolder* inner = AddTestFolder(workspace, *docs, "inner", base + "site/docs/");
    // Accepting this would make docs its own descendant and cut both folders off from the project.
    EXPECT_FALSE(workspace.MoveItem(docs, inner));
    EXPECT_FALSE(workspace.MoveItem(docs, docs));
    EXPECT_EQ(inner->parent, docs);
    EXPECT_EQ(docs->parent, project);
    CProject* other = AddTestProject(workspace, "other.xpr", base);
    EXPECT_FALSE(workspace.MoveItem(project, other));
    EXPECT_EQ(workspace.projects.size(), 2u);
}

}  // namespace
