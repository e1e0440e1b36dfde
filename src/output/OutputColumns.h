#pragma once
// Column widths of the report list. Every column has a width of its own: the
// user's, the stored one, or, until the user sizes it, the width its contents
// need (grown as rows come, measured afresh for a new list). The last column
// on screen stretches over the room that the others leave, so nothing is
// blank at the right and no line is cut shorter than it need be.

#include <QObject>

#include <vector>

class QTreeView;
class SettingsStore;

class OutputColumns : public QObject
{
    Q_OBJECT

public:
    OutputColumns(QTreeView& view, SettingsStore& store, QObject* parent = nullptr);

    // The view now has tab's columns: take their stored widths.
    void Load(int tab);
    void Store(int tab) const;
    // The rows first..last were added: widen the columns that follow their
    // contents.
    void Fit(int first, int last);
    // The rows are gone: the next rows are measured afresh.
    void Restart();
    // While set, size changes are the view's own, not the user's.
    void SetFrozen(bool frozen) { m_frozen = frozen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSectionResized(int column, int newSize);
    void Apply();
    int Needed(int column, int first, int last) const;

    QTreeView& m_view;
    SettingsStore& m_store;
    std::vector<int> m_own;
    std::vector<bool> m_fit;
    std::vector<bool> m_measured;
    bool m_frozen = false;
};
