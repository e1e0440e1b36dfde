#pragma once
// The explorer's tree: one entry per shown node, the node as the entry's
// data, children kept in the explorer's order, and redraw switched off
// around long changes, nested across every tree.

#include <QTreeWidget>

class CProjectItem;

// An entry knows its node and sorts as the explorer lists nodes.
class ProjectEntry : public QTreeWidgetItem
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

Q_SIGNALS:
    // Enter on an entry, as a double-click.
    void EntryActivated(QTreeWidgetItem* entry);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_foldersFirst = true;
};
