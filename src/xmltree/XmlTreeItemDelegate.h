#pragma once
// Draws a tree row as the node kind asks: elements and their like in bold,
// each kind with its node icon.

#include <QStyledItemDelegate>

class XmlTreeItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
