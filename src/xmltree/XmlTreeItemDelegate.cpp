/*
 * Adds the node icon and bold font to a row's style, using what XmlTreeModel reports for it.
 */
#include "xmltree/XmlTreeItemDelegate.h"

#include "xmltree/XmlTreeModel.h"

#include <QIcon>

#include <array>

namespace {

const QIcon& NodeIcon(int image)
{
    // The order must match XmlTreeModel::Image, whose value is the position here: AttributeImage
    // is 2, the third icon.
    static const std::array<QIcon, 5> icons = {
        QIcon(QStringLiteral(":/icons/node-root.svg")),
        QIcon(QStringLiteral(":/icons/node-element.svg")),
        QIcon(QStringLiteral(":/icons/node-attribute.svg")),
        QIcon(QStringLiteral(":/icons/node-comment.svg")),
        QIcon(QStringLiteral(":/icons/node-text.svg")),
    };
    static const QIcon none;
    return image >= 0 && image < int(icons.size()) ? icons[std::size_t(image)] : none;
}

} // namespace

void XmlTreeItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                          const QModelIndex& index) const
{
    // The base fills the option first, so the settings below go on top.
    QStyledItemDelegate::initStyleOption(option, index);
    const int image = index.data(XmlTreeModel::ImageRole).toInt();
    option->icon = NodeIcon(image);
    // The model gives no decoration of its own, so the flag is set here.
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = QSize(16, 16);
    const auto* model = qobject_cast<const XmlTreeModel*>(index.model());
    if (model && model->IsElementRow(index))
        option->font.setBold(true);
}
