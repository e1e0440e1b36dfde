// Miscellaneous Files, documents taken into it and leaving it, removing
// nodes with their documents, and what nodes and clones hold.
#include "FakeDocument.h"
#include "ProjectTestTree.h"

#include "RecordingOutputSink.h"

#include "framework/OutputSink.h"
#include "project/ProjectOperation.h"

#include <gtest/gtest.h>

namespace {

// These tests work on nodes and fake documents in memory, so paths such as "/p/" need not exist.
// Of the services only the sink is supplied; the others stay empty.
class WorkspaceMiscTest : public ::testing::Test
{
protected:
    RecordingOutputSink sink;
    Workspace workspace{WorkspaceServices{{}, {}, {}, &sink}};
};

// Another row may clear the tab while an operation runs, freeing its row.
TEST(OperationRowTest, ARowClearedMeanwhileIsAddedAgainWhenItFinishes)
{
    RecordingOutputSink sink;
    OperationRow row(&sink, QStringLiteral("Saving project: x"));
    // Removes the row the constructor added, so a reference kept from then on would dangle.
    sink.ClearTab(TabApplication, true);
    // Row() has to add the row again before it can be written to.
    row.Row().result = QStringLiteral("half");
    // Cleared a second time, so Finish must also restore the row, with its original text and its
    // own result in place of "half".
    sink.ClearTab(TabApplication, true);
    row.Finish(ImageSuccess, QStringLiteral("Success"));
    ASSERT_EQ(sink.RowCount(TabApplication), 1);
    EXPECT_EQ(sink.Row(TabApplication, 0).text, QStringLiteral("Saving project: x"));
    EXPECT_EQ(sink.Row(TabApplication, 0).result, QStringLiteral("Success"));
    EXPECT_EQ(sink.Row(TabApplication, 0).image, ImageSuccess);
}

// Miscellaneous Files is created on demand. A second call must find the existing project rather
// than add another, but still make it active.
TEST_F(WorkspaceMiscTest, MiscellaneousFilesIsMadeOnceAndBecomesActive)
{
    CProject* other = AddTestProject(workspace, "p.xpr", "/p/");
    workspace.SelectItem(other);
    workspace.EnsureMiscFiles();
    CProject* misc = workspace.MiscFiles;
    ASSERT_NE(misc, nullptr);
    EXPECT_EQ(misc->name.toStdString(), "Miscellaneous Files");
    EXPECT_TRUE(misc->path.isEmpty());
    // It has no file of its own, hence needsSaveAs, yet it counts as saved while it is empty.
    EXPECT_TRUE(misc->isMiscellaneous && misc->needsSaveAs && misc->isSaved);
    EXPECT_EQ(workspace.activeProject, misc);
    EXPECT_EQ(workspace.currentItem, misc);

    // Moves the selection away, so the second call's effect on activeProject can be seen.
    workspace.SelectItem(other);
    workspace.EnsureMiscFiles();
    EXPECT_EQ(workspace.MiscFiles, misc);
    EXPECT_EQ(workspace.projects.size(), 2u);
    EXPECT_EQ(workspace.projects.back().get(), misc);
    EXPECT_EQ(workspace.activeProject, misc);
}

TEST_F(WorkspaceMiscTest, OpenedAndNewDocumentsJoinMiscellaneousFiles)
{
    // The path is split at the last '/': "/w/" becomes the node's path and "page.HTML" its name,
    // with the letter case kept.
    FakeDocument opened("/w/page.HTML");
    opened.readOnly = true;
    // Without a path the title becomes the node's name, and the node counts as new with an empty
    // path.
    FakeDocument untitled({}, "Untitled1");
    CProjectFile* page = workspace.AddOpenDocument(&opened);
    CProjectFile* fresh = workspace.AddOpenDocument(&untitled);
    ASSERT_TRUE(page && fresh);

    EXPECT_EQ(page->name.toStdString(), "page.HTML");
    EXPECT_EQ(page->path.toStdString(), "/w/");
    EXPECT_FALSE(page->isNew);
    EXPECT_TRUE(page->isReadOnly);
    EXPECT_EQ(opened.linked, page);
    EXPECT_EQ(fresh->name.toStdString(), "Untitled1");
    EXPECT_TRUE(fresh->path.isEmpty());
    EXPECT_TRUE(fresh->isNew);
    EXPECT_EQ(fresh->parent, workspace.MiscFiles);
    EXPECT_FALSE(workspace.MiscFiles->isSaved);
    EXPECT_EQ(workspace.currentItem, fresh);

    // The same file again: its node is there, and its document comes forward.
    FakeDocument again("/w/page.HTML");
    // Null means that no node was added for this document. It stays unlinked, and the document
    // already open for that path is activated instead.
    EXPECT_EQ(workspace.AddOpenDocument(&again), nullptr);
    EXPECT_TRUE(opened.calls.contains("activate"));
    EXPECT_EQ(again.linked, nullptr);
    EXPECT_EQ(workspace.MiscFiles->files.size(), 2u);
    EXPECT_EQ(workspace.currentItem, page);
}

TEST_F(WorkspaceMiscTest, ClosingAnUntitledDocumentTakesItsNodeAway)
{
    // Held by pointer so that the test can destroy each document at a chosen moment, which plays
    // the closing.
    auto untitled = std::make_unique<FakeDocument>(QString(), "Untitled1");
    auto saved = std::make_unique<FakeDocument>("/w/a.xml");
    workspace.AddOpenDocument(untitled.get());
    CProjectFile* file = workspace.AddOpenDocument(saved.get());

    saved->modified = true;
    // Setting the document's field tells nobody; the node learns of the change through this call.
    file->DocumentModifiedChanged(true);
    EXPECT_FALSE(file->isClean);
    // A document with a path leaves its node behind, unlinked and clean again although it had
    // unsaved edits.
    saved.reset();
    ASSERT_EQ(workspace.MiscFiles->files.size(), 2u);
    EXPECT_EQ(file->document, nullptr);
    EXPECT_TRUE(file->isClean);

    // An untitled document has no file its node could refer to, so the node goes with it.
    untitled.reset();
    EXPECT_EQ(DumpTree(*workspace.MiscFiles).toStdString(), "a.xml@/w/");
    EXPECT_NE(workspace.currentItem, nullptr);
}

TEST_F(WorkspaceMiscTest, SavingAnUntitledDocumentGivesItsNodeThePath)
{
    FakeDocument untitled({}, "Untitled2");
    CProjectFile* file = workspace.AddOpenDocument(&untitled);
    // The path is set on the document alone, and the node follows through the link.
    untitled.LinkSetPathName("/w/saved.xml");
    EXPECT_EQ(file->FullPath().toStdString(), "/w/saved.xml");
    EXPECT_FALSE(file->isNew);
}

TEST_F(WorkspaceMiscTest, RemovingAFolderAsksForEachUnsavedDocument)
{
    CProject* project = AddTestProject(workspace, "p.xpr", "/p/");
    CProjectFolder* folder = AddTestFolder(workspace, *project, "d", "/p/");
    CProjectFile* clean = AddTestFile(workspace, *folder, "1.xml", "/p/d/");
    CProjectFile* dirty = AddTestFile(workspace, *folder, "2.xml", "/p/d/");
    FakeDocument cleanDoc("/p/d/1.xml");
    FakeDocument dirtyDoc("/p/d/2.xml");
    Workspace::LinkDocument(clean, &cleanDoc);
    Workspace::LinkDocument(dirty, &dirtyDoc);
    dirtyDoc.modified = true;
    // Plays the user cancelling the question about unsaved changes.
    dirtyDoc.saveAnswer = false;
    project->MarkModified(false);

    // Last file first: the cancelled question stops before the other file.
    EXPECT_FALSE(workspace.RemoveItem(folder, false));
    EXPECT_EQ(DumpTree(*project).toStdString(), "d@/p/{1.xml@/p/d/ 2.xml@/p/d/}");
    EXPECT_FALSE(cleanDoc.closed);
    EXPECT_FALSE(dirtyDoc.closed);

    dirtyDoc.saveAnswer = true;
    // The current item lies inside the folder about to go, so the selection has to move to
    // something that survives, here the project.
    workspace.currentItem = clean;
    EXPECT_TRUE(workspace.RemoveItem(folder, false));
    EXPECT_TRUE(project->folders.empty());
    EXPECT_TRUE(cleanDoc.closed && dirtyDoc.closed);
    // The clean document is closed without a question; the other is asked about once in each
    // attempt, which makes 2.
    EXPECT_EQ(cleanDoc.calls.count("ask-save"), 0);
    EXPECT_EQ(dirtyDoc.calls.count("ask-save"), 2);
    EXPECT_EQ(workspace.currentItem, project);
    EXPECT_FALSE(project->isSaved);
}

TEST_F(WorkspaceMiscTest, RemovingAProjectForgetsIt)
{
    CProject* project = AddTestProject(workspace, "p.xpr", "/p/");
    FakeDocument untitled({}, "Untitled3");
    workspace.AddOpenDocument(&untitled);
    CProjectFile* file = AddTestFile(workspace, *project, "a.xml", "/p/");
    // Makes the doomed project hold both the current item and the active state, which
    // Miscellaneous Files had before.
    workspace.SelectItem(file);

    EXPECT_TRUE(workspace.RemoveItem(project, false));
    // Miscellaneous Files is still there, but it is not made active in the other project's place.
    EXPECT_EQ(workspace.projects.size(), 1u);
    EXPECT_EQ(workspace.currentItem, nullptr);
    EXPECT_EQ(workspace.activeProject, nullptr);

    EXPECT_TRUE(workspace.RemoveItem(workspace.MiscFiles, false));
    // The pointer must be reset with the project, or later users of MiscFiles would reach a
    // destroyed object.
    EXPECT_EQ(workspace.MiscFiles, nullptr);
    EXPECT_TRUE(untitled.closed);
}

TEST(ProjectNodes, FullPaths)
{
    Workspace workspace;
    // The path lacks its final '/', and FullPath has to supply it: "/p" and "a.xpr" give
    // "/p/a.xpr".
    CProject* project = AddTestProject(workspace, "a.xpr", "/p");
    CProjectFolder* img = AddTestFolder(workspace, *project, "img", "/site/");
    // A file keeps its own path, whatever folder it hangs under, and the dot in "dir.old" must not
    // make that last part look like a file name.
    CProjectFile* readme = AddTestFile(workspace, *img, "readme", "/dir.old");
    EXPECT_EQ(project->FullPath().toStdString(), "/p/a.xpr");
    EXPECT_EQ(img->FullPath().toStdString(), "/site/img/");
    EXPECT_EQ(readme->FullPath().toStdString(), "/dir.old/readme");
}

TEST(ProjectNodes, CloneCopiesTheSubtreeButNoDocument)
{
    Workspace workspace;
    CProject* project = AddTestProject(workspace, "a.xpr", "/p/");
    CProjectFolder* folder = AddTestFolder(workspace, *project, "d", "/x/");
    folder->isExternal = true;
    CProjectFolder* sub = AddTestFolder(workspace, *folder, "s", "/x/d/");
    CProjectFile* file = AddTestFile(workspace, *sub, "f.xml", "/x/d/s/");
    file->isReadOnly = true;
    FakeDocument document("/x/d/s/f.xml");
    Workspace::LinkDocument(file, &document);

    // The copy points to the same parent and project as the original, but it is not entered in the
    // parent's list; the nodes inside it point to their copied parents.
    const std::unique_ptr<CProjectItem> clone = folder->Clone();
    auto& copy = static_cast<CProjectFolder&>(*clone);
    EXPECT_EQ(DumpTree(copy), DumpTree(*folder));
    EXPECT_TRUE(copy.isExternal);
    EXPECT_EQ(copy.parent, project);
    EXPECT_EQ(copy.project, project);
    ASSERT_EQ(copy.folders.size(), 1u);
    EXPECT_EQ(copy.folders[0]->parent, &copy);
    CProjectFile& fileCopy = *copy.folders[0]->files[0];
    EXPECT_EQ(fileCopy.parent, copy.folders[0].get());
    EXPECT_TRUE(fileCopy.isReadOnly);
    // A document is linked to one node at a time, so the copy starts without one and the document
    // still points to the original.
    EXPECT_EQ(fileCopy.document, nullptr);
    EXPECT_EQ(document.linked, file);

    // Moves the link over on both sides: the copy gets the document, the document points to the
    // copy, and the original is left with none.
    Workspace::TakeOverDocuments(*folder, copy);
    EXPECT_EQ(fileCopy.document, &document);
    EXPECT_EQ(document.linked, &fileCopy);
    EXPECT_EQ(file->document, nullptr);
}

}  // namespace
