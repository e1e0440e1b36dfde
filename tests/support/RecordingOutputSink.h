/*
 * Acts as an OutputSink whose effects a test can read back: the rows held, the last tab shown, and
 * how often rows were updated or tabs cleared.
 */
#pragma once
// Keeps every row handed to it, per tab, in arrival order.

#include "framework/OutputSink.h"

#include <array>
#include <vector>

class RecordingOutputSink : public OutputSink
{
public:
    OutputRow* AddRow(std::unique_ptr<OutputRow> row) override
    {
        // Tabs run from 0 to 2, and at() throws for others. Rows are held by pointer, so the
        // returned address survives vector growth until ClearTab empties that tab.
        auto& rows = m_rows.at(size_t(row->tab));
        rows.push_back(std::move(row));
        return rows.back().get();
    }
    void UpdateRow() override { ++updates; }
    void ClearTab(int tab, bool) override
    {
        m_rows.at(size_t(tab)).clear();
        ++m_clears.at(size_t(tab));
    }
    void ShowTab(int tab, bool) override { shownTab = tab; }
    int RowCount(int tab) const override { return int(m_rows.at(size_t(tab)).size()); }
    int Clears(int tab) const override { return m_clears.at(size_t(tab)); }

    const OutputRow& Row(int tab, int index) const { return *m_rows.at(size_t(tab)).at(size_t(index)); }

    int updates = 0;
    int shownTab = -1;

private:
    std::array<std::vector<std::unique_ptr<OutputRow>>, 3> m_rows;
    std::array<int, 3> m_clears{};
};
