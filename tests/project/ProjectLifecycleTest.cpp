// Creating, saving, closing and refreshing projects, on real files, and
// when the project commands are enabled.
#include "FakeDocument.h"
#include "ProjectTestTree.h"
#include "RecordingView.h"

#include "FileBytes.h"
#include "RecordingOutputSink.h"
#include "ScriptedPrompter.h"

#include "framework/OutputSink.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A document whose saves land in a log shared with the test, each with the
// number of rows posted by then (project saves post rows, documents not).
class LoggedDocument : public FakeDocument
{
public:
    // The log and the sink are held by reference, so both have to outlive the document.
    LoggedDocument(QStringList& log, const OutputSink& sink, QString pathName,
                   QString title = {})
        : FakeDocument(std::move(pathName), std::move(title)), m_log(log), m_sink(sink) {}
    bool LinkSave() override
    {
        // Takes what follows the last slash, so the log does not depend on the temporary folder:
        // "/tmp/t/first.xpr.xml" is noted as "first.xpr.xml". A document without a path goes by
        // its title.
        const QString shown = pathName.isEmpty() ? title : pathName.section(u'/', -1);
        m_log << QStringLiteral("save %1 after %2 rows")
                     .arg(shown).arg(m_sink.RowCount(TabApplication));
        // The note is made before the fake's own save runs, so the row count is the one at the
        // moment the save was asked for.
        return FakeDocument::LinkSave();
    }

private:
    QStringList& m_log;
    const OutputSink& m_sink;
};

// Gives each test a workspace with Miscellaneous Files and nothing else. The workspace is declared
// last, after everything its services refer to, so those members are ready when it is built and
// are still there when it is destroyed.
class ProjectLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = dir.path() + u'/';
        workspace.SetView(&view);
        workspace.EnsureMiscFiles();
        // Drops the calls made while Miscellaneous Files was set up, so a test sees only those it
        // caused itself.
        view.calls.clear();
    }

    // A project with a file whose project file exists, unless modified.
    CProject* AddProject(const QString& name, bool modified)
    {
        CProject* project = AddTestProject(workspace, name, base);
        AddTestFile(workspace, *project, name + ".xml", base);
        // The project file is written either way, and the mark is set afterwards, so a modified
        // project has a file on disk as well. The listed file, such as "first.xpr.xml", is just an
        // entry and is not created. EXPECT is used because ASSERT cannot stand in a function that
        // returns a value.
        EXPECT_TRUE(project->WriteProjectFile(project->FullPath()));
        project->MarkModified(modified);
        return project;
    }

    // Names are in the workspace's own order, and the tests check that order too.
    QStringList ProjectNames() const
    {
        QStringList names;
        for (const auto& project : workspace.projects)
            names << project->name;
        return names;
    }

    QTemporaryDir dir;
    QString base;
    RecordingOutputSink sink;
    RecordingView view;
    QStringList recent;
    int busy = 0;
    int busyCalls = 0;
    std::vector<ProjectDocument*> documents;
    Workspace workspace{WorkspaceServices{
        {}, [this](const QString& path) { recent << path; },
        [this](bool on) {
            // busy comes back to 0 when every switch on is matched by a switch off, while
            // busyCalls counts both, so one pair adds 2.
            busy += on ? 1 : -1;
            ++busyCalls;
        },
        &sink, [this] { return documents; }}};
};

TEST_F(ProjectLifecycleTest, NewProjectWritesAnEmptyProjectAndMakesItActive)
{
    ScriptedPrompter prompter;
    // The first request gets an empty answer, as from a cancelled dialog. The second gets a name
    // without an extension.
    prompter.ExpectSaveFile({});
    prompter.ExpectSaveFile({true, {base + "site"}, false, 1});

    EXPECT_FALSE(workspace.NewProject());
    // A cancelled dialog leaves no trace: no row is posted, and the one project is still
    // Miscellaneous Files.
    EXPECT_EQ(sink.RowCount(TabApplication), 0);
    EXPECT_EQ(workspace.projects.size(), 1u);

    ASSERT_TRUE(workspace.NewProject());
    // The answer was "site", so the ending .xpr has been added by the time the file is written and
    // reported.
    const QString file = base + "site.xpr";
    ASSERT_EQ(prompter.FileRequests().size(), 2u);
    const Prompter::FileRequest& request = prompter.FileRequests().back();
    EXPECT_EQ(request.title.toStdString(), "New Project (Set Location)");
    EXPECT_EQ(request.filter.toStdString(), "Orvane Projects (*.xpr);;All Files (*.*)");
    EXPECT_EQ(request.filterIndex, 1);
    EXPECT_EQ(request.defaultExtension.toStdString(), "xpr");

    ASSERT_EQ(sink.RowCount(TabApplication), 1);
    const OutputRow& row = sink.Row(TabApplication, 0);
    EXPECT_EQ(row.text, "Creating new project " + file);
    EXPECT_EQ(row.image, ImageSuccess);
    EXPECT_EQ(row.result.toStdString(), "Success");

    ASSERT_EQ(ProjectNames(), QStringList({"Miscellaneous Files", "site.xpr"}));
    CProject* project = workspace.projects.back().get();
    EXPECT_EQ(project->path, base);
    EXPECT_TRUE(project->isSaved);
    EXPECT_FALSE(project->needsSaveAs);
    EXPECT_FALSE(project->isMiscellaneous);
    EXPECT_EQ(workspace.activeProject, project);
    EXPECT_EQ(workspace.currentItem, project);
    EXPECT_EQ(recent, QStringList{file});
    EXPECT_TRUE(view.calls.contains("show site.xpr"));
    EXPECT_TRUE(view.calls.contains("bold site.xpr 1"));

    // What was written opens again as an empty project.
    Workspace reader;
    // Read with a workspace that knows nothing of the first, so the check rests on the file alone.
    ASSERT_TRUE(reader.LoadProject(file));
    EXPECT_EQ(DumpTree(*reader.projects.front()), QString());
}

TEST_F(ProjectLifecycleTest, NewProjectWhoseFileCannotBeWrittenIsNotKept)
{
    ScriptedPrompter prompter;
    // The folder "missing" does not exist, and that is what makes the write fail.
    const QString file = base + "missing/site.xpr";
    prompter.ExpectSaveFile({true, {file}, false, 1});
    CProject* misc = workspace.MiscFiles;

    EXPECT_FALSE(workspace.NewProject());

    ASSERT_EQ(sink.RowCount(TabApplication), 1);
    const OutputRow& row = sink.Row(TabApplication, 0);
    EXPECT_EQ(row.text, "Creating new project " + file);
    EXPECT_EQ(row.image, ImageError);
    EXPECT_EQ(row.result.toStdString(), "Error. Project was not created.");
    EXPECT_EQ(ProjectNames(), QStringList{"Miscellaneous Files"});
    EXPECT_EQ(workspace.activeProject, misc);
    // The new project was already in the view when the write failed, so it has to be taken out
    // there as well as from the list. The active project goes back to Miscellaneous Files and does
    // not point at the removed one.
    EXPECT_TRUE(view.calls.contains("delete site.xpr"));
    EXPECT_TRUE(recent.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(ProjectLifecycleTest, SaveAllSavesDocumentsThenProjectsUpToAFailure)
{
    QStringList log;
    CProject* first = AddProject("first.xpr", true);
    CProject* broken = AddProject("broken.xpr", true);
    // Moved to a folder that does not exist only after AddProject wrote its file, so the setup
    // succeeds and just the save under test fails.
    broken->path = base + "missing/";
    CProject* third = AddProject("third.xpr", true);
    workspace.MiscFiles->MarkModified(true);

    LoggedDocument changed(log, sink, base + "third.xpr.xml");
    changed.modified = true;
    Workspace::LinkDocument(third->files.front().get(), &changed);
    LoggedDocument clean(log, sink, base + "first.xpr.xml");
    Workspace::LinkDocument(first->files.front().get(), &clean);
    // It has no path and is not marked as modified here, yet SaveAll must save it too, while the
    // unmodified document with a path is left alone and never appears in the log.
    LoggedDocument untitled(log, sink, {}, "Untitled1");
    ASSERT_NE(workspace.AddOpenDocument(&untitled), nullptr);
    // The workspace asks for this list through its service when it needs it, so it can be filled
    // now. The log below follows its order.
    documents = {&changed, &clean, &untitled};
    const QByteArray thirdBefore = ReadBytes<QByteArray>(third->FullPath());
    // Rows are counted from here, so the checks hold whatever the setup posted.
    const int rowsBefore = sink.RowCount(TabApplication);

    EXPECT_FALSE(workspace.SaveAll());

    // Documents first, before any project posted its row.
    EXPECT_EQ(log, QStringList({QStringLiteral("save third.xpr.xml after %1 rows").arg(rowsBefore),
                                QStringLiteral("save Untitled1 after %1 rows").arg(rowsBefore)}));
    // Two rows for three modified projects: first was saved, broken failed, and third was not
    // reached. The document listed in third was still saved, since documents come before all
    // projects.
    ASSERT_EQ(sink.RowCount(TabApplication), rowsBefore + 2);
    EXPECT_EQ(sink.Row(TabApplication, rowsBefore).result.toStdString(), "Success");
    EXPECT_EQ(sink.Row(TabApplication, rowsBefore + 1).image, ImageError);
    EXPECT_TRUE(first->isSaved);
    EXPECT_FALSE(broken->isSaved);
    EXPECT_FALSE(third->isSaved);
    EXPECT_EQ(ReadBytes<QByteArray>(third->FullPath()), thirdBefore);
    // Miscellaneous Files has no file and is never asked a name here.
    EXPECT_FALSE(workspace.MiscFiles->isSaved);
}

TEST_F(ProjectLifecycleTest, ClosingAllAtExitStopsAtCancelThenClosesOnYes)
{
    CProject* first = AddProject("first.xpr", false);
    // The only modified project, and so the only one to ask a question. The ones before and after
    // it show what was closed before the cancel and what was not reached.
    CProject* second = AddProject("second.xpr", true);
    AddProject("third.xpr", false);
    FakeDocument firstDocument(base + "first.xpr.xml");
    Workspace::LinkDocument(first->files.front().get(), &firstDocument);
    FakeDocument secondDocument(base + "second.xpr.xml");
    Workspace::LinkDocument(second->files.front().get(), &secondDocument);
    FakeDocument loose(base + "loose.xml");
    loose.modified = true;
    ASSERT_NE(workspace.AddOpenDocument(&loose), nullptr);
    const QString secondFile = second->FullPath();

    ScriptedPrompter prompter;
    prompter.ExpectMessage(Prompter::IdCancel);
    EXPECT_FALSE(workspace.CloseAllProjects());

    ASSERT_EQ(prompter.Messages().size(), 1u);
    const ScriptedPrompter::Message& question = prompter.Messages().front();
    EXPECT_EQ(question.text, "Do you want to save the project " + secondFile + "?");
    EXPECT_EQ(question.buttons, Prompter::YesNoCancel);
    EXPECT_EQ(question.icon, Prompter::IconQuestion);
    EXPECT_TRUE(firstDocument.closed);
    EXPECT_FALSE(secondDocument.closed);
    EXPECT_FALSE(loose.closed);
    // Projects close one by one, and a cancel does not bring back those already closed: first.xpr
    // is gone. third.xpr stays although it had nothing to save, because it came after the cancel.
    // Miscellaneous Files is first in the list and still there, so it is not closed before the
    // others.
    EXPECT_EQ(ProjectNames(),
              QStringList({"Miscellaneous Files", "second.xpr", "third.xpr"}));
    EXPECT_EQ(workspace.activeProject, workspace.projects.front().get());

    prompter.ExpectMessage(Prompter::IdYes);
    // The second call goes on with what is left. It saves second.xpr on Yes, then closes it,
    // third.xpr and Miscellaneous Files.
    EXPECT_TRUE(workspace.CloseAllProjects());
    EXPECT_TRUE(ReadBytes<QByteArray>(secondFile).contains("second.xpr.xml"));
    EXPECT_TRUE(secondDocument.closed);
    // Miscellaneous Files asks no project question, only its document's.
    EXPECT_EQ(prompter.Messages().size(), 2u);
    EXPECT_TRUE(loose.calls.contains("ask-save"));
    EXPECT_TRUE(loose.closed);
    EXPECT_TRUE(workspace.projects.empty());
    // Even Miscellaneous Files is gone now, so no project is left to be active and the pointer
    // must not keep the address of a destroyed one.
    EXPECT_EQ(workspace.activeProject, nullptr);
}

TEST_F(ProjectLifecycleTest, SavingMiscellaneousFilesAsAProjectLeavesAnEmptyOneLast)
{
    // The pointer is kept to tell later that this very object became loose.xpr, and not a copy of
    // it.
    CProject* misc = workspace.MiscFiles;
    AddTestFile(workspace, *misc, "a.xml", base);
    AddProject("other.xpr", false);
    // Adding the other project may have changed the active one, and SaveActiveProjectAs works on
    // that.
    workspace.SelectItem(misc);
    const QString file = base + "loose.xpr";

    ScriptedPrompter prompter;
    prompter.ExpectSaveFile({});
    EXPECT_FALSE(workspace.SaveActiveProjectAs());
    EXPECT_EQ(workspace.MiscFiles, misc);
    EXPECT_TRUE(recent.isEmpty());

    prompter.ExpectSaveFile({true, {file}, false, 1});
    ASSERT_TRUE(workspace.SaveActiveProjectAs());

    // The saved project keeps its place at the front under its new name, and the fresh
    // Miscellaneous Files goes to the end, behind other.xpr.
    EXPECT_EQ(ProjectNames(),
              QStringList({"loose.xpr", "other.xpr", "Miscellaneous Files"}));
    EXPECT_EQ(DumpTree(*misc), "a.xml@" + base);
    EXPECT_FALSE(misc->isMiscellaneous);
    EXPECT_TRUE(QFileInfo::exists(file));
    CProject* fresh = workspace.MiscFiles;
    ASSERT_NE(fresh, misc);
    EXPECT_EQ(fresh, workspace.projects.back().get());
    EXPECT_TRUE(fresh->isMiscellaneous);
    EXPECT_TRUE(fresh->files.empty() && fresh->folders.empty());
    EXPECT_EQ(workspace.activeProject, misc);
    EXPECT_EQ(workspace.currentItem, misc);
    ASSERT_FALSE(recent.isEmpty());
    EXPECT_EQ(recent.back(), file);
}

TEST_F(ProjectLifecycleTest, RefreshDropsASecondEntryOfTheSameFile)
{
    const QString file = base + "site.xpr";
    // Lists a.xml, A.xml and b.xml in the project's folder and another a.xml inside d. The single
    // arg() call fills all the %1 places. Only two entries with the same name in the same folder
    // are duplicates, so the a.xml in d has to survive.
    ASSERT_TRUE(WriteBytes(file, QStringLiteral(
        "<project><file name=\"a.xml\" path=\"%1\"/><file name=\"A.xml\" path=\"%1\"/>"
        "<folder name=\"d\" path=\"%1\"><file name=\"a.xml\"/></folder>"
        "<file name=\"b.xml\" path=\"%1\"/></project>").arg(base).toUtf8()));
    ASSERT_TRUE(workspace.LoadProject(file));
    CProject* project = workspace.activeProject;
    ASSERT_EQ(project->files.size(), 3u);
    // Saved under the name of a file the project already lists.
    FakeDocument document(base + "b.xml");
    Workspace::LinkDocument(project->files.back().get(), &document);
    // The last entry was b.xml and now stands for a.xml in the same folder, just like the first
    // entry. That is the duplicate the refresh must find.
    document.LinkSetPathName(base + "a.xml");
    view.calls.clear();
    busyCalls = 0;

    workspace.RefreshProject();

    // Names differing in case are two files here.
    EXPECT_EQ(DumpTree(*project),
              QStringLiteral("d@%1{a.xml@%1d/} a.xml@%1 A.xml@%1").arg(base));
    // The document was linked to the last entry, and after the refresh the first one holds it.
    // Dropping an entry must hand its open document over, not close it or leave it without a node.
    EXPECT_EQ(project->files.front()->document, &document);
    EXPECT_FALSE(document.closed);
    // The view's first call turns drawing off and its last turns it on again, so all changes in
    // between appear in one step.
    EXPECT_EQ(view.calls.front().toStdString(), "redraw 0");
    EXPECT_TRUE(view.calls.contains("delete a.xml"));
    EXPECT_TRUE(view.calls.contains("refresh site.xpr"));
    EXPECT_EQ(view.calls.back().toStdString(), "redraw 1");
    // One switch on and one switch off, which leaves the count at zero.
    EXPECT_EQ(busyCalls, 2);
    EXPECT_EQ(busy, 0);
}

// Which commands a state enables, as the main window asks.
QString EnabledCommands(const Workspace& workspace)
{
    // The names are joined in the order of this table, so the expected texts below must list them
    // in the same order.
    const std::pair<const char*, bool> commands[] = {
        {"Save", workspace.CanSaveProject()},
        {"SaveAs", workspace.CanSaveProjectAs()},
        {"SaveAll", workspace.CanSaveAll()},
        {"Close", workspace.CanCloseProject()},
        {"NewFolder", workspace.CanNewFolder()},
        {"AddFiles", workspace.CanAddFiles()},
        {"Remove", workspace.CanRemoveCurrent()},
        {"Refresh", workspace.CanRefreshProject()},
        {"Open", workspace.CanOpenCurrent()},
        {"Rename", workspace.CanRenameCurrent()},
        {"DefaultViewer", workspace.CanOpenInDefaultViewer()},
        {"Locate", workspace.CanLocateCurrent()},
    };
    QStringList names;
    for (const auto& [name, enabled] : commands) {
        if (enabled)
            names << name;
    }
    return names.join(u' ');
}

struct EnablingCase
{
    const char* name;
    // Puts the workspace in the state; may open the document.
    std::function<void(Workspace&, FakeDocument&)> setUp;
    // The names that must be enabled, separated by spaces. Everything left out must be disabled,
    // because the whole text is compared.
    const char* enabled;
};

TEST(ProjectCommandEnabling, FollowsTheActiveProjectAndTheCurrentNode)
{
    // Selecting the project makes it both the active project and the current node. The node is
    // returned so that a case can add to it and move the selection on.
    const auto project = [](Workspace& workspace, bool modified) {
        CProject* made = AddTestProject(workspace, "p.xpr", "/w/");
        made->MarkModified(modified);
        workspace.SelectItem(made);
        return made;
    };
    // Save needs a modified project. AddFiles is on for a project, Miscellaneous Files or a
    // folder, and off while a file is current. NewFolder stays on with a file but is off in
    // Miscellaneous Files. Open is on for files only. Rename is off for Miscellaneous Files and
    // for a new document, while Remove is on for files and folders but not for a project.
    const EnablingCase cases[] = {
        {"Empty", [](Workspace&, FakeDocument&) {}, ""},
        {"MiscellaneousFiles", [](Workspace& w, FakeDocument&) { w.EnsureMiscFiles(); },
         "SaveAs AddFiles Refresh Locate"},
        {"UntitledDocument",
         [](Workspace& w, FakeDocument& d) {
             w.EnsureMiscFiles();
             w.AddOpenDocument(&d);
         },
         "SaveAs SaveAll Remove Refresh Open DefaultViewer Locate"},
        {"ModifiedProject", [&](Workspace& w, FakeDocument&) { project(w, true); },
         "Save SaveAs SaveAll Close NewFolder AddFiles Refresh Rename Locate"},
        {"Folder",
         [&](Workspace& w, FakeDocument&) {
             // The project is marked as saved before the folder is added, and adding it through
             // the helper does not mark it again, so Save and SaveAll stay off.
             w.SelectItem(AddTestFolder(w, *project(w, false), "d", "/w/"));
         },
         "SaveAs Close NewFolder AddFiles Remove Refresh Rename DefaultViewer Locate"},
        {"SavedFile",
         [&](Workspace& w, FakeDocument&) {
             w.SelectItem(AddTestFile(w, *project(w, false), "a.xml", "/w/"));
         },
         "SaveAs Close NewFolder Remove Refresh Open Rename DefaultViewer Locate"},
    };
    for (const EnablingCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Built anew for each case, so no state passes from one to the next. The document and the
        // list are declared before the workspace, which refers to them and is destroyed first.
        FakeDocument document({}, "Untitled1");
        std::vector<ProjectDocument*> open;
        Workspace workspace{WorkspaceServices{{}, {}, {}, nullptr, [&open] { return open; }}};
        test.setUp(workspace, document);
        // Only a case that linked the document has it listed as open. The list is filled after the
        // workspace was made, which works because the service reads it by reference each time.
        // With it in the list, an untitled document alone is enough to enable SaveAll.
        if (document.linked)
            open.push_back(&document);
        EXPECT_EQ(EnabledCommands(workspace).toStdString(), test.enabled);
    }
}

}  // namespace
