/*
 * Presents a node index to Qt's views as a one-column tree with node 0 as its only top row. Each
 * model index carries its node number, multiplied into an id by IdOf and recovered by NodeAt, so
 * no item objects are needed. Rows are positions in the filtered child lists that ShownChildren
 * makes and keeps, and RowOf searches those same lists to go from a node back to its row. The
 * lists depend on the filter, so changing it must discard them.
 */
#include "xmltree/XmlTreeModel.h"

#include <algorithm>
#include <utility>

namespace {

// Item views keep open rows in hashes keyed by the index's id plus its
// row, with no mixing: ids of consecutive node numbers pile up in them, and
// opening or closing a large branch then takes seconds. An odd multiplier
// spreads them and is undone by its inverse.
constexpr quintptr kSpread = quintptr(0x9E3779B97F4A7C15ull);

// Newton's iteration for the inverse modulo the word size. An odd number times itself is 1 modulo
// 8, so the first guess has three right bits, and each round doubles them: 6, 12, 24, 48, 96. For
// 3, the first round gives 3 * (2 - 9) = -21, and 3 * -21 = -63, which is 1 modulo 64.
constexpr quintptr Inverse(quintptr odd)
{
    quintptr inverse = odd;
    for (int i = 0; i < 6; ++i)
        inverse *= quintptr(2) - odd * inverse;
    return inverse;
}

constexpr quintptr kUnspread = Inverse(kSpread);
static_assert(kSpread * kUnspread == 1);

constexpr quintptr IdOf(int node)
{
    // The product may wrap; an odd factor still keeps different nodes' ids apart.
    return quintptr(node) * kSpread;
}

} // namespace

XmlTreeModel::XmlTreeModel(std::shared_ptr<const XmlNodeIndex> index, XmlTreeFilter filter,
                           QObject* parent)
    : QAbstractItemModel(parent), m_index(std::move(index)), m_filter(filter)
{
}

void XmlTreeModel::SetFilter(XmlTreeFilter filter)
{
    beginResetModel();
    m_filter = filter;
    // The kept lists hold the old filter's choice, so they go inside the reset, before views ask
    // for rows again.
    m_children.clear();
    endResetModel();
}

int XmlTreeModel::NodeAt(const QModelIndex& index) const
{
    return index.isValid() ? int(index.internalId() * kUnspread) : XmlNodeIndex::kNone;
}

// The reference stays good while other lists are added, since the map does not move its elements,
// but not past SetFilter.
const std::vector<int>& XmlTreeModel::ShownChildren(int node) const
{
    const auto found = m_children.find(node);
    if (found != m_children.end())
        return found->second;
    std::vector<int> shown;
    for (int child = m_index->FirstChild(node); child != XmlNodeIndex::kNone;
         child = m_index->NextSibling(child)) {
        if (m_filter.Shows(m_index->Kind(child)))
            shown.push_back(child);
    }
    shown.shrink_to_fit();
    return m_children.emplace(node, std::move(shown)).first->second;
}

int XmlTreeModel::RowOf(int node) const
{
    const int parent = m_index->Parent(node);
    if (parent == XmlNodeIndex::kNone)
        return 0;
    // Children are listed in document order, which is node-number order.
    const std::vector<int>& siblings = ShownChildren(parent);
    // With siblings 4, 7, 9, node 7 is row 1; for a hidden node 8 the search stops at 9, and the
    // answer is -1.
    const auto at = std::lower_bound(siblings.begin(), siblings.end(), node);
    return at != siblings.end() && *at == node ? int(at - siblings.begin()) : -1;
}

QModelIndex XmlTreeModel::IndexOf(int node) const
{
    if (node < 0 || node >= m_index->Count() || !m_filter.Shows(m_index->Kind(node)))
        return {};
    const int row = RowOf(node);
    return row < 0 ? QModelIndex() : createIndex(row, 0, IdOf(node));
}

QModelIndex XmlTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    // An invalid parent means the level above the root, which holds one row at most.
    if (!parent.isValid())
        return row == 0 && m_index->Count() > 0 ? createIndex(0, 0, IdOf(0)) : QModelIndex();
    const std::vector<int>& children = ShownChildren(NodeAt(parent));
    if (row >= int(children.size()))
        return {};
    return createIndex(row, 0, IdOf(children[row]));
}

QModelIndex XmlTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int parent = m_index->Parent(NodeAt(child));
    if (parent == XmlNodeIndex::kNone)
        return {};
    // Finding the parent's row may list the grandparent's children, once.
    return createIndex(RowOf(parent), 0, IdOf(parent));
}

int XmlTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_index->Count() > 0 ? 1 : 0;
    if (parent.column() != 0)
        return 0;
    return int(ShownChildren(NodeAt(parent)).size());
}

int XmlTreeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() && parent.column() != 0 ? 0 : 1;
}

bool XmlTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_index->Count() > 0;
    if (parent.column() != 0)
        return false;
    // Asked for every row drawn, so answered without listing the children.
    const int node = NodeAt(parent);
    const auto found = m_children.find(node);
    if (found != m_children.end())
        return !found->second.empty();
    // Stops at the first shown child and keeps nothing, so ChildrenListed stays false for a node
    // that was only drawn.
    for (int child = m_index->FirstChild(node); child != XmlNodeIndex::kNone;
         child = m_index->NextSibling(child)) {
        if (m_filter.Shows(m_index->Kind(child)))
            return true;
    }
    return false;
}

XmlTreeModel::Image XmlTreeModel::ImageOf(const XmlNodeIndex& index, int node)
{
    switch (index.Kind(node)) {
    case XmlNodeKind::Attribute:
        return AttributeImage;
    case XmlNodeKind::Comment:
        return CommentImage;
    case XmlNodeKind::Text:
        return TextImage;
    default:
        // Kinds without an icon of their own share the element's, or the root's when they have no
        // parent.
        return index.Parent(node) == XmlNodeIndex::kNone ? RootImage : ElementImage;
    }
}

bool XmlTreeModel::IsElementRow(const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    const Image image = ImageOf(*m_index, NodeAt(index));
    return image == RootImage || image == ElementImage;
}

QVariant XmlTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int node = NodeAt(index);
    switch (role) {
    case Qt::DisplayRole:
        return XmlNodeLabel(*m_index, node);
    case KindRole:
        return int(m_index->Kind(node));
    case ImageRole:
        return int(ImageOf(*m_index, node));
    case NodeRole:
        return node;
    default:
        return {};
    }
}

Qt::ItemFlags XmlTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Views skip asking these for children.
    switch (m_index->Kind(NodeAt(index))) {
    case XmlNodeKind::Attribute:
    case XmlNodeKind::Text:
    case XmlNodeKind::Comment:
        return flags | Qt::ItemNeverHasChildren;
    default:
        return flags;
    }
}
