#include "project/ProjectTreeCtrl.h"

#include "framework/PathHelpers.h"
#include "project/ProjectItem.h"
#include "project/Workspace.h"

#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimerEvent>
#include <QUrl>

#include <functional>

namespace {

int redrawOff = 0;

// Pause over a drop target before it opens, and the beat of scrolling near
// the edges while dragging.
constexpr int kExpandDelayMs = 2000;
constexpr int kScrollTickMs = 75;
// Scrolling starts this near an edge; every further step of this many
// pixels beyond it scrolls faster.
constexpr int kScrollMargin = 10;
constexpr int kScrollSpeedStep = 20;

const QString kNodeFormat = QStringLiteral("application/x-orvane-project-node");

// A drag of ours says so with a number only this process knows, so a drop
// from another window of the program is never taken for one.
QByteArray DragToken()
{
    static const QByteArray token = QByteArray::number(QRandomGenerator::system()->generate64());
    return token;
}

// Edits a node's bare name, and hands the result to the tree instead of
// writing it into the entry: the entry's label comes from the node.
class LabelDelegate : public QStyledItemDelegate
{
public:
    explicit LabelDelegate(CProjectTreeCtrl& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        const CProjectItem* node = CProjectTreeCtrl::NodeOf(m_tree.itemFromIndex(index));
        // Once only: the entry's look may change while the user types.
        if (!line || !node || line->property("named").toBool())
            return;
        line->setProperty("named", true);
        line->setText(FileNamePart(node->name));
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* line = qobject_cast<QLineEdit*>(editor);
        CProjectItem* node = CProjectTreeCtrl::NodeOf(m_tree.itemFromIndex(index));
        if (line && node)
            m_onEdited(node, line->text());
    }

    std::function<void(CProjectItem*, const QString&)> m_onEdited;

private:
    CProjectTreeCtrl& m_tree;
};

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
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The width follows the rows in view: measuring a thousand rows at every
    // change made a project of thousands of files slow to open and close.
    header()->setResizeContentsPrecision(0);
    auto* delegate = new LabelDelegate(*this);
    delegate->m_onEdited = [this](CProjectItem* node, const QString& text) {
        Q_EMIT LabelEdited(node, text);
    };
    setItemDelegate(delegate);
}

CProjectItem* CProjectTreeCtrl::NodeOf(const QTreeWidgetItem* entry)
{
    return entry ? static_cast<CProjectItem*>(entry->data(0, Qt::UserRole).value<void*>())
                 : nullptr;
}

QTreeWidgetItem* CProjectTreeCtrl::EntryOf(const CProjectItem& node)
{
    return static_cast<ProjectEntry*>(node.treeNode);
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

bool CProjectTreeCtrl::EditLabel(CProjectItem& node)
{
    QTreeWidgetItem* entry = EntryOf(node);
    if (!entry || !Workspace::MayRename(&node))
        return false;
    entry->setFlags(entry->flags() | Qt::ItemIsEditable);
    setCurrentItem(entry);
    scrollToItem(entry);
    editItem(entry);
    return IsEditingLabel();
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
    // The label editor lets Enter pass on to us after it has ended the
    // edit; taken as our own Enter it would open the file as the rename
    // moves it away.
    if (state() == QAbstractItemView::EditingState) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    if (event->modifiers() == Qt::NoModifier && currentItem()) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            event->accept();
            Q_EMIT EntryActivated(currentItem());
            return;
        case Qt::Key_Delete:
            event->accept();
            Q_EMIT DeletePressed();
            return;
        case Qt::Key_F2:
            event->accept();
            if (CProjectItem* node = NodeOf(currentItem()))
                EditLabel(*node);
            return;
        default:
            break;
        }
    }
    QTreeWidget::keyPressEvent(event);
}

QTreeWidgetItem* CProjectTreeCtrl::DropTargetOf(QTreeWidgetItem* entry)
{
    const CProjectItem* node = NodeOf(entry);
    return node && node->kind == KindFile ? entry->parent() : entry;
}

QMimeData* CProjectTreeCtrl::DragData(QTreeWidgetItem* entry)
{
    const CProjectItem* node = NodeOf(entry);
    if (!node || node->kind == KindProject)
        return nullptr;
    m_dragged = entry;
    auto* data = new QMimeData;
    data->setData(kNodeFormat, DragToken());
    return data;
}

void CProjectTreeCtrl::startDrag(Qt::DropActions)
{
    QTreeWidgetItem* entry = currentItem();
    QMimeData* data = DragData(entry);
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // The entry as it is drawn, held at its middle.
    const QRect row = visualItemRect(entry);
    const QPixmap picture = viewport()->grab(row);
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(picture.width(), picture.height()) / picture.devicePixelRatio() / 2);
    drag->exec(Qt::MoveAction);
    EndDrag();
}

void CProjectTreeCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    const bool ours = data->data(kNodeFormat) == DragToken() && m_dragged;
    if (!ours && !data->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    m_scrollTicks = 0;
    m_scrollTimer.start(kScrollTickMs, this);
}

void CProjectTreeCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    QTreeWidgetItem* target = DropTargetOf(itemAt(event->position().toPoint()));
    if (target)
        SetDropTarget(target);
    event->setDropAction(event->mimeData()->hasUrls() ? Qt::CopyAction : Qt::MoveAction);
    event->accept();
}

void CProjectTreeCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    SetDropTarget(nullptr);
    m_scrollTimer.stop();
    event->accept();
}

void CProjectTreeCtrl::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = DropTargetOf(itemAt(event->position().toPoint()));
    const QMimeData* data = event->mimeData();
    CProjectItem* targetNode = NodeOf(target);
    if (data->data(kNodeFormat) == DragToken() && m_dragged) {
        QTreeWidgetItem* dragged = m_dragged;
        event->acceptProposedAction();
        EndDrag();
        if (targetNode && target != dragged && target != dragged->parent()
            && targetNode->kind != KindFile)
            Q_EMIT MoveRequested(NodeOf(dragged), targetNode);
        return;
    }
    EndDrag();
    if (!data->hasUrls() || !targetNode) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    event->acceptProposedAction();
    if (!paths.isEmpty())
        Q_EMIT FilesDropped(paths, targetNode);
}

void CProjectTreeCtrl::SetDropTarget(QTreeWidgetItem* target)
{
    if (target == m_dropTarget)
        return;
    m_dropTarget = target;
    // A target opens after a pause over it.
    if (target)
        m_expandTimer.start(kExpandDelayMs, this);
    else
        m_expandTimer.stop();
    viewport()->update();
}

void CProjectTreeCtrl::EndDrag()
{
    m_dragged = nullptr;
    m_expandTimer.stop();
    m_scrollTimer.stop();
    SetDropTarget(nullptr);
}

void CProjectTreeCtrl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_expandTimer.timerId()) {
        m_expandTimer.stop();
        if (m_dropTarget && m_dropTarget->childCount() > 0)
            m_dropTarget->setExpanded(true);
    } else if (event->timerId() == m_scrollTimer.timerId()) {
        ScrollTick();
    } else {
        QTreeWidget::timerEvent(event);
    }
}

void CProjectTreeCtrl::ScrollTick()
{
    ++m_scrollTicks;
    const int y = viewport()->mapFromGlobal(QCursor::pos()).y();
    const int bottom = viewport()->height();
    // The further outside the pointer, the faster: every sixth tick at the
    // edge, every tick from a hundred pixels beyond it.
    auto step = [](int beyond) {
        const int speed = beyond / kScrollSpeedStep;
        return speed < 6 ? 6 - speed : 1;
    };
    QScrollBar* bar = verticalScrollBar();
    if (y < kScrollMargin) {
        if (m_scrollTicks % step(kScrollMargin - y) != 0)
            return;
        bar->setValue(bar->value() - 1);
        SetDropTarget(DropTargetOf(itemAt(0, 1)));
    } else if (y > bottom - kScrollMargin) {
        if (m_scrollTicks % step(y - (bottom - kScrollMargin)) != 0)
            return;
        bar->setValue(bar->value() + 1);
        SetDropTarget(DropTargetOf(itemAt(0, bottom - 2)));
    }
}

void CProjectTreeCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const
{
    if (m_dropTarget && itemFromIndex(index) == m_dropTarget) {
        // The drop target stands out as the selection does.
        QStyleOptionViewItem target(option);
        target.state |= QStyle::State_Selected;
        QTreeWidget::drawRow(painter, target, index);
        return;
    }
    QTreeWidget::drawRow(painter, option, index);
}
