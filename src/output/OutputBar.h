#pragma once
// The docking window that reports what the program did: one report list over
// a strip with a tab per kind of output, each tab keeping its own rows.

#include "framework/OutputSink.h"

#include <QDockWidget>
#include <QIcon>

#include <array>
#include <deque>
#include <functional>
#include <memory>

class CTabBar;
class OutputColumns;
class OutputModel;
class QHBoxLayout;
class QModelIndex;
class QTimer;
class QTreeView;
class SettingsStore;

class COutputBar : public QDockWidget, public OutputSink
{
    Q_OBJECT

public:
    using SeekHandler = std::function<void(const OutputRow&)>;

    static constexpr int kTabCount = 3;
    // Find in Files rows that arrive within this time are shown together.
    static constexpr int kBatchMilliseconds = 40;

    // clearOutput is asked before every Application Output row: when it says
    // true, earlier rows of that tab go first.
    COutputBar(SettingsStore& store, std::function<bool()> clearOutput,
               QWidget* parent = nullptr);
    ~COutputBar() override;

    OutputRow* AddRow(std::unique_ptr<OutputRow> row) override;
    void UpdateRow() override;
    void ClearTab(int tab, bool show) override;
    void ShowTab(int tab, bool select) override;
    int RowCount(int tab) const override;
    int Clears(int tab) const override;

    // Called for a Find in Files hit or an XML error with a line that the user
    // double-clicks or presses Enter on.
    void SetSeekHandler(SeekHandler handler) { m_seek = std::move(handler); }

    int ShownTab() const { return m_shownTab; }
    QTreeView* ReportList() const { return m_list; }
    CTabBar* TabStrip() const { return m_tabBar; }
    // Puts a widget right of the tab strip (the Stop button of a search).
    void AddStripWidget(QWidget* widget);
    // The row shown as item index of the report list, null when none. Find
    // in Files rows are shown in batches, at most kBatchMilliseconds after
    // they were added.
    const OutputRow* ItemRow(int index) const;
    static QIcon RowImage(int image);
    // Lists the Find in Files rows still waiting for their batch now.
    void ShowPendingRows();

    // The selected rows' texts, columns separated by tabs, a line each.
    QString SelectedText() const;
    void CopySelection() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ResetList(int tab, bool withRows = true);
    void StoreColumnWidths(int tab);
    void SeekTo(const QModelIndex& index);
    void ShowContextMenu(const QPoint& at);

    SettingsStore& m_store;
    std::function<bool()> m_clearOutput;
    SeekHandler m_seek;
    // Head first: Application and XML Output take new rows at the head,
    // Find in Files at the tail.
    std::array<std::deque<std::unique_ptr<OutputRow>>, kTabCount> m_rows;
    std::array<int, kTabCount> m_clears{};
    int m_shownTab = -1;
    QTreeView* m_list;
    OutputModel* m_model;
    OutputColumns* m_columns;
    QTimer* m_batchTimer;
    CTabBar* m_tabBar;
    QHBoxLayout* m_stripRow;
};
