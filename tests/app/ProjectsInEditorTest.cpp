// Projects as the editor's user meets them: documents joining Miscellaneous
// Files as they open, their nodes following the documents, and project
// files named on the command line.

#include "EditorFixture.h"
#include "WaitUntil.h"

#include "framework/RecentFileList.h"
#include "output/OutputBar.h"
#include "dialogs/AddFolderDialog.h"
#include "framework/MruComboBox.h"
#include "project/ProjectBar.h"
#include "project/ProjectTreeCtrl.h"
#include "project/Workspace.h"
#include "resources/commands.h"
#include "search/FindInFilesDlg.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace {

// Goes through the main window's project bar, so it can be used only after Start.
Workspace& Space()
{
    return TheMainFrame()->ProjectBar()->GetWorkspace();
}

// Null both when there is no document and when its linked item is not a project file, so tests
// check the result before they use it.
CProjectFile* NodeOf(COrvaneDoc* document)
{
    return document ? dynamic_cast<CProjectFile*>(document->LinkedFile()) : nullptr;
}

QStringList MiscNames()
{
    QStringList names;
    for (const auto& file : Space().MiscFiles->files)
        names << file->name;
    return names;
}

// Null when the tab has no rows and also when another tab is shown. A row coming back therefore
// proves as well that the Application tab was in front.
const OutputRow* LastApplicationRow()
{
    COutputBar* output = TheMainFrame()->OutputWindow();
    const int rows = output->RowCount(TabApplication);
    return rows > 0 && output->ShownTab() == TabApplication ? output->ItemRow(rows - 1) : nullptr;
}


// The Add Folder dialog, filled in and accepted, sub-folders included.
void AnswerAddFolder(ScriptedPrompter& prompter, const QString& root, const QString& patterns)
{
    // The lambda runs only when a later command opens the dialog, after this helper has returned,
    // so root and patterns are captured by value.
    prompter.ExpectDialog([root, patterns](QDialog& dialog) {
        auto* addFolder = dynamic_cast<CAddFolderDialog*>(&dialog);
        // If a command opens some other dialog, it is rejected here instead of the null pointer
        // being used.
        if (!addFolder)
            return int(QDialog::Rejected);
        addFolder->findChild<QLineEdit*>(QStringLiteral("rootPath"))->setText(root);
        addFolder->PatternsCombo()->setEditText(patterns);
        // No name is given, so this takes the first check box found. Another one added to the
        // dialog could end up ticked instead.
        addFolder->findChild<QCheckBox*>()->setChecked(true);
        addFolder->accept();
        return addFolder->result();
    });
}

} // namespace

TEST_F(EditorFixture, OpenedAndNewDocumentsJoinMiscellaneousFilesAndTheirNodesFollowThem)
{
    const QString path = Write(QStringLiteral("a.xml"), "<a/>");
    Start({path});
    ASSERT_NE(TheMainFrame()->ProjectBar(), nullptr);
    EXPECT_FALSE(TheMainFrame()->ProjectBar()->isHidden());
    CProjectFile* node = NodeOf(Doc());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->project, Space().MiscFiles);
    EXPECT_EQ(node->FullPath(), path);
    EXPECT_FALSE(node->isNew);
    EXPECT_EQ(Space().currentItem, node);
    EXPECT_EQ(Space().activeProject, Space().MiscFiles);

    // Opening it again adds nothing.
    theApp.OpenDocumentFile(path);
    EXPECT_EQ(MiscNames(), QStringList({"a.xml"}));

    QTest::keyClicks(View(), "x");
    // The node pointer was taken before the edit: the same node has to follow the document's
    // state, without being replaced.
    EXPECT_FALSE(node->isClean);
    // The command is a toggle, and the second run below puts the document back as it was.
    ASSERT_TRUE(Run(ID_EDIT_READ_ONLY));
    EXPECT_TRUE(node->isReadOnly);
    ASSERT_TRUE(Run(ID_EDIT_READ_ONLY));

    ASSERT_TRUE(Run(ID_FILE_NEW));
    Settle();
    CProjectFile* fresh = NodeOf(Doc());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->isNew);
    // The new document has no path yet, so its node goes by the window's title. It comes after the
    // nodes already there.
    EXPECT_EQ(MiscNames(), QStringList({"a.xml", Doc()->GetTitle()}));
    // Saved under a name, the new file's node takes it.
    const QString saved = dir.filePath(QStringLiteral("b.xml"));
    prompter.ExpectSaveFile({true, {saved}});
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    // The node from before the save is checked again, so it has to be updated in place rather than
    // swapped for a new one.
    EXPECT_FALSE(fresh->isNew);
    EXPECT_EQ(fresh->FullPath(), saved);
    EXPECT_TRUE(fresh->isClean);

    // An untitled document that closes takes its node with it.
    ASSERT_TRUE(Run(ID_FILE_NEW));
    Settle();
    EXPECT_EQ(MiscNames().size(), 3);
    // Nothing was typed into this document, so closing it needs no scripted answer.
    ASSERT_TRUE(Run(ID_FILE_CLOSE));
    Settle();
    EXPECT_EQ(MiscNames(), QStringList({"a.xml", "b.xml"}));
}

TEST_F(EditorFixture, AProjectFileOnTheCommandLineOpensAsAProject)
{
    const QString site = dir.filePath(QStringLiteral("site.xpr"));
    Write(QStringLiteral("index.xml"), "<i/>");
    // An entry keeps the folder, with its closing slash, apart from the file's name.
    Write(QStringLiteral("site.xpr"),
          "<?xml version=\"1.0\"?><project><file name=\"index.xml\" path=\""
              + QDir(dir.path()).absolutePath().toUtf8() + "/\"/>\n</project>");
    Start({site});
    // Files of a project are only listed when it loads; none gets a window. The two projects
    // counted next are Miscellaneous Files and this one.
    EXPECT_EQ(OpenWindows(), 0);
    ASSERT_EQ(Space().projects.size(), 2u);
    CProject* project = Space().activeProject;
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->FullPath(), site);
    ASSERT_EQ(project->files.size(), 1u);
    EXPECT_EQ(project->files.front()->name, QStringLiteral("index.xml"));
    ASSERT_NE(LastApplicationRow(), nullptr);
    EXPECT_EQ(LastApplicationRow()->result, QStringLiteral("Success"));
    ASSERT_NE(theApp.RecentProjects(), nullptr);
    EXPECT_EQ((*theApp.RecentProjects())[0], site);
}

// Named relative to the working folder, with a comment among its entries,
// in the real editor whose Application tab clears for each new row.
TEST_F(EditorFixture, AHandWrittenProjectNamedRelativelyLoadsAndSavesBesideItself)
{
    Write(QStringLiteral("index.xml"), "<i/>");
    Write(QStringLiteral("site.xpr"),
          "<project><!-- mine --><file name=\"index.xml\" path=\"./\"/><note/></project>");
    // The working folder is changed just for Start, because the argument is relative to it, and is
    // put back straight after. Anything loaded must by then hold absolute paths, or the checks
    // below would look in the wrong folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Start({QStringLiteral("site.xpr")});
    QDir::setCurrent(before);
    CProject* project = Space().activeProject;
    ASSERT_NE(project, nullptr);
    const QString site = QDir(dir.path()).absoluteFilePath(QStringLiteral("site.xpr"));
    EXPECT_EQ(project->FullPath(), site);
    ASSERT_EQ(project->files.size(), 1u);
    // The "./" in the file is resolved against the folder of the project file and kept in absolute
    // form.
    EXPECT_EQ(project->files.front()->path, QDir(dir.path()).absolutePath() + u'/');
    ASSERT_NE(LastApplicationRow(), nullptr);
    EXPECT_TRUE(LastApplicationRow()->text.contains(QStringLiteral("2 part(s)")))
            << LastApplicationRow()->text.toStdString();

    project->MarkModified(true);
    // The working folder is no longer the project's, so the save finds the right file only through
    // the absolute path. The comment written by hand has to survive it as well.
    ASSERT_TRUE(project->SaveProject());
    EXPECT_TRUE(Read(site).contains("<!-- mine -->"));
    EXPECT_TRUE(Read(site).contains("index.xml"));
}

TEST_F(EditorFixture, EveryFileOnTheCommandLineOpensAndOneMissingIsToldAndSkipped)
{
    const QString a = Write(QStringLiteral("a.xml"), "<a/>");
    const QString b = Write(QStringLiteral("b.css"), "b {}");
    const QString site = Write(QStringLiteral("site.xpr"), "<?xml version=\"1.0\"?><project/>");
    // The message about the missing file comes up during Start, so its answer must be queued
    // before.
    prompter.ExpectMessage(Prompter::IdOK);
    Start({a, dir.filePath(QStringLiteral("gone.xml")), site, b});
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_TRUE(prompter.Messages()[0].text.startsWith(QStringLiteral("Cannot open the file")))
        << prompter.Messages()[0].text.toStdString();
    // Of the four arguments two become windows, one becomes a project and the missing one becomes
    // neither.
    EXPECT_EQ(OpenWindows(), 2);
    EXPECT_EQ(MiscNames(), QStringList({QStringLiteral("a.xml"), QStringLiteral("b.css")}));
    QStringList projects;
    for (const auto& project : Space().projects)
        projects << project->FullPath();
    EXPECT_TRUE(projects.contains(site)) << projects.join(u',').toStdString();
    // Miscellaneous Files is one of the two.
    EXPECT_EQ(projects.size(), 2);
    // The last one named is the one in front.
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetPathName(), b);
}

TEST_F(EditorFixture, OpenAndFindInFilesStartBesideTheActiveDocumentOrProjectNode)
{
    QDir(dir.path()).mkpath(QStringLiteral("sub/site"));
    const QString a = Write(QStringLiteral("sub/a.xml"), "<a/>");
    const QString site =
        Write(QStringLiteral("sub/site/site.xpr"), "<?xml version=\"1.0\"?><project/>");
    Start();
    // Opens the file dialog and Find in Files, cancels both, and returns the folder each one
    // proposed, in that order. Each answer has to be queued before the command that needs it. As
    // both are cancelled, the helper can be called again after each change of scene.
    const auto startFolders = [this] {
        prompter.ExpectOpenFiles({false, {}, false, 6});
        Run(ID_FILE_OPEN);
        QString root;
        prompter.ExpectDialog([&root](QDialog& d) {
            root = dynamic_cast<CFindInFilesDlg&>(d).RootPathCombo()->currentText();
            return int(QDialog::Rejected);
        });
        Run(ID_SEARCH_FIND_IN_FILES);
        // The prompter keeps the requests of earlier calls too, so the newest one is read from the
        // end.
        return QStringList({prompter.FileRequests().back().folder, root});
    };
    // Nothing open: the file dialog's own choice, and the remembered root.
    EXPECT_EQ(startFolders().front(), QString());

    theApp.OpenDocumentFile(a);
    Settle();
    // The two forms differ on purpose in this check: the file dialog gets its folder with a
    // closing slash, the search root comes without one.
    EXPECT_EQ(startFolders(),
              QStringList({dir.filePath(QStringLiteral("sub/")), dir.filePath(QStringLiteral("sub"))}));

    // A project node chosen in the explorer, while the explorer has the keyboard.
    ASSERT_TRUE(theApp.LoadProject(site));
    CProject* project = Space().activeProject;
    ASSERT_NE(project, nullptr);
    // The document from sub is still open at this point. Selecting the node and giving the tree
    // the focus is what has to make the project's folder win over the document's.
    CProjectTreeCtrl* tree = TheMainFrame()->ProjectBar()->Tree();
    tree->setCurrentItem(CProjectTreeCtrl::EntryOf(*project));
    tree->setFocus();
    Settle();
    ASSERT_EQ(Space().currentItem, project);
    EXPECT_EQ(startFolders(), QStringList({dir.filePath(QStringLiteral("sub/site/")),
                                           dir.filePath(QStringLiteral("sub/site"))}));
}

TEST_F(EditorFixture, RenamingAFileWithF2TypingAndEnterRenamesItAndSaysNothingElse)
{
    const QString old = Write(QStringLiteral("old.xml"), "<a/>");
    const QString site = Write(QStringLiteral("site.xpr"),
                               "<?xml version=\"1.0\"?><project><file name=\"old.xml\" path=\""
                                   + QDir(dir.path()).absolutePath().toUtf8() + "/\"/></project>");
    Start({site});
    CProject* project = Space().activeProject;
    ASSERT_NE(project, nullptr);
    ASSERT_EQ(project->files.size(), 1u);
    // The project owns the node, and the rename must change this very node, whose name is read
    // again further down.
    CProjectFile* node = project->files.front().get();
    CProjectTreeCtrl* tree = TheMainFrame()->ProjectBar()->Tree();
    tree->setCurrentItem(CProjectTreeCtrl::EntryOf(*node));
    tree->setFocus();
    Settle();

    // The whole gesture by keys, as the user gives it; any question or
    // message on the way fails the test.
    QTest::keyClick(tree, Qt::Key_F2);
    ASSERT_TRUE(tree->IsEditingLabel());
    // The edit field takes the focus when editing starts, so the keys that follow have to go to it
    // and not to the tree.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(qobject_cast<QLineEdit*>(editor), nullptr);
    // Selecting everything first makes the typed text replace the whole old name, whatever part
    // was selected when the edit began.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("new.xml"));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(tree->IsEditingLabel());
    EXPECT_FALSE(QFileInfo::exists(old));
    // Reading the old content under the new name shows that the file on disk was renamed, not just
    // its entry.
    EXPECT_EQ(Read(dir.filePath(QStringLiteral("new.xml"))), "<a/>");
    EXPECT_EQ(node->name, QStringLiteral("new.xml"));
    // Enter ended the edit; it opened nothing.
    EXPECT_EQ(OpenWindows(), 0);
    EXPECT_TRUE(prompter.Messages().empty());
    const OutputRow* row = LastApplicationRow();
    ASSERT_NE(row, nullptr);
    // A row about the rename is expected, but it must not be marked as an error.
    EXPECT_NE(row->image, int(ImageError)) << row->text.toStdString();

    // Enter on the entry, not in an edit, still opens it.
    QTest::keyClick(tree, Qt::Key_Return);
    Settle();
    EXPECT_EQ(OpenWindows(), 1);
    ASSERT_NE(Doc(), nullptr);
    EXPECT_EQ(Doc()->GetPathName(), dir.filePath(QStringLiteral("new.xml")));
}

TEST_F(EditorFixture, AProjectFileThatCannotBeReadLeavesTheEditorRunning)
{
    const QString missing = dir.filePath(QStringLiteral("gone.xpr"));
    // Start itself asserts that InitInstance succeeded, so a project that cannot be read must not
    // count as a failed start.
    Start({missing});
    EXPECT_EQ(Space().projects.size(), 1u);  // Miscellaneous Files alone
    ASSERT_NE(LastApplicationRow(), nullptr);
    EXPECT_EQ(LastApplicationRow()->image, int(ImageError));
    EXPECT_EQ(LastApplicationRow()->result, QStringLiteral("File IO Error"));
}

TEST_F(EditorFixture, OnlyTheLowerCaseExtensionMakesAProject)
{
    const QString upper = Write(QStringLiteral("a.XPR"), "<?xml version=\"1.0\"?><project/>");
    Start({upper});
    // The file opens as an ordinary document in a window, and Miscellaneous Files stays the only
    // project.
    EXPECT_EQ(OpenWindows(), 1);
    EXPECT_EQ(Space().projects.size(), 1u);
}

TEST_F(EditorFixture, ClosingTheWindowAsksAboutUnsavedProjectsAndCancelKeepsItOpen)
{
    QStringList paths;
    for (const char* name : {"one.xpr", "two.xpr", "three.xpr"})
        paths << Write(QString::fromLatin1(name), "<?xml version=\"1.0\"?><project></project>");
    Start();
    for (const QString& path : paths)
        ASSERT_TRUE(theApp.LoadProject(path));
    // Only the middle project gets marked as changed, so the ones before and after it show how far
    // closing went.
    CProject* two = nullptr;
    for (const auto& project : Space().projects) {
        if (project->name == QStringLiteral("two.xpr"))
            two = project.get();
    }
    ASSERT_NE(two, nullptr);
    two->MarkModified(true);

    prompter.ExpectMessage(Prompter::IdCancel);
    TheMainFrame()->close();
    Settle();
    EXPECT_TRUE(TheMainFrame()->isVisible());
    ASSERT_EQ(prompter.Messages().size(), 1u);
    EXPECT_EQ(prompter.Messages().back().text,
              QStringLiteral("Do you want to save the project ") + paths[1] + u'?');
    QStringList open;
    for (const auto& project : Space().projects)
        open << project->name;
    // Projects close in their order. The unchanged one.xpr is already gone when two.xpr asks, and
    // the Cancel there stops the rest, so three.xpr is still open.
    EXPECT_EQ(open, QStringList({"Miscellaneous Files", "two.xpr", "three.xpr"}));
}

TEST_F(EditorFixture, SaveAllSavesTheDocumentsThenTheProjects)
{
    const QString page = Write(QStringLiteral("page.xml"), "<p/>");
    const QString site = Write(QStringLiteral("site.xpr"), "<?xml version=\"1.0\"?><project/>");
    Start({page});
    ASSERT_TRUE(theApp.LoadProject(site));
    // AddItem is handed the pointer variable itself, which must have the base type to fit. That is
    // why isNew is set through a cast two lines on.
    std::unique_ptr<CProjectItem> file = std::make_unique<CProjectFile>();
    file->name = QStringLiteral("page.xml");
    file->path = dir.path() + u'/';
    static_cast<CProjectFile*>(file.get())->isNew = false;
    ASSERT_TRUE(Space().AddItem(file, Space().activeProject, AddAttach, true, false));
    Space().activeProject->MarkModified(true);
    // Together with the mark on the project this gives Save All one changed document and one
    // changed project to write.
    QTest::keyClicks(View(), "x");

    // Ctrl+L, with the keyboard in the text.
    TheMainFrame()->Commands().UpdateAll();  // as the idle loop does
    // Qt ignores the shortcut of a disabled action, so the command states have to be fresh before
    // the key is sent.
    QTest::keyClick(View(), Qt::Key_L, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(Read(page), QByteArray("x<p/>"));
    EXPECT_TRUE(Read(site).contains("name=\"page.xml\""));
    EXPECT_TRUE(Space().activeProject->isSaved);
}

TEST_F(EditorFixture, TheExplorerIsDockedLeftTogglesFromTheViewMenuAndKeepsItsWidth)
{
    Start();
    CProjectBar* bar = TheMainFrame()->ProjectBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Project Explorer"));
    EXPECT_EQ(TheMainFrame()->dockWidgetArea(bar), Qt::LeftDockWidgetArea);
    ASSERT_TRUE(Run(ID_VIEW_PROJECT_MANAGER));
    EXPECT_TRUE(bar->isHidden());
    ASSERT_TRUE(Run(ID_VIEW_PROJECT_MANAGER));
    EXPECT_FALSE(bar->isHidden());

    TheMainFrame()->SaveLayout();
    const QString section = QStringLiteral("Workspace\\Docking-SCBar-%1").arg(IDW_EXPLORER);
    SettingsStore& store = theApp.Store();
    // The default of -1 can never be a real width, so a value that was not written fails here.
    EXPECT_EQ(store.GetProfileInt(section, QStringLiteral("sizeVertCX"), -1), bar->width());
    // The stored width is replaced by hand, so the width seen after the restore can come only from
    // the store and not from the bar as it stood.
    store.WriteProfileInt(section, QStringLiteral("sizeVertCX"), 260);
    TheMainFrame()->RestoreLayout(false);
    Settle();
    // A few pixels of slack are left for what the dock layout does with the requested width.
    EXPECT_NEAR(bar->width(), 260, 3);
}

TEST_F(EditorFixture, MoveToListsTheOpenProjectsAndOnlySevenCanBeChosen)
{
    Start();
    // Eight projects and Miscellaneous Files make nine entries, two more than can be chosen.
    for (int i = 1; i <= 8; ++i) {
        const QString name = QStringLiteral("p%1.xpr").arg(i);
        ASSERT_TRUE(theApp.LoadProject(
            Write(name, "<?xml version=\"1.0\"?><project></project>")));
    }
    TheMainFrame()->ShowContextMenu(IDR_CONTEXT_FILE, QPoint(10, 10));
    QMenu* menu = TheMainFrame()->LastContextMenu();
    ASSERT_NE(menu, nullptr);
    QMenu* moveTo = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == QStringLiteral("Move to"))
            moveTo = action->menu();
    }
    ASSERT_NE(moveTo, nullptr);
    // The submenu is filled when it is about to show. Sending the signal by hand does that without
    // putting the menu on screen.
    Q_EMIT moveTo->aboutToShow();
    QStringList names;
    for (QAction* action : moveTo->actions())
        names << action->text();
    QStringList expected;
    for (const auto& project : Space().projects)
        expected << project->name;
    EXPECT_EQ(names, expected);
    ASSERT_EQ(moveTo->actions().size(), 9);
    EXPECT_EQ(moveTo->actions()[0]->data().toInt(), ID_EXPLORER_MOVE_TO_PROJECT_FIRST);
    // Counted from zero, 7 and 8 are the eighth and ninth entries: they are listed but disabled.
    EXPECT_FALSE(moveTo->actions()[7]->isEnabled());
    EXPECT_FALSE(moveTo->actions()[8]->isEnabled());
    menu->close();

    // Opened again, it lists them anew.
    Space().CloseProject(Space().projects.back().get());
    Q_EMIT moveTo->aboutToShow();
    // With one project closed, eight entries remain. Had the old ones not been removed before
    // filling, there would be seventeen.
    EXPECT_EQ(moveTo->actions().size(), 8);
}

// The walk runs while the window stays usable; Stop beside the output's
// tabs ends it and adds nothing, and the row says so.
TEST_F(EditorFixture, AddFoldersWalksInTheBackgroundAndStopAddsNothing)
{
    QDir(dir.path()).mkpath(QStringLiteral("big/a/b"));
    Write(QStringLiteral("big/a/b/x.xml"), "<x/>");
    const QString site = Write(QStringLiteral("site.xpr"), "<?xml version=\"1.0\"?><project/>");
    Start();
    ASSERT_TRUE(theApp.LoadProject(site));
    CProject* project = Space().activeProject;
    ASSERT_NE(project, nullptr);
    // Makes the project the destination, refreshes the command states and queues the dialog's
    // answer. It returns once the walk has been started, so callers must wait for the result
    // themselves.
    const auto add = [&] {
        Space().SelectItem(project);
        TheMainFrame()->Commands().UpdateAll();
        AnswerAddFolder(prompter, dir.filePath(QStringLiteral("big")), QStringLiteral("*.xml"));
        return Run(ID_PROJECT_ADD_FOLDERS);
    };
    COutputBar* output = TheMainFrame()->OutputWindow();

    // Stopped before its result could arrive: nothing is added.
    ASSERT_TRUE(add());
    auto* stop = TheMainFrame()->findChild<QToolButton*>(QStringLiteral("StopAddFolders"));
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isVisible());
    QTest::mouseClick(stop, Qt::LeftButton);
    EXPECT_FALSE(stop->isVisible());
    // Lets a result that was already on its way arrive, so the empty list shows that it was
    // dropped.
    Settle();
    EXPECT_TRUE(project->folders.empty());
    ASSERT_GT(output->RowCount(TabApplication), 0);
    EXPECT_EQ(output->ItemRow(0)->result, QStringLiteral("Stopped: nothing was added"));

    // Left to run, it adds the tree and says how many folders it walked.
    ASSERT_TRUE(add());
    ASSERT_TRUE(WaitUntil([&] { return project->folders.size() == 1u; }));
    EXPECT_FALSE(stop->isVisible());
    // The three folders are big, a and b: the starting folder counts too.
    EXPECT_EQ(output->ItemRow(0)->result, QStringLiteral("Success: 3 folder(s)"));
    CProjectFolder* big = project->folders.front().get();
    ASSERT_EQ(big->folders.size(), 1u);
    ASSERT_EQ(big->folders.front()->folders.size(), 1u);
    EXPECT_EQ(big->folders.front()->folders.front()->files.front()->name, QStringLiteral("x.xml"));

    // The project closed while its walk runs: the result finds nowhere to go.
    ASSERT_TRUE(Space().RemoveItem(big, false));
    project->MarkModified(false);
    ASSERT_TRUE(add());
    // The project is destroyed here and its pointer must not be used any more, so the outcome is
    // read from the output row alone.
    ASSERT_TRUE(Space().CloseProject(project));
    ASSERT_TRUE(WaitUntil([&] {
        return output->ItemRow(0)->result
                == QLatin1String("The destination was removed; nothing was added");
    }));
    EXPECT_FALSE(stop->isVisible());
}

TEST_F(EditorFixture, ProjectCommandsWorkFromTheMenusOnRealFiles)
{
    QDir(dir.path()).mkpath(QStringLiteral("web/css"));
    Write(QStringLiteral("web/index.xml"), "<i/>");
    // This file fits neither pattern given below, so finding a single file in the folder shows
    // that the filter worked.
    Write(QStringLiteral("web/notes.txt"), "n");
    Write(QStringLiteral("web/css/site.css"), "a{}");
    const QString site = Write(QStringLiteral("site.xpr"), "<?xml version=\"1.0\"?><project/>");
    Start();
    ASSERT_TRUE(theApp.LoadProject(site));
    CProject* project = Space().activeProject;
    ASSERT_NE(project, nullptr);
    Space().SelectItem(project);
    TheMainFrame()->Commands().UpdateAll();

    // Add Folders through its dialog: XML and CSS files, sub-folders too.
    AnswerAddFolder(prompter, dir.filePath(QStringLiteral("web")), QStringLiteral("*.xml,*.css"));
    ASSERT_TRUE(Run(ID_PROJECT_ADD_FOLDERS));
    // Walked on a worker, then added.
    ASSERT_TRUE(WaitUntil([&] { return project->folders.size() == 1u; }));
    CProjectFolder* web = project->folders.front().get();
    ASSERT_EQ(web->files.size(), 1u);
    EXPECT_EQ(web->files.front()->name, QStringLiteral("index.xml"));
    ASSERT_EQ(web->folders.size(), 1u);
    EXPECT_EQ(web->folders.front()->files.front()->name, QStringLiteral("site.css"));
    // Adding the folders changed the project, and nothing has written it to disk yet.
    EXPECT_FALSE(project->isSaved);

    // File Properties of the file, as a box.
    Space().SelectItem(web->files.front().get());
    prompter.ExpectMessage(Prompter::IdOK);
    ASSERT_TRUE(Run(ID_FILE_PROPERTIES));
    EXPECT_TRUE(prompter.Messages().back().text.startsWith(
        QStringLiteral("File:\t\t ") + dir.filePath(QStringLiteral("web/index.xml"))));

    // Renaming the folder keeps its files reachable.
    CProjectTreeCtrl* tree = TheMainFrame()->ProjectBar()->Tree();
    Space().SelectItem(web);
    ASSERT_TRUE(tree->EditLabel(*web));
    QLineEdit* editor = nullptr;
    // Line edits that are no longer in use may still sit under the viewport, so the visible one is
    // picked.
    for (QLineEdit* line : tree->viewport()->findChildren<QLineEdit*>()) {
        if (line->isVisible())
            editor = line;
    }
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("site"));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_EQ(web->name, QStringLiteral("site"));
    // The paths are asked for again from the nodes, one directly in the renamed folder and one in
    // its sub-folder, and each must still lead to a file on disk.
    EXPECT_TRUE(QFileInfo::exists(web->files.front()->FullPath()));
    EXPECT_TRUE(QFileInfo::exists(web->folders.front()->files.front()->FullPath()));

    // The Delete key removes the selected file from the project, not the disk.
    const QString kept = web->files.front()->FullPath();
    // The path was copied first because the node is gone once the key has been handled.
    Space().SelectItem(web->files.front().get());
    tree->setFocus();
    QTest::keyClick(tree, Qt::Key_Delete);
    EXPECT_TRUE(web->files.empty());
    EXPECT_TRUE(QFileInfo::exists(kept));
}
