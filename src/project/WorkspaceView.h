#pragma once
// What the workspace asks of the window that shows it (the project
// explorer). The workspace runs without one, as in tests and before the
// main window exists; then nothing is shown. Apart from ShowSubtree and
// SetRedrawNested, it is called only for shown nodes (treeNode set).

class CProject;
class CProjectItem;

class WorkspaceView
{
public:
    virtual ~WorkspaceView() = default;

    // Inserts the entries of the node and of everything below it that is
    // not shown yet, refreshes the shown ones and sorts the node's children.
    virtual void ShowSubtree(CProjectItem& node) = 0;
    // Label, image and overlay again, of the node alone or of its subtree.
    virtual void RefreshNode(CProjectItem& node, bool recursive) = 0;
    // The node's entry goes (with its children's); the node stays.
    virtual void DeleteEntry(CProjectItem& node) = 0;
    virtual void SelectEntry(CProjectItem& node) = 0;
    virtual void ExpandEntry(CProjectItem& node) = 0;
    // A project shown later is bold when it is the workspace's activeProject.
    virtual void SetBold(CProject& project, bool bold) = 0;
    // Whether the node's entry is expanded (folders show it by their image).
    virtual bool IsExpanded(const CProjectItem& node) const = 0;
    // Redraw off and on around long changes, nested.
    virtual void SetRedrawNested(bool on) = 0;
};
