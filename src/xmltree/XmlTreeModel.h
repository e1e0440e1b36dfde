#pragma once
// The rows of the XML tree, read straight from a document's node index: a
// row is a node number, and a label is made only when a row is drawn. The
// shown children of a node are listed the first time the node is opened and
// kept, so a node with many children costs one pass, not one a row.

#include "xml/XmlNodeIndex.h"
#include "xmltree/XmlTreeFilter.h"

#include <QAbstractItemModel>

#include <memory>
#include <unordered_map>
#include <vector>

class XmlTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // int(XmlNodeKind)
        ImageRole,                    // which of the node icons
        NodeRole,                     // the node number in the index
    };
    // The node icons, in the order of the image strip.
    enum Image { RootImage, ElementImage, AttributeImage, CommentImage, TextImage };

    explicit XmlTreeModel(std::shared_ptr<const XmlNodeIndex> index,
                          XmlTreeFilter filter = {}, QObject* parent = nullptr);

    const XmlNodeIndex& Index() const { return *m_index; }
    XmlTreeFilter Filter() const { return m_filter; }
    void SetFilter(XmlTreeFilter filter);

    int NodeAt(const QModelIndex& index) const;
    QModelIndex IndexOf(int node) const;
    // Elements and the nodes shown like them (CDATA, processing
    // instructions, entity references): the rows drawn bold.
    bool IsElementRow(const QModelIndex& index) const;
    // Whether the node's shown children were ever listed: only then can
    // rows below it exist.
    bool ChildrenListed(int node) const { return m_children.count(node) != 0; }
    static Image ImageOf(const XmlNodeIndex& index, int node);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const std::vector<int>& ShownChildren(int node) const;
    int RowOf(int node) const;

    std::shared_ptr<const XmlNodeIndex> m_index;
    XmlTreeFilter m_filter;
    mutable std::unordered_map<int, std::vector<int>> m_children;
};
