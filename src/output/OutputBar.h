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
class QTreeWidget;
class QTreeWidgetItem;
class SettingsStore;

class COutputBar : public QDockWidget, public OutputSink
{
    Q_OBJECT

public:
    using SeekHandler = std::function<void(const OutputRow&)>;

    static constexpr int kTabCount = 3;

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

    // Called for a Find in Files hit the user double-clicks or presses Enter on.
    void SetSeekHandler(SeekHandler handler) { m_seek = std::move(handler); }

    int ShownTab() const { return m_shownTab; }
    QTreeWidget* ReportList() const { return m_list; }
    CTabBar* TabStrip() const { return m_tabBar; }
    // The row shown as item index of the report list, null when none.
    const OutputRow* ItemRow(int index) const;
    static QIcon RowImage(int image);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InsertItem(int index, OutputRow* row);
    void FillSubItems(QTreeWidgetItem* item, const OutputRow& row) const;
    void StoreColumnWidths(int tab);
    void SeekTo(QTreeWidgetItem* item);

    SettingsStore& m_store;
    std::function<bool()> m_clearOutput;
    SeekHandler m_seek;
    // Head first: Application and XML Output take new rows at the head,
    // Find in Files at the tail.
    std::array<std::deque<std::unique_ptr<OutputRow>>, kTabCount> m_rows;
    int m_shownTab = -1;
    QTreeWidget* m_list;
    CTabBar* m_tabBar;
};
