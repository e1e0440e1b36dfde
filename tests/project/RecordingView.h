#pragma once
// The explorer as the workspace sees it, recording each request.

#include "project/ProjectItem.h"
#include "project/WorkspaceView.h"

#include <QStringList>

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
    // The one entry every shown node gets here.
    struct Entry : ProjectViewEntry
    {
    };

    void MarkShown(CProjectItem& node)
    {
        node.treeNode = &m_entry;
        if (node.kind == KindFile)
            return;
        auto& folder = static_cast<CProjectFolder&>(node);
        for (const auto& sub : folder.folders)
            MarkShown(*sub);
        for (const auto& file : folder.files)
            MarkShown(*file);
    }

    Entry m_entry;
};
