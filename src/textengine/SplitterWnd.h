#pragma once
// The pane grid that holds a document's source views: at most two rows and
// two columns, each pane a view on the same buffer. The user splits it by
// dragging the small split boxes at the ends of the first pane's scroll
// bars and joins panes again by dragging a divider until a pane is smaller
// than the minimum size.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class CTextView;
class QSplitter;

class CSplitterWnd : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxRows = 2;
    static constexpr int kMaxColumns = 2;
    static constexpr int kMinPaneSize = 30;

    // Makes a new pane view as a child of parent; the splitter owns it.
    using PaneFactory = std::function<CTextView*(QWidget* parent)>;

    explicit CSplitterWnd(PaneFactory factory, QWidget* parent = nullptr);
    ~CSplitterWnd() override;

    // Creates pane (0, 0); false when the factory gives nothing.
    bool CreateFirstPane();

    int GetRowCount() const;
    int GetColumnCount() const;
    CTextView* GetPane(int row, int column) const;
    // Row-major.
    std::vector<CTextView*> Panes() const;
    // The pane that last had the keyboard focus (pane (0, 0) at first).
    CTextView* ActivePane() const;
    void SetActivePane(CTextView* pane);
    // The pane after (or before) the active one, row-major, wrapping.
    CTextView* NextPane(bool previous) const;

    // A second row whose first row is size pixels high; new panes start at
    // the scroll position and caret of the pane above. False at the limit.
    bool SplitRow(int size);
    bool SplitColumn(int size);
    // Deletes the row's (column's) panes; the last row (column) stays.
    void DeleteRow(int row);
    void DeleteColumn(int column);
    void RecalcLayout();

Q_SIGNALS:
    void PaneCreated(CTextView* pane);
    // Sent before the pane is deleted.
    void PaneDestroying(CTextView* pane);
    void ActivePaneChanged(CTextView* pane);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;

    QSplitter* NewSplitter(Qt::Orientation orientation, QWidget* parent);
    // A pane from the factory in row, at the scroll position and caret of
    // source.
    CTextView* MakePane(QSplitter* row, const CTextView* source);
    void DiscardPanes(const std::vector<CTextView*>& panes);
    // The panes are already out of the grid; container goes with them.
    void RemovePanes(const std::vector<CTextView*>& doomed, QWidget* container);
    void SetFirstSize(QSplitter* splitter, int first, int total);
    void UpdateSiblings();
    void UpdateSplitBoxes();
    void OnDividerMoved(QSplitter* splitter);
    void JoinIfTooSmall(QSplitter* splitter);
    bool IsSplitPoint(bool rows, QPoint point) const;
    void OnSplitBoxMoved(bool rows, QPoint point);
    void OnSplitBoxDropped(bool rows, QPoint point);
    void SplitInMiddle(bool rows);

    PaneFactory m_factory;
    QSplitter* m_rowSplitter = nullptr;            // vertical, one child per row
    std::vector<QSplitter*> m_rows;                // horizontal, one pane per column
    std::vector<std::vector<CTextView*>> m_panes;  // [row][column]
    CTextView* m_active = nullptr;
    QPointer<QWidget> m_rowBox;
    QPointer<QWidget> m_columnBox;
    QWidget* m_dragLine = nullptr;
};
