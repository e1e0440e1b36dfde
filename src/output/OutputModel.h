#pragma once
// The report list's rows: reads the output window's row list of the shown
// tab in place. Rows appended at the tail are counted as pending until
// FlushTail shows them all with one insertion, so a stream of rows costs the
// view one layout per batch instead of one per row.

#include "framework/OutputSink.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <deque>
#include <memory>

class OutputModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Rows = std::deque<std::unique_ptr<OutputRow>>;

    explicit OutputModel(QObject* parent = nullptr);

    // Shows every row of rows under the given column titles.
    void Reset(const Rows* rows, const QStringList& titles);
    // The row just put at the head of the list.
    void HeadAdded();
    // Shows the rows appended since the last flush; false when there were none.
    bool FlushTail();
    bool HasPending() const;
    // The first row changed its image or texts.
    void HeadChanged();

    // Null for an index that is not shown.
    const OutputRow* RowAt(int index) const;
    // The text of a cell as the list shows it.
    static QString CellText(const OutputRow& row, int column);
    // Its length in characters, without making it.
    static int CellLength(const OutputRow& row, int column);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const Rows* m_rows = nullptr;
    int m_shown = 0;
    QStringList m_titles;
};
