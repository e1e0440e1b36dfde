#pragma once
// The explorer's tree: one entry per shown node, the node as the entry's
// data, children kept in the explorer's order, redraw switched off around
// long changes (nested across every tree), label editing of a node's bare
// name, and dragging nodes with a highlighted target that opens after a
// pause and scrolling near the edges.

#include "project/ProjectItem.h"

#include <QBasicTimer>
#include <QTreeWidget>

class QMimeData;

// An entry knows its node and sorts as the explorer lists nodes.
class ProjectEntry : public QTreeWidgetItem, public ProjectViewEntry
{
public:
    explicit ProjectEntry(CProjectItem& node);

    bool operator<(const QTreeWidgetItem& other) const override;
};

class CProjectTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CProjectTreeCtrl(QWidget* parent = nullptr);

    static CProjectItem* NodeOf(const QTreeWidgetItem* entry);
    static QTreeWidgetItem* EntryOf(const CProjectItem& node);

    // Redraw off and on; on only when every off has been matched.
    void SetRedrawNested(bool on);
    // The order children are listed in: folders before files when
    // foldersFirst, each kind by name ignoring letter case.
    void SetFoldersFirst(bool foldersFirst) { m_foldersFirst = foldersFirst; }
    bool FoldersFirst() const { return m_foldersFirst; }
    void SortChildren(QTreeWidgetItem* entry);

    // Starts editing the node's name in place; false when it may not be
    // renamed or is not shown.
    bool EditLabel(CProjectItem& node);
    bool IsEditingLabel() const { return state() == QAbstractItemView::EditingState; }

    // The entry a drop onto entry would go to: a file's folder.
    static QTreeWidgetItem* DropTargetOf(QTreeWidgetItem* entry);
    QTreeWidgetItem* DropTarget() const { return m_dropTarget; }
    // What a drag of the entry carries; the drag is this tree's until it
    // ends. Null for entries that are not dragged (projects).
    QMimeData* DragData(QTreeWidgetItem* entry);

Q_SIGNALS:
    // Enter on an entry, as a double-click.
    void EntryActivated(QTreeWidgetItem* entry);
    void DeletePressed();
    // An edit of a node's name ended with Enter; Escape says nothing.
    void LabelEdited(CProjectItem* node, const QString& text);
    // A node was dropped on a folder or project (never its own place).
    void MoveRequested(CProjectItem* node, CProjectItem* target);
    // Files from another program were dropped on a folder or project.
    void FilesDropped(const QStringList& paths, CProjectItem* target);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void SetDropTarget(QTreeWidgetItem* target);
    void EndDrag();
    void ScrollTick();

    bool m_foldersFirst = true;
    QTreeWidgetItem* m_dragged = nullptr;
    QTreeWidgetItem* m_dropTarget = nullptr;
    QBasicTimer m_expandTimer;
    QBasicTimer m_scrollTimer;
    int m_scrollTicks = 0;
};
