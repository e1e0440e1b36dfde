/*
 * Feeds the report list straight from a row container it points to but does not own. m_shown
 * counts the rows announced to the view; lookups and rowCount go by it, not by the container's
 * size, so appended rows stay hidden until FlushTail. The caller changes the container first, then
 * calls HeadAdded, FlushTail or HeadChanged. CellText and CellLength branch alike and must be
 * changed together.
 */
#include "output/OutputModel.h"

#include "output/OutputBar.h"

OutputModel::OutputModel(QObject* parent) : QAbstractTableModel(parent) {}

void OutputModel::Reset(const Rows* rows, const QStringList& titles)
{
    beginResetModel();
    m_rows = rows;
    // Null rows give an empty list that keeps its titles.
    m_shown = rows ? int(rows->size()) : 0;
    m_titles = titles;
    endResetModel();
}

void OutputModel::HeadAdded()
{
    beginInsertRows({}, 0, 0);
    // Container and count both grow by one, so pending tail rows stay pending.
    ++m_shown;
    endInsertRows();
}

bool OutputModel::HasPending() const
{
    return m_rows && int(m_rows->size()) > m_shown;
}

bool OutputModel::FlushTail()
{
    if (!HasPending())
        return false;
    // The range is inclusive: with 5 rows shown and 8 held, rows 5 to 7 are announced.
    beginInsertRows({}, m_shown, int(m_rows->size()) - 1);
    m_shown = int(m_rows->size());
    endInsertRows();
    return true;
}

void OutputModel::HeadChanged()
{
    if (m_shown > 0)
        Q_EMIT dataChanged(index(0, 0), index(0, columnCount() - 1));
}

const OutputRow* OutputModel::RowAt(int index) const
{
    if (!m_rows || index < 0 || index >= m_shown)
        return nullptr;
    return (*m_rows)[size_t(index)].get();
}

QString OutputModel::CellText(const OutputRow& row, int column)
{
    if (column == 0)
        return row.text;
    if (row.image == ImageNone)
        return {};
    if (row.tab == TabApplication)
        return column == 1 ? row.result : QString();
    if (column == 1) {
        return row.line != 0 && row.column != 0
                   ? QStringLiteral("%1, %2").arg(row.line).arg(row.column)
                   : QString();
    }
    return row.lineText;
}

namespace {

int Digits(int value)
{
    // A minus sign counts too: -12 starts at 2 and one division makes it 3.
    int digits = value < 0 ? 2 : 1;
    for (value /= 10; value != 0; value /= 10)
        ++digits;
    return digits;
}

} // namespace

int OutputModel::CellLength(const OutputRow& row, int column)
{
    if (column == 0)
        return int(row.text.size());
    if (row.image == ImageNone)
        return 0;
    if (row.tab == TabApplication)
        return column == 1 ? int(row.result.size()) : 0;
    if (column == 1)
        return row.line != 0 && row.column != 0 ? Digits(row.line) + 2 + Digits(row.column) : 0;
    return int(row.lineText.size());
}

int OutputModel::rowCount(const QModelIndex& parent) const
{
    // Rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : m_shown;
}

int OutputModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_titles.size());
}

QVariant OutputModel::data(const QModelIndex& index, int role) const
{
    const OutputRow* row = RowAt(index.row());
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return CellText(*row, index.column());
    case Qt::ToolTipRole: {
        // Long paths and lines are cut at the column's edge.
        const QString text = CellText(*row, index.column());
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::DecorationRole:
        return index.column() == 0 ? QVariant(COutputBar::RowImage(row->image)) : QVariant();
    default:
        return {};
    }
}

QVariant OutputModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= m_titles.size())
        return {};
    return m_titles[section];
}
