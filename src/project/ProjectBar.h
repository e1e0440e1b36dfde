#pragma once
// The project explorer: a docking window with the open projects as a tree.
// It owns the workspace and shows it, and turns the tree's gestures into the
// workspace's operations.

#include "project/ProjectIcons.h"
#include "project/Workspace.h"
#include "project/WorkspaceView.h"

#include <QDockWidget>

class CProjectTreeCtrl;
class QTreeWidgetItem;
struct AppSettings;

class CProjectBar : public QDockWidget, public WorkspaceView
{
    Q_OBJECT

public:
    CProjectBar(WorkspaceServices services, QWidget* parent = nullptr);
    ~CProjectBar() override;

    Workspace& GetWorkspace() { return m_workspace; }
    CProjectTreeCtrl* Tree() const { return m_tree; }
    // The display switches; null shows paths and lists folders first.
    void SetSettings(const AppSettings* settings) { m_settings = settings; }

    // The label and image a node is shown with.
    QString LabelOf(const CProjectItem& node) const;
    int ImageOf(const CProjectItem& node);
    // Every open project again, as after the display settings changed.
    void RefreshAll();

    void ShowSubtree(CProjectItem& node) override;
    void RefreshNode(CProjectItem& node, bool recursive) override;
    void DeleteEntry(CProjectItem& node) override;
    void SelectEntry(CProjectItem& node) override;
    void ExpandEntry(CProjectItem& node) override;
    void SetBold(CProject& project, bool bold) override;
    bool IsExpanded(const CProjectItem& node) const override;
    void SetRedrawNested(bool on) override;

Q_SIGNALS:
    // A file was opened from the tree; its window should take the keyboard.
    void FileOpened();

private:
    QTreeWidgetItem* EnsureEntry(CProjectItem& node);
    void ApplyLook(CProjectItem& node);
    // Looks of a shown node and, when recursive, of its shown subtree.
    void RefreshLooks(CProjectItem& node, bool recursive);
    void OnCurrentChanged(QTreeWidgetItem* entry);
    void OnActivated(QTreeWidgetItem* entry);
    void OnExpandedOrCollapsed(QTreeWidgetItem* entry);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void ShowContextMenu(const QPoint& at, const QPoint& globalAt);

    Workspace m_workspace;
    CProjectTreeCtrl* m_tree = nullptr;
    ProjectIcons m_icons;
    const AppSettings* m_settings = nullptr;
    bool m_selecting = false;
};
