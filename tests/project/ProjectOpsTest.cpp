// New folders, adding files and folders from disk, and removing nodes.
#include "ProjectOpsFixture.h"

namespace {

using ProjectOpsTest = ProjectOpsFixture;

// Covers the commands that grow or shrink a project's tree: making folders, taking folders in by
// pattern, copying files in and removing nodes. NewFolder, AddFolders and RemoveCurrent are given
// no target and work from the selected node, which is the project until a test selects something
// else. Trees are compared as DumpTree text, where a node reads name@path and a folder's children
// follow in braces, subfolders before files. Most tests also look at the selection and at isSaved,
// since a change to the tree has to leave the project unsaved.
TEST_F(ProjectOpsTest, NewFolderNumbersPastFoldersOnDisk)
{
    // These two exist on disk but not in the tree, so the numbering has to look at the directory
    // as well as the nodes.
    MakeFiles("site/NewFolder1", {});
    MakeFiles("site/NewFolder2", {});
    CProjectFolder* made = workspace.NewFolder();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, "NewFolder3");
    EXPECT_EQ(made->path, base + "site/");
    EXPECT_TRUE(QFileInfo(base + "site/NewFolder3").isDir());
    // The counter ends one past the number used: 1 and 2 are taken, 3 is made, 4 comes next.
    EXPECT_EQ(workspace.nextFolderNumber, 4);
    EXPECT_EQ(DumpTree(*project), "NewFolder3@" + base + "site/{}");
    EXPECT_EQ(workspace.currentItem, made);
    EXPECT_FALSE(project->isSaved);

    // From a file, the new folder goes beside it, in its folder's directory.
    CProjectFile* file = AddTestFile(workspace, *made, "a.xml", base + "site/NewFolder3/");
    workspace.SelectItem(file);
    // Numbering carries on across directories: this folder gets 4 although NewFolder3 holds no
    // other folder.
    CProjectFolder* inner = workspace.NewFolder();
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->parent, made);
    EXPECT_TRUE(QFileInfo(base + "site/NewFolder3/NewFolder4").isDir());
}

TEST_F(ProjectOpsTest, NewFolderInAMissingDirectoryPostsAnError)
{
    project->path = base + "gone/";
    EXPECT_FALSE(workspace.NewFolder());
    ASSERT_EQ(sink.RowCount(TabApplication), 1);
    EXPECT_EQ(LastRow().image, ImageError);
    EXPECT_EQ(LastRow().text, "Error creating new folder in " + base + "gone/");
    // A failed attempt leaves no node behind and does not mark the project as changed.
    EXPECT_TRUE(project->folders.empty());
    EXPECT_TRUE(project->isSaved);
}

TEST_F(ProjectOpsTest, AddFoldersSplitsPatternsAtCommasFirst)
{
    const struct
    {
        const char* patterns;
        bool subfolders;
        const char* tree;  // of src/, %1 standing for the temporary directory
    } cases[] = {
        {"*.xml,*.css", true,
         "sub@%1src/{e.xml@%1src/sub/ f.css@%1src/sub/} a.xml@%1src/ B.XML@%1src/ c.css@%1src/"},
        // The first piece is "*.xml;*.htm" whole, and matches no name.
        {"*.xml;*.htm,*.css", true, "sub@%1src/{f.css@%1src/sub/} c.css@%1src/"},
        {"*.htm", false, "d.htm@%1src/"},
    };
    // With "*.xml,*.css" B.XML is taken too, so matching ignores case, while .hidden.xml is left
    // out although its name fits. In the second case only "*.css" can match, which leaves c.css
    // and sub/f.css.
    MakeFiles("src", {"a.xml", "B.XML", "c.css", "d.htm", ".hidden.xml"});
    MakeFiles("src/sub", {"e.xml", "f.css"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.patterns);
        workspace.SelectItem(project);
        // The previous round left the project modified, so the flag is reset for the isSaved check
        // below to mean something.
        project->MarkModified(false);
        ASSERT_TRUE(workspace.AddFolders(base + "src/", c.patterns, c.subfolders));
        ASSERT_EQ(project->folders.size(), 1u);
        CProjectFolder* src = project->folders.front().get();
        EXPECT_TRUE(src->isExternal);  // not in site/
        EXPECT_EQ(src->name, "src");
        // A node's path is the directory that holds it, so src has base as its path and not base +
        // "src/".
        EXPECT_EQ(src->path, base);
        EXPECT_EQ(DumpTree(*src), QString::fromUtf8(c.tree).arg(base));
        EXPECT_EQ(workspace.currentItem, src);
        EXPECT_FALSE(project->isSaved);
        // Empties the project so that the next round again finds exactly one folder. The files
        // must stay on disk, as they are made only once, before the loop.
        ASSERT_TRUE(workspace.RemoveItem(src, false));
    }
}

TEST_F(ProjectOpsTest, AddFoldersEntersNoFolderTwiceThroughLinks)
{
    MakeFiles("src", {"a.xml"});
    MakeFiles("src/sub", {"b.xml"});
    MakeFiles("other", {"c.xml"});
    const auto link = [&](const char* target, const char* name) {
        // A relative target is resolved from the directory that holds the link: "../other" in src/
        // leads to other/, and ".." in src/sub/ leads back to src/.
        ASSERT_EQ(::symlink(target, QFile::encodeName(base + name).constData()), 0) << name;
    };
    // Two links to the folder itself, one back up the way, two to one folder elsewhere.
    link(".", "src/l1");
    link(".", "src/l2");
    link("..", "src/sub/up");
    link("../other", "src/o1");
    link("../other", "src/o2");
    // With two links to the folder itself, a walk that forgets where it has been would double its
    // paths at each level: 2, 4, 8 and so on. The time limit turns such a walk into a failure.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(workspace.AddFolders(base + "src/", QStringLiteral("*.xml"), true));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    ASSERT_EQ(project->folders.size(), 1u);
    const QString tree = DumpTree(*project->folders.front());
    // Listed in the order the folder gives them: only the counts are fixed.
    EXPECT_EQ(tree.count(QStringLiteral("c.xml@")), 1) << tree.toStdString();
    EXPECT_EQ(tree.count(QStringLiteral("b.xml@")), 1) << tree.toStdString();
    EXPECT_EQ(tree.count(QStringLiteral("a.xml@")), 1) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("l1@"))) << tree.toStdString();
    EXPECT_FALSE(tree.contains(QStringLiteral("up@"))) << tree.toStdString();
}

TEST_F(ProjectOpsTest, AddFilesCopiesChosenFilesIntoTheDestination)
{
    MakeFiles("elsewhere", {"a.xml", "b.css"});
    Prompter::FileAnswer answer;
    answer.accepted = true;
    answer.paths = QStringList{base + "elsewhere/a.xml", base + "elsewhere/b.css"};
    // The answer has to be queued before AddFiles runs, because the command asks its question
    // during the call.
    prompter.ExpectOpenFiles(answer);
    ASSERT_TRUE(workspace.AddFiles());

    ASSERT_EQ(prompter.FileRequests().size(), 1u);
    const Prompter::FileRequest& request = prompter.FileRequests().front();
    EXPECT_EQ(request.title, "Add Files to Project");
    EXPECT_EQ(request.filterIndex, 6);
    EXPECT_TRUE(request.multiple);
    EXPECT_TRUE(request.filter.contains("*.xml"));
    EXPECT_EQ(DumpTree(*project), "a.xml@" + base + "site/ b.css@" + base + "site/");
    EXPECT_EQ(ReadBytes(base + "site/a.xml"), "a.xml");
    EXPECT_TRUE(Exists("elsewhere/a.xml"));  // a copy, not a move
    // Files chosen through the dialog leave the selection on the project, whereas the dropped file
    // in the next test becomes the selected node.
    EXPECT_EQ(workspace.currentItem, project);
    EXPECT_FALSE(project->isSaved);
}

TEST_F(ProjectOpsTest, ADroppedFileGoesIntoTheFolderAndIsSelected)
{
    MakeFiles("site/docs", {});
    MakeFiles("elsewhere", {"a.xml"});
    CProjectFolder* docs = AddTestFolder(workspace, *project, "docs", base + "site/");
    // This overload receives its paths and target directly, so no answer is scripted for the
    // prompter.
    ASSERT_TRUE(workspace.AddFiles(QStringList{base + "elsewhere/a.xml"}, docs));
    ASSERT_EQ(docs->files.size(), 1u);
    EXPECT_EQ(docs->files.front()->FullPath(), base + "site/docs/a.xml");
    EXPECT_TRUE(Exists("site/docs/a.xml"));
    EXPECT_EQ(workspace.currentItem, docs->files.front().get());
}

TEST_F(ProjectOpsTest, RemovingAFolderStopsAtACancelledSaveQuestion)
{
    CProjectFolder* docs = AddTestFolder(workspace, *project, "docs", base + "site/");
    CProjectFile* edited = AddTestFile(workspace, *docs, "a.xml", base + "site/docs/");
    AddTestFile(workspace, *docs, "b.xml", base + "site/docs/");
    FakeDocument document(base + "site/docs/a.xml");
    document.modified = true;
    document.saveAnswer = false;  // Cancel
    Workspace::LinkDocument(edited, &document);

    workspace.SelectItem(docs);
    EXPECT_FALSE(workspace.RemoveCurrent());
    ASSERT_EQ(project->folders.size(), 1u);
    // Removal is not all or nothing: b.xml, which has no document, is gone even though the command
    // returns false. The folder itself stays because a.xml is still in it.
    EXPECT_EQ(DumpTree(*docs), "a.xml@" + base + "site/docs/");
    EXPECT_EQ(edited->document, &document);
    EXPECT_FALSE(document.closed);

    // A project is never removed by this command.
    workspace.SelectItem(project);
    EXPECT_FALSE(workspace.RemoveCurrent());
    EXPECT_EQ(workspace.projects.size(), 1u);
}

}  // namespace
