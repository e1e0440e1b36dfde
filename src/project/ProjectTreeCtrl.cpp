#include "project/ProjectTreeCtrl.h"

#include "project/ProjectItem.h"

#include <QHeaderView>
#include <QKeyEvent>


namespace {

int redrawOff = 0;

} // namespace

CProjectTreeCtrl::CProjectTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setAnimated(false);
    setIndentation(12);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The width follows the rows in view: measuring a thousand rows at every
    // change made a project of thousands of files slow to open and close.
    header()->setResizeContentsPrecision(0);
}

CProjectItem* CProjectTreeCtrl::NodeOf(const QTreeWidgetItem* entry)
{
    return entry ? static_cast<CProjectItem*>(entry->data(0, Qt::UserRole).value<void*>())
                 : nullptr;
}

QTreeWidgetItem* CProjectTreeCtrl::EntryOf(const CProjectItem& node)
{
    return static_cast<QTreeWidgetItem*>(node.treeNode);
}

void CProjectTreeCtrl::SetRedrawNested(bool on)
{
    if (!on) {
        ++redrawOff;
        setUpdatesEnabled(false);
    } else if (redrawOff > 0 && --redrawOff == 0) {
        setUpdatesEnabled(true);
    }
}

void CProjectTreeCtrl::SortChildren(QTreeWidgetItem* entry)
{
    // Projects at the top level keep the order they were opened in.
    if (entry && entry->childCount() > 1)
        entry->sortChildren(0, Qt::AscendingOrder);
}

ProjectEntry::ProjectEntry(CProjectItem& node)
{
    setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(&node)));
    node.treeNode = this;
}

bool ProjectEntry::operator<(const QTreeWidgetItem& other) const
{
    const CProjectItem* left = CProjectTreeCtrl::NodeOf(this);
    const CProjectItem* right = CProjectTreeCtrl::NodeOf(&other);
    if (!left || !right)
        return false;
    const bool leftFile = left->kind == KindFile;
    const bool rightFile = right->kind == KindFile;
    if (leftFile != rightFile) {
        const auto* tree = qobject_cast<const CProjectTreeCtrl*>(treeWidget());
        const bool foldersFirst = !tree || tree->FoldersFirst();
        return foldersFirst ? rightFile : leftFile;
    }
    return QString::compare(left->name, right->name, Qt::CaseInsensitive) < 0;
}

void CProjectTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        event->accept();
        Q_EMIT EntryActivated(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}
