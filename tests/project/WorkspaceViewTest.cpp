// What the workspace asks of the explorer when projects load and nodes come
// and go.
#include "FakeDocument.h"
#include "ProjectTestTree.h"

#include "FileBytes.h"

#include "project/WorkspaceView.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Records the requests; shown nodes get a tree entry so the workspace
// treats them as shown.
class RecordingView : public WorkspaceView
{
public:
    void ShowSubtree(CProjectItem& node) override
    {
        calls << "show " + node.name;
        MarkShown(node);
    }
    void RefreshNode(CProjectItem& node, bool) override { calls << "refresh " + node.name; }
    void DeleteEntry(CProjectItem& node) override { calls << "delete " + node.name; }
    void SelectEntry(CProjectItem& node) override { calls << "select " + node.name; }
    void ExpandEntry(CProjectItem& node) override { calls << "expand " + node.name; }
    void SetBold(CProject& project, bool bold) override
    {
        calls << QStringLiteral("bold %1 %2").arg(project.name).arg(bold);
    }
    bool IsExpanded(const CProjectItem&) const override { return false; }
    void SetRedrawNested(bool on) override { calls << QStringLiteral("redraw %1").arg(on); }

    QStringList calls;

private:
    void MarkShown(CProjectItem& node)
    {
        node.treeNode = this;
        if (node.kind == KindFile)
            return;
        auto& folder = static_cast<CProjectFolder&>(node);
        for (const auto& sub : folder.folders)
            MarkShown(*sub);
        for (const auto& file : folder.files)
            MarkShown(*file);
    }
};

TEST(WorkspaceView, LoadingShowsTheProjectBoldAndSelected)
{
    QTemporaryDir dir;
    const QString file = dir.path() + "/site.xpr";
    ASSERT_TRUE(WriteBytes(file, "<project><folder name=\"d\"/><file name=\"a\"/></project>"));
    RecordingView view;
    Workspace workspace;
    workspace.SetView(&view);
    workspace.EnsureMiscFiles();
    view.calls.clear();

    ASSERT_TRUE(workspace.LoadProject(file));
    EXPECT_EQ(view.calls, QStringList({"redraw 0", "show site.xpr", "redraw 1",
                                       "bold Miscellaneous Files 0", "bold site.xpr 1",
                                       "select site.xpr", "refresh site.xpr"}));

    view.calls.clear();
    CProject& project = *workspace.projects.back();
    FakeDocument document(dir.path() + "/a");
    Workspace::LinkDocument(project.files[0].get(), &document);
    ASSERT_TRUE(workspace.RemoveItem(project.folders[0].get(), false));
    EXPECT_EQ(view.calls, QStringList({"refresh a", "delete d", "select site.xpr",
                                       "refresh site.xpr"}));
}

TEST(WorkspaceView, AddingShowsAndOpensTheDestination)
{
    RecordingView view;
    Workspace workspace;
    workspace.SetView(&view);
    CProject* project = AddTestProject(workspace, "p.xpr", "/p/");
    view.ShowSubtree(*project);
    CProjectFolder* folder = AddTestFolder(workspace, *project, "d", "/p/");
    view.calls.clear();

    std::unique_ptr<CProjectItem> node = MakeTestFile("a.xml", "/p/d/");
    ASSERT_TRUE(workspace.AddItem(node, folder, AddAttach, true, false));
    EXPECT_EQ(view.calls, QStringList({"show d", "expand d"}));
}

}  // namespace
