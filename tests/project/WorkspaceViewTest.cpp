// What the workspace asks of the explorer when projects load and nodes come
// and go.
#include "FakeDocument.h"
#include "ProjectTestTree.h"
#include "RecordingView.h"

#include "FileBytes.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(WorkspaceView, LoadingShowsTheProjectBoldAndSelected)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/site.xpr";
    ASSERT_TRUE(WriteBytes(file, "<project><folder name=\"d\"/><file name=\"a\"/></project>"));
    RecordingView view;
    Workspace workspace;
    workspace.SetView(&view);
    workspace.EnsureMiscFiles();
    // Drops the requests made for Miscellaneous Files, so the list starts with the load.
    view.calls.clear();

    ASSERT_TRUE(workspace.LoadProject(file));
    // Redrawing is held back while the tree is shown. The bold mark then passes from the formerly
    // active project to the new one, before that is selected.
    EXPECT_EQ(view.calls, QStringList({"redraw 0", "show site.xpr", "redraw 1",
                                       "bold Miscellaneous Files 0", "bold site.xpr 1",
                                       "select site.xpr", "refresh site.xpr"}));

    view.calls.clear();
    CProject& project = *workspace.projects.back();
    FakeDocument document(dir.path() + "/a");
    Workspace::LinkDocument(project.files[0].get(), &document);
    // The list below begins with "refresh a", which comes from linking the document, not from this
    // removal.
    ASSERT_TRUE(workspace.RemoveItem(project.folders[0].get(), false));
    // One redraw for the whole removal.
    EXPECT_EQ(view.calls, QStringList({"refresh a", "redraw 0", "delete d", "select site.xpr",
                                       "refresh site.xpr", "redraw 1"}));
}

TEST(WorkspaceView, AddingShowsAndOpensTheDestination)
{
    RecordingView view;
    Workspace workspace;
    workspace.SetView(&view);
    CProject* project = AddTestProject(workspace, "p.xpr", "/p/");
    // Called on the view directly to give the project a tree entry; without one the workspace
    // would not treat it as shown.
    view.ShowSubtree(*project);
    CProjectFolder* folder = AddTestFolder(workspace, *project, "d", "/p/");
    view.calls.clear();

    std::unique_ptr<CProjectItem> node = MakeTestFile("a.xml", "/p/d/");
    ASSERT_TRUE(workspace.AddItem(node, folder, AddAttach, true, false));
    // The request names the destination folder, not the added file: its subtree is shown again and
    // then expanded.
    EXPECT_EQ(view.calls, QStringList({"show d", "expand d"}));
}

}  // namespace
