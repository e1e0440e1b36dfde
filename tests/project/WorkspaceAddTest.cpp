// Attaching files and folders: duplicates, name clashes, and copying and
// moving real files with the questions and messages they bring.
#include "FakeDocument.h"
#include "ProjectTestTree.h"

#include "FileBytes.h"
#include "RecordingOutputSink.h"
#include "ScriptedPrompter.h"

#include "framework/OutputSink.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test has a real file src/a.xml holding "new" and a project based in site/, so copies and
// moves act on the disk. Add attaches a node for the source in a given mode; the test then
// compares the tree, the files, the error rows in sink and the paths in opened.
class WorkspaceAddTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + u'/';
        ASSERT_TRUE(QDir().mkpath(base + "src") && QDir().mkpath(base + "site"));
        ASSERT_TRUE(WriteBytes(base + "src/a.xml", "new"));
        project = AddTestProject(workspace, "site.xpr", base + "site/");
    }

    // Attaches src/a.xml in mode; true when it was attached.
    bool Add(AddMode mode, CProjectFolder* destination, const QString& from = "src/")
    {
        // Each call makes a fresh node. After a success the workspace owns it and added still
        // points to it; after a refusal it stays in node until the next call replaces it.
        node = MakeTestFile("a.xml", base + from);
        added = static_cast<CProjectFile*>(node.get());
        return workspace.AddItem(node, destination, mode, false, false);
    }

    // Returns the row texts in order and checks on the way that each is an error, so an empty list
    // means that the tab got no row at all.
    QStringList Errors() const
    {
        QStringList texts;
        for (int i = 0; i < sink.RowCount(TabApplication); ++i) {
            EXPECT_EQ(sink.Row(TabApplication, i).image, ImageError);
            texts << sink.Row(TabApplication, i).text;
        }
        return texts;
    }

    QTemporaryDir dir;
    QString base;
    RecordingOutputSink sink;
    QStringList opened;
    FakeDocument openedDocument;
    // The opener notes the path and hands out the same document each time, so a test can tell by
    // address whether a node was linked to it.
    Workspace workspace{WorkspaceServices{[this](const QString& path) -> ProjectDocument* {
                                              opened << path;
                                              return &openedDocument;
                                          },
                                          {}, {}, &sink}};
    CProject* project = nullptr;
    std::unique_ptr<CProjectItem> node;
    CProjectFile* added = nullptr;
};

// Name and path both match here, so the workspace keeps the first node, selects it and opens its
// document instead of replacing anything.
TEST_F(WorkspaceAddTest, SamePathIsADuplicateThatOpensAndSelectsTheFirst)
{
    CProjectFile* first = AddTestFile(workspace, *project, "a.xml", base + "src/");
    node = MakeTestFile("a.xml", base + "src/");
    EXPECT_FALSE(workspace.AddItem(node, project, AddAttach, false, true));
    ASSERT_TRUE(node);  // still the caller's
    EXPECT_EQ(project->files.size(), 1u);
    EXPECT_EQ(workspace.currentItem, first);
    EXPECT_EQ(opened, QStringList{base + "src/a.xml"});
    EXPECT_EQ(first->document, &openedDocument);
    EXPECT_TRUE(Errors().isEmpty());
}

// Only the names clash here: y/a.xml is listed and src/a.xml arrives. The new node takes the old
// one's place and its still open document.
TEST_F(WorkspaceAddTest, SameNameReplacesTheOtherAndTakesItsDocument)
{
    CProjectFile* old = AddTestFile(workspace, *project, "a.xml", base + "y/");
    FakeDocument document(base + "y/a.xml");
    // Unsaved edits have to survive the change of node, which is why added is expected not to be
    // clean.
    document.modified = true;
    Workspace::LinkDocument(old, &document);
    // Cleared so that the unsaved state checked below can only come from the attach.
    project->MarkModified(false);

    ASSERT_TRUE(Add(AddAttach, project));
    EXPECT_EQ(DumpTree(*project), "a.xml@" + base + "src/");
    EXPECT_EQ(added->document, &document);
    EXPECT_EQ(document.linked, added);
    EXPECT_FALSE(added->isClean);
    EXPECT_FALSE(document.closed);
    EXPECT_FALSE(project->isSaved);
    EXPECT_EQ(workspace.currentItem, project);
}

// Letter case counts: "A.xml" and "a.xml" are two files, and folders "d" under "SITE/" and under
// "site/" have two different full paths, so nothing is replaced or refused.
TEST_F(WorkspaceAddTest, NamesAndPathsCompareExactly)
{
    AddTestFile(workspace, *project, "A.xml", base + "src/");
    AddTestFolder(workspace, *project, "d", base + "SITE/");
    EXPECT_TRUE(Add(AddAttach, project));
    node = std::make_unique<CProjectFolder>();
    node->name = "d";
    node->path = base + "site/";
    EXPECT_TRUE(workspace.AddItem(node, project, AddAttach, false, false));
    EXPECT_EQ(project->files.size(), 2u);
    EXPECT_EQ(project->folders.size(), 2u);
}

// Both nodes have the full path base + "d/", so the second is a duplicate even though it is a
// separate object.
TEST_F(WorkspaceAddTest, FolderWithTheSameFullPathIsSelectedNotAdded)
{
    CProjectFolder* first = AddTestFolder(workspace, *project, "d", base);
    node = std::make_unique<CProjectFolder>();
    node->name = "d";
    node->path = base;
    EXPECT_FALSE(workspace.AddItem(node, project, AddAttach, false, false));
    EXPECT_EQ(project->folders.size(), 1u);
    EXPECT_EQ(workspace.currentItem, first);
}

TEST_F(WorkspaceAddTest, CopyTakesTheFileIntoTheProjectsFolder)
{
    ASSERT_TRUE(Add(AddCopy, project));
    // The node is redirected to the copy in the project's folder, while the source file stays
    // where it was.
    EXPECT_EQ(added->path, base + "site/");
    EXPECT_EQ(ReadBytes(base + "site/a.xml"), "new");
    EXPECT_TRUE(QFileInfo::exists(base + "src/a.xml"));
    EXPECT_TRUE(Errors().isEmpty());
}

TEST_F(WorkspaceAddTest, CopyWithinItsOwnFolderOrToMiscellaneousTouchesNoFile)
{
    ASSERT_TRUE(Add(AddCopy, project, "site"));  // no trailing '/': still the same folder
    EXPECT_EQ(added->path, base + "site");
    // A null destination stands for Miscellaneous Files, which has no folder to copy into, so the
    // node keeps its source path.
    ASSERT_TRUE(Add(AddCopy, nullptr));
    EXPECT_EQ(added->path, base + "src/");
    EXPECT_EQ(added->parent, workspace.MiscFiles);
    // The project's folder is still empty, so neither call wrote a copy.
    EXPECT_EQ(QDir(base + "site").entryList(QDir::Files), QStringList{});
}

TEST_F(WorkspaceAddTest, CopyOverAnExistingFileAsksFirst)
{
    ASSERT_TRUE(WriteBytes(base + "site/a.xml", "old"));
    const QString question = "The file \"a.xml\" already exists in " + base
                             + "site/. Do you want to overwrite the existing file?\n"
                               "Press OK to overwrite.\nPress Cancel to abort the operation.";
    ScriptedPrompter prompter;
    // One answer for each attempt: the first Add is refused by Cancel, the second goes through
    // with OK.
    prompter.ExpectMessage(Prompter::IdCancel);
    prompter.ExpectMessage(Prompter::IdOK);

    EXPECT_FALSE(Add(AddCopy, project));
    EXPECT_EQ(ReadBytes(base + "site/a.xml"), "old");
    EXPECT_TRUE(project->files.empty());
    EXPECT_EQ(Errors(), QStringList{"User aborted overwrite operation."});

    EXPECT_TRUE(Add(AddCopy, project));
    EXPECT_EQ(ReadBytes(base + "site/a.xml"), "new");
    // Listing the whole folder also shows that the overwrite left no extra file behind.
    EXPECT_EQ(QDir(base + "site").entryList(QDir::Files), QStringList{"a.xml"});

    ASSERT_EQ(prompter.Messages().size(), 2u);
    for (const auto& message : prompter.Messages()) {
        EXPECT_EQ(message.text, question);
        EXPECT_EQ(message.buttons, Prompter::OKCancel);
        EXPECT_EQ(message.icon, Prompter::IconExclamation);
    }
}

TEST_F(WorkspaceAddTest, CopyOntoAClashAsksEvenWithoutAFileAndReportsAFailedCopy)
{
    AddTestFile(workspace, *project, "a.xml", base + "other/");
    ScriptedPrompter prompter;
    prompter.ExpectMessage(Prompter::IdOK);
    prompter.ExpectMessage(Prompter::IdOK);
    ASSERT_TRUE(Add(AddCopy, project));
    EXPECT_EQ(ReadBytes(base + "site/a.xml"), "new");

    // The source is gone: neither copy can be made.
    ASSERT_TRUE(QFile::remove(base + "src/a.xml"));
    CProjectFolder* sub = AddTestFolder(workspace, *project, "sub", base + "site/");
    EXPECT_FALSE(Add(AddCopy, sub));
    EXPECT_EQ(Errors(), QStringList{"Error occured during copying of file."});
}

TEST_F(WorkspaceAddTest, MoveCarriesTheFileAndItsDocument)
{
    // Built by hand rather than through Add, because the document has to be linked before the node
    // is attached.
    node = MakeTestFile("a.xml", base + "src/");
    added = static_cast<CProjectFile*>(node.get());
    FakeDocument document(base + "src/a.xml");
    Workspace::LinkDocument(added, &document);
    // Drops whatever linking recorded, so the list compared below holds the move's calls alone.
    document.calls.clear();

    ASSERT_TRUE(workspace.AddItem(node, project, AddMove, false, false));
    EXPECT_FALSE(QFileInfo::exists(base + "src/a.xml"));
    EXPECT_EQ(ReadBytes(base + "site/a.xml"), "new");
    EXPECT_EQ(added->FullPath(), base + "site/a.xml");
    // Watching stops before the path changes and starts again afterwards, so the watch never spans
    // the change from the old path to the new one.
    EXPECT_EQ(document.calls,
              QStringList({"stop-watch", "path " + base + "site/a.xml", "start-watch"}));
}

// Four refusals, whose messages are compared in call order at the end: no destination folder,
// source and destination alike, a name the project already lists, and a file already on disk.
TEST_F(WorkspaceAddTest, MoveRefusals)
{
    EXPECT_FALSE(Add(AddMove, nullptr));
    // The paths alone decide here: site/ holds no a.xml, yet the move is refused.
    EXPECT_FALSE(Add(AddMove, project, "site/"));
    AddTestFile(workspace, *project, "a.xml", base + "elsewhere/");
    // A name clash ends a move outright, whereas an attach replaces the listed node and a copy
    // asks first.
    EXPECT_FALSE(Add(AddMove, project));
    // A file on disk that the project does not know is not replaced.
    CProjectFolder* sub = AddTestFolder(workspace, *project, "sub", base + "site/");
    ASSERT_TRUE(QDir().mkpath(base + "site/sub"));
    ASSERT_TRUE(WriteBytes(base + "site/sub/a.xml", "kept"));
    EXPECT_FALSE(Add(AddMove, sub));

    EXPECT_EQ(Errors(),
              QStringList({"Moving to Miscellanouse Files is not allowed.",
                           "The destination path is the same as the source.",
                           "Cannot move file because it already exists in the destination path.",
                           "Cannot move file."}));
    // A refused move must leave both ends as they were, the source and the file in its way.
    EXPECT_EQ(ReadBytes(base + "site/sub/a.xml"), "kept");
    EXPECT_EQ(ReadBytes(base + "src/a.xml"), "new");
    EXPECT_TRUE(sub->files.empty());
}

}  // namespace
