// The project explorer as a user sees it: labels by the display switches,
// the order of entries, the pictures, where projects go, the bold active
// project, and what double-clicks and right-clicks do.

#include "project/ProjectBar.h"
#include "project/ProjectIcons.h"
#include "project/ProjectTreeCtrl.h"

#include "ProjectTestTree.h"

#include "document/DocumentServices.h"
#include "resources/commands.h"
#include "settings/AppSettings.h"

#include "FileBytes.h"
#include "ScopedValue.h"
#include "Settle.h"

#include <QContextMenuEvent>
#include <QApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Null in gives null out, and ChildLabels turns a null entry into an empty list, so a missing node
// shows up as a failed comparison there and not as a crash.
QTreeWidgetItem* EntryOf(const CProjectItem* node)
{
    return node ? CProjectTreeCtrl::EntryOf(*node) : nullptr;
}

// The labels of an entry's children, in the order shown.
QStringList ChildLabels(const QTreeWidgetItem* entry)
{
    QStringList labels;
    for (int i = 0; entry && i < entry->childCount(); ++i)
        labels << entry->child(i)->text(0);
    return labels;
}

QStringList TopLabels(const CProjectTreeCtrl& tree)
{
    QStringList labels;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        labels << tree.topLevelItem(i)->text(0);
    return labels;
}

// Shows a real CProjectBar over a temporary folder, because row rectangles, focus and clicks need
// a visible, laid-out window. The order of the members matters: bar is declared last and so
// destroyed first, while the settings it was given by address and the list its callback writes to
// still exist.
class ProjectBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The closing separator belongs to root: names are joined to it directly, and the expected
        // labels end with it.
        root = dir.path() + u'/';
        settings.showFilePaths = 1;
        settings.showFolderPaths = 1;
        settings.showProjectPaths = 1;
        settings.foldersFirst = 1;
        WorkspaceServices services;
        // Notes the path and returns null instead of a document, so the tests see that an open was
        // asked for without any editor behind it.
        services.openDocument = [this](const QString& path) -> ProjectDocument* {
            opened << path;
            return nullptr;
        };
        bar = std::make_unique<CProjectBar>(std::move(services));
        bar->SetSettings(&settings);
        bar->resize(300, 400);
        bar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.get()));
    }

    Workspace& Space() { return bar->GetWorkspace(); }

    // A project of two folders and three files, real on disk, shown.
    CProject* SiteProject()
    {
        // Every file exists on disk, but "img/x" is not added to the project below. The picture
        // test adds it later, when it needs a file that exists and has no extension.
        for (const char* name : {"docs/b.xml", "docs/A.xml", "img/x", "index.xml", "Zed.css"}) {
            QDir().mkpath(QFileInfo(root + QLatin1String(name)).path());
            WriteBytes(root + QLatin1String(name), QByteArray("<a/>"));
        }
        // The tests count on this order of adding: folders.front() is docs, folders.back() is img
        // and files.back() is index.xml. Zed.css goes in before index.xml and b.xml before A.xml,
        // so that a tree which just kept the order of adding would fail the sorting test.
        CProject* project = AddTestProject(Space(), QStringLiteral("site.xpr"), root);
        AddTestFile(Space(), *project, QStringLiteral("Zed.css"), root);
        AddTestFile(Space(), *project, QStringLiteral("index.xml"), root);
        CProjectFolder* docs = AddTestFolder(Space(), *project, QStringLiteral("docs"), root);
        AddTestFolder(Space(), *project, QStringLiteral("img"), root);
        AddTestFile(Space(), *docs, QStringLiteral("b.xml"), root + QStringLiteral("docs/"));
        AddTestFile(Space(), *docs, QStringLiteral("A.xml"), root + QStringLiteral("docs/"));
        bar->ShowSubtree(*project);
        return project;
    }

    QTemporaryDir dir;
    QString root;
    AppSettings settings;
    QStringList opened;
    std::unique_ptr<CProjectBar> bar;
};

} // namespace

TEST_F(ProjectBarTest, LabelsFollowTheDisplaySwitches)
{
    CProject* project = SiteProject();
    CProjectFolder* docs = project->folders.front().get();
    CProjectFile* index = project->files.back().get();
    auto untitled = std::make_unique<CProjectFile>();
    untitled->name = QStringLiteral("Untitled1");
    // The raw pointer is taken before the owner is moved away. AddItem wants a variable holding a
    // unique_ptr to the base type, so the file is first moved into item.
    CProjectFile* fresh = untitled.get();
    std::unique_ptr<CProjectItem> item = std::move(untitled);
    ASSERT_TRUE(Space().AddItem(item, nullptr, AddAttach, true, false));

    struct Case
    {
        int files, folders, projects;
        QString index, docs, project;
    };
    // The path in a label is that of the containing folder, not of the entry itself: with root
    // "/tmp/t/", docs reads "docs - /tmp/t/" and not "docs - /tmp/t/docs/". The second and third
    // rows turn switches off separately, so a label that followed the wrong switch would be
    // caught.
    const Case cases[] = {
        {1, 1, 1, "index.xml - " + root, "docs - " + root, "site.xpr - " + root},
        {0, 1, 1, "index.xml", "docs - " + root, "site.xpr - " + root},
        {1, 0, 0, "index.xml - " + root, "docs", "site.xpr"},
    };
    for (const Case& c : cases) {
        settings.showFilePaths = c.files;
        settings.showFolderPaths = c.folders;
        settings.showProjectPaths = c.projects;
        // The switches are plain fields that the bar reads through its settings pointer, so the
        // labels have to be refreshed after each change. Entries are looked up again afterwards
        // and not kept across the refresh.
        bar->RefreshAll();
        EXPECT_EQ(EntryOf(index)->text(0), c.index);
        EXPECT_EQ(EntryOf(docs)->text(0), c.docs);
        EXPECT_EQ(EntryOf(project)->text(0), c.project);
        // Never a path for a new file or for Miscellaneous Files.
        EXPECT_EQ(EntryOf(fresh)->text(0), QStringLiteral("Untitled1"));
        EXPECT_EQ(EntryOf(Space().MiscFiles)->text(0), QStringLiteral("Miscellaneous Files"));
    }
}

TEST_F(ProjectBarTest, EntriesAreOrderedByKindThenNameIgnoringCase)
{
    // Without paths the labels are bare names that can be listed directly. The project's own
    // switch may stay on, since only labels below the project are read.
    settings.showFilePaths = 0;
    settings.showFolderPaths = 0;
    CProject* project = SiteProject();
    bar->RefreshAll();
    // Ignoring case puts "index.xml" before "Zed.css". A plain character comparison would turn
    // them round, as "Z" is 90 and "i" is 105.
    EXPECT_EQ(ChildLabels(EntryOf(project)), QStringList({"docs", "img", "index.xml", "Zed.css"}));
    EXPECT_EQ(ChildLabels(EntryOf(project->folders.front().get())),
              QStringList({"A.xml", "b.xml"}));

    // Switching this off moves the folders behind the files but does not mix the two: by name
    // alone "docs" would come before "index.xml".
    settings.foldersFirst = 0;
    bar->RefreshAll();
    EXPECT_EQ(ChildLabels(EntryOf(project)), QStringList({"index.xml", "Zed.css", "docs", "img"}));
}

TEST_F(ProjectBarTest, PicturesTellKindsStatesAndFileTypes)
{
    CProject* project = SiteProject();
    CProjectFolder* docs = project->folders.front().get();
    EXPECT_EQ(bar->ImageOf(*project), ProjectIcons::ImageProject);
    EXPECT_EQ(bar->ImageOf(*docs), ProjectIcons::ImageFolderClosed);
    // Whether a folder is open is known from its tree entry, so expanding the entry is enough to
    // change the answer of ImageOf, with no refresh in between.
    EntryOf(docs)->setExpanded(true);
    EXPECT_EQ(bar->ImageOf(*docs), ProjectIcons::ImageFolderOpen);

    // One picture a file type, but programs and icon files each their own.
    WriteBytes(root + QStringLiteral("a.exe"), QByteArray("x"));
    // Both programs hold the same single byte, so pictures that differ cannot come from differing
    // contents.
    WriteBytes(root + QStringLiteral("b.exe"), QByteArray("x"));
    const int xml = bar->ImageOf(*docs->files.front());
    // Numbers below FixedImages belong to the built-in pictures, and those for file types start
    // from there. A.xml and b.xml must share one number, which shows that it is kept by type and
    // not by file.
    EXPECT_GE(xml, int(ProjectIcons::FixedImages));
    EXPECT_EQ(bar->ImageOf(*docs->files.back()), xml);
    CProjectFile* a = AddTestFile(Space(), *project, QStringLiteral("a.exe"), root);
    CProjectFile* b = AddTestFile(Space(), *project, QStringLiteral("b.exe"), root);
    ASSERT_TRUE(a && b);
    const int exe = bar->ImageOf(*a);
    EXPECT_GE(exe, int(ProjectIcons::FixedImages));
    EXPECT_NE(bar->ImageOf(*b), exe);

    // No extension, or gone from the disk: the missing-file picture.
    CProjectFile* bare =
        AddTestFile(Space(), *project->folders.back(), QStringLiteral("x"), root + "img/");
    // SiteProject wrote "img/x" to disk, so the file is there and only the lack of an extension
    // leads to the missing-file picture.
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bar->ImageOf(*bare), ProjectIcons::ImageFileMissing);
    // The xml type already has a picture by now, so this also checks that a file's absence from
    // the disk wins over a picture known for its type.
    CProjectFile* gone = AddTestFile(Space(), *project, QStringLiteral("gone.xml"), root);
    EXPECT_EQ(bar->ImageOf(*gone), ProjectIcons::ImageFileMissing);
    auto untitled = std::make_unique<CProjectFile>();
    untitled->name = QStringLiteral("Untitled1");
    // This node is in no workspace and no tree, so ImageOf must manage without an entry. Having no
    // path makes the file new, not missing.
    EXPECT_EQ(bar->ImageOf(*untitled), ProjectIcons::ImageFileNew);
}

TEST_F(ProjectBarTest, NewerProjectsGoAboveOlderOnesAndMiscellaneousFilesStaysLast)
{
    settings.showProjectPaths = 0;
    bar->RefreshAll();
    CProject* first = AddTestProject(Space(), QStringLiteral("one.xpr"), root);
    bar->ShowSubtree(*first);
    CProject* second = AddTestProject(Space(), QStringLiteral("two.xpr"), root);
    bar->ShowSubtree(*second);
    // Sorting by name would put "one.xpr" first, so this order can only come from when the
    // projects were added. Miscellaneous Files was there before both and still stays below them.
    EXPECT_EQ(TopLabels(*bar->Tree()),
              QStringList({"two.xpr", "one.xpr", "Miscellaneous Files"}));

    // The active project is the one drawn bold.
    Space().SelectItem(first);
    // The selection was made on the workspace alone, so the workspace has to tell the tree to
    // redraw the fonts.
    EXPECT_TRUE(EntryOf(first)->font(0).bold());
    EXPECT_FALSE(EntryOf(second)->font(0).bold());
    EXPECT_FALSE(EntryOf(Space().MiscFiles)->font(0).bold());
    // Clicking an entry makes its project the active one.
    bar->Tree()->setCurrentItem(EntryOf(second));
    // Here the change starts at the other end: the tree's current entry moved, and that has to
    // reach the workspace and come back as bold type, with the old project losing it.
    EXPECT_EQ(Space().activeProject, second);
    EXPECT_EQ(Space().currentItem, second);
    EXPECT_TRUE(EntryOf(second)->font(0).bold());
    EXPECT_FALSE(EntryOf(first)->font(0).bold());
}

TEST_F(ProjectBarTest, DoubleClickAndEnterOpenFilesAndRightClickOffersTheNodesMenu)
{
    CProject* project = SiteProject();
    CProjectFile* index = project->files.back().get();
    CProjectTreeCtrl* tree = bar->Tree();
    // An entry under a closed parent has no visible rectangle, so everything is opened before rows
    // are measured and clicked.
    tree->expandAll();
    Settle();

    const QRect row = tree->visualItemRect(EntryOf(index));
    // A double-click is the second press on the entry the first one hit.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mousePress(tree->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, row.center());
    // A click, a press and a double-click have all hit the row by now, yet the file must be opened
    // exactly once.
    ASSERT_EQ(opened, QStringList({index->FullPath()}));
    EXPECT_EQ(Space().currentItem, index);

    tree->setCurrentItem(EntryOf(project->folders.front().get()));
    // expandAll left docs open, so Return closes it here. Comparing with the earlier state keeps
    // the check right whichever way it starts. The count of opened paths stays at one because
    // Return on a folder opens no document.
    const bool wasOpen = tree->currentItem()->isExpanded();
    QTest::keyClick(tree, Qt::Key_Return);
    EXPECT_EQ(tree->currentItem()->isExpanded(), !wasOpen);  // a folder opens or closes
    EXPECT_EQ(opened.size(), 1);

    std::vector<int> menus;
    // Notes the menu's number instead of showing a popup, which would wait for input. The hook is
    // declared after menus and so destroyed before the vector its lambda fills.
    const ScopedValue hook(TheDocumentServices().showContextMenu,
                           [&menus](int menu, const QPoint&) { menus.push_back(menu); });
    // The casts give the list a single element type, without which the loop over three different
    // node classes would not compile.
    for (CProjectItem* node : {static_cast<CProjectItem*>(project),
                               static_cast<CProjectItem*>(project->folders.front().get()),
                               static_cast<CProjectItem*>(index)}) {
        // Measured anew for each node: Return has just closed docs, which moved index.xml up, so
        // the row taken earlier no longer fits.
        const QPoint at = tree->visualItemRect(EntryOf(node)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tree->viewport(), &event);
        // A right-click must also make its node the current one, so that the menu's commands act
        // on the entry under the pointer and not on the one selected before.
        EXPECT_EQ(Space().currentItem, node);
    }
    EXPECT_EQ(menus, (std::vector<int>{IDR_CONTEXT_PROJECT, IDR_CONTEXT_FOLDER, IDR_CONTEXT_FILE}));
}

namespace {

// The edit box of the label being edited (closed ones linger until deleted).
QLineEdit* LabelEditor(const CProjectTreeCtrl& tree)
{
    for (QLineEdit* editor : tree.viewport()->findChildren<QLineEdit*>()) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

// Sends a drop of data onto the middle of an entry's row.
void DropOn(CProjectTreeCtrl& tree, QTreeWidgetItem* entry, QMimeData* data)
{
    // The entry must be in view, under open parents, or its rectangle is empty and the point hits
    // no row. sendEvent delivers at once, so the whole drop has been handled when this function
    // returns. The events only point to data, which stays the caller's to free.
    const QPoint at = tree.visualItemRect(entry).center();
    QDragEnterEvent enter(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tree.viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tree.viewport(), &move);
    QDropEvent drop(QPointF(at), Qt::MoveAction | Qt::CopyAction, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(tree.viewport(), &drop);
}

} // namespace

TEST_F(ProjectBarTest, DraggingMovesOntoFoldersOnlyAndNeverDragsAProject)
{
    CProject* project = SiteProject();
    CProjectFolder* docs = project->folders.front().get();
    CProjectFolder* img = project->folders.back().get();
    CProjectTreeCtrl* tree = bar->Tree();
    tree->expandAll();
    Settle();
    // Gives a sorted copy, so the checks do not depend on where a moved or copied file lands in
    // the folder's list.
    auto names = [](const CProjectFolder& folder) {
        QStringList list;
        for (const auto& file : folder.files)
            list << file->name;
        // This sort minds case, unlike the tree: "Zed.css" comes before "b.xml" because "Z" is 90
        // and "b" is 98. The expected lists below are written in that order.
        list.sort();
        return list;
    };

    // Null data means there is nothing to drag, and that is how a project is kept from being
    // moved.
    EXPECT_EQ(tree->DragData(EntryOf(project)), nullptr);

    // Onto a file: into that file's folder, on disk too.
    std::unique_ptr<QMimeData> data(tree->DragData(EntryOf(project->files.back().get())));
    ASSERT_NE(data, nullptr);
    DropOn(*tree, EntryOf(docs->files.front().get()), data.get());
    EXPECT_EQ(names(*docs), QStringList({"A.xml", "b.xml", "index.xml"}));
    EXPECT_EQ(names(*project), QStringList({"Zed.css"}));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("docs/index.xml")));
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("index.xml")));
    // No target may stay set once the drop is done, or the tree would go on treating that entry as
    // the one under a drag.
    EXPECT_EQ(tree->DropTarget(), nullptr);

    // Onto its own folder, or a folder onto itself: nothing.
    tree->expandAll();
    // The caller owns what DragData returns, and reset frees the data of the drag before. New data
    // is made for each drag, since the last drop changed the tree.
    data.reset(tree->DragData(EntryOf(docs->files.front().get())));
    DropOn(*tree, EntryOf(docs), data.get());
    data.reset(tree->DragData(EntryOf(img)));
    DropOn(*tree, EntryOf(img), data.get());
    EXPECT_EQ(names(*docs), QStringList({"A.xml", "b.xml", "index.xml"}));
    // Two folders still directly in the project mean that img was neither lost nor put inside
    // itself.
    EXPECT_EQ(project->folders.size(), 2u);

    // A drag that is not this tree's own moves nothing.
    auto foreign = std::make_unique<QMimeData>();
    // The data carries a node format but was not made by DragData. The format's name alone must
    // not be enough for its bytes to be taken as a node.
    foreign->setData(QStringLiteral("application/x-orvane-project-node"), "12345");
    DropOn(*tree, EntryOf(docs), foreign.get());
    EXPECT_EQ(names(*project), QStringList({"Zed.css"}));

    // Files from the desktop are copied into the folder they are dropped on.
    auto files = std::make_unique<QMimeData>();
    // Zed.css is already listed in the project itself, which does not stop docs from getting its
    // own entry and its own copy on disk. The drop lands on a file's row again, so the folder
    // holding that file is the target.
    files->setUrls({QUrl::fromLocalFile(root + QStringLiteral("Zed.css"))});
    DropOn(*tree, EntryOf(docs->files.back().get()), files.get());
    EXPECT_EQ(names(*docs), QStringList({"A.xml", "Zed.css", "b.xml", "index.xml"}));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("docs/Zed.css")));
}

TEST_F(ProjectBarTest, F2EditsTheBareNameEnterKeepsAndEscapeDiscards)
{
    CProject* project = SiteProject();
    CProjectFile* index = project->files.back().get();
    CProjectTreeCtrl* tree = bar->Tree();
    QStringList edits;
    // Collects the text of each edit that was kept, which is how the test tells Return from
    // Escape.
    QObject::connect(tree, &CProjectTreeCtrl::LabelEdited,
                     [&edits](CProjectItem*, const QString& text) { edits << text; });
    // F2 acts on the current entry of the tree that has the focus, so both are set first.
    tree->setCurrentItem(EntryOf(index));
    tree->setFocus();

    QTest::keyClick(tree, Qt::Key_F2);
    ASSERT_TRUE(tree->IsEditingLabel());
    QLineEdit* editor = LabelEditor(*tree);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("index.xml"));  // no path
    QTest::keyClick(editor, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(tree->IsEditingLabel());
    EXPECT_TRUE(edits.isEmpty());
    // The editor held the bare name, so giving up has to bring back the full label with its path,
    // not the text that was in the editor.
    EXPECT_EQ(EntryOf(index)->text(0), "index.xml - " + root);

    ASSERT_TRUE(tree->EditLabel(*index));
    // The first editor was closed by Escape and may be deleted by now, so the pointer has to be
    // fetched again.
    editor = LabelEditor(*tree);
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("home.xml"));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    // One text in the list means that Return reported once and the Escape before it not at all.
    EXPECT_EQ(edits, QStringList({"home.xml"}));

    // Miscellaneous Files and new files may not be renamed.
    EXPECT_FALSE(tree->EditLabel(*Space().MiscFiles));
}
