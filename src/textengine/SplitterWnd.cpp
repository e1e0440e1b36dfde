/*
 * Arranges text views in a grid that the user splits and joins, built as a vertical splitter
 * holding one horizontal splitter per row. m_rows and m_panes mirror that grid, with equally many
 * columns in each row, while the Qt parents own the widgets. A split box reports a drag or
 * double-click that ends in SplitRow or SplitColumn; a divider that leaves a pane too small ends
 * in DeleteRow or DeleteColumn. Each change updates the grid first, then the sibling lists, and
 * the split boxes last. CreateFirstPane has to succeed before a split can do anything.
 */
#include "textengine/SplitterWnd.h"

#include "textengine/TextView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>
#include <qdrawutil.h>

#include <algorithm>

namespace {

// The handle at the end of a scroll bar that the user drags into the panes,
// or double-clicks, to split them. Positions go out in owner coordinates.
class SplitBox : public QWidget
{
public:
    using PointHandler = std::function<void(QPoint)>;

    SplitBox(bool rows, QWidget* owner, const QScrollBar* bar, PointHandler moved,
             PointHandler dropped, std::function<void()> doubleClicked)
        : m_rows(rows), m_owner(owner), m_bar(bar), m_moved(std::move(moved)),
          m_dropped(std::move(dropped)),
          m_doubleClicked(std::move(doubleClicked))
    {
        setObjectName(rows ? QStringLiteral("RowSplitBox") : QStringLiteral("ColumnSplitBox"));
        // A fixed policy keeps the box at its sizeHint, so the scroll bar gets the rest of the
        // strip.
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(rows ? Qt::SplitVCursor : Qt::SplitHCursor);
    }

    QSize sizeHint() const override
    {
        // As thick as the scroll bar it sits on, which styles may draw wider
        // than their nominal extent.
        const int extent = m_bar ? (m_rows ? m_bar->sizeHint().width() : m_bar->sizeHint().height())
                                 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        return m_rows ? QSize(extent, kThickness) : QSize(kThickness, extent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        qDrawShadePanel(&painter, rect(), palette(), false, 1, &palette().brush(QPalette::Button));
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            m_dragging = true;
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_dragging)
            m_moved(OwnerPoint(event));
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release of another button leaves a left-button drag running.
        if (!m_dragging || event->button() != Qt::LeftButton)
            return;
        m_dragging = false;
        m_dropped(OwnerPoint(event));
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        // The release that follows must not count as a drop.
        m_dragging = false;
        m_doubleClicked();
    }

private:
    static constexpr int kThickness = 7;

    // mapTo needs m_owner to be an ancestor of this box, which holds while the box sits in a pane
    // of that owner.
    QPoint OwnerPoint(const QMouseEvent* event) const
    {
        return mapTo(m_owner, event->position().toPoint());
    }

    bool m_rows;
    QWidget* m_owner;
    // Guarded because the scroll bar can go before the box does; sizeHint then falls back to the
    // extent given by the style.
    QPointer<const QScrollBar> m_bar;
    PointHandler m_moved;
    PointHandler m_dropped;
    std::function<void()> m_doubleClicked;
    bool m_dragging = false;
};

} // namespace

// The drag line is a plain child outside the layout, so it can lie over the panes at any position,
// and mouse events pass through it. No pane exists yet after construction.
CSplitterWnd::CSplitterWnd(PaneFactory factory, QWidget* parent)
    : QWidget(parent), m_factory(std::move(factory))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_rowSplitter = NewSplitter(Qt::Vertical, this);
    layout->addWidget(m_rowSplitter);

    m_dragLine = new QWidget(this);
    m_dragLine->setObjectName(QStringLiteral("SplitDragLine"));
    m_dragLine->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragLine->setAutoFillBackground(true);
    m_dragLine->setBackgroundRole(QPalette::Highlight);
    m_dragLine->hide();
}

CSplitterWnd::~CSplitterWnd()
{
    // The panes die with the child widgets, after this: nothing may reach
    // back here or into a sibling that is already gone.
    for (CTextView* pane : Panes()) {
        pane->removeEventFilter(this);
        pane->SetSiblings({}, {});
    }
}

// Every splitter is made here, the outer one and those of the rows, so that each reports its
// divider moves to OnDividerMoved.
QSplitter* CSplitterWnd::NewSplitter(Qt::Orientation orientation, QWidget* parent)
{
    auto* splitter = new QSplitter(orientation, parent);
    // A drag below the minimum joins the panes rather than collapsing one.
    splitter->setChildrenCollapsible(false);
    connect(splitter, &QSplitter::splitterMoved, this,
            [this, splitter](int, int) { OnDividerMoved(splitter); });
    return splitter;
}

// Does nothing and reports success if a pane exists already. When the factory yields no pane, the
// new row is deleted and the grid stays empty, so the call can be repeated. The signals come last,
// when a handler can already query the finished grid.
bool CSplitterWnd::CreateFirstPane()
{
    if (!m_panes.empty())
        return true;
    QSplitter* row = NewSplitter(Qt::Horizontal, m_rowSplitter);
    CTextView* pane = MakePane(row, nullptr);
    if (!pane) {
        delete row;
        return false;
    }
    m_rowSplitter->addWidget(row);
    m_rows = {row};
    m_panes = {{pane}};
    m_active = pane;
    UpdateSiblings();
    UpdateSplitBoxes();
    Q_EMIT PaneCreated(pane);
    Q_EMIT ActivePaneChanged(pane);
    return true;
}

int CSplitterWnd::GetRowCount() const
{
    return int(m_panes.size());
}

int CSplitterWnd::GetColumnCount() const
{
    // The first row speaks for all of them, as splits and joins change the columns of every row
    // together.
    return m_panes.empty() ? 0 : int(m_panes.front().size());
}

CTextView* CSplitterWnd::GetPane(int row, int column) const
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
        return nullptr;
    return m_panes[row][column];
}

std::vector<CTextView*> CSplitterWnd::Panes() const
{
    std::vector<CTextView*> panes;
    for (const auto& row : m_panes)
        panes.insert(panes.end(), row.begin(), row.end());
    return panes;
}

CTextView* CSplitterWnd::ActivePane() const
{
    return m_active;
}

// Ignores null and panes that are not in the grid. m_active is set before the focus moves, so the
// FocusIn that reaches eventFilter finds it up to date and does not announce the pane twice.
void CSplitterWnd::SetActivePane(CTextView* pane)
{
    const std::vector<CTextView*> panes = Panes();
    if (!pane || std::find(panes.begin(), panes.end(), pane) == panes.end())
        return;
    if (pane != m_active) {
        m_active = pane;
        Q_EMIT ActivePaneChanged(pane);
    }
    if (isVisible())
        pane->setFocus(Qt::OtherFocusReason);
}

CTextView* CSplitterWnd::NextPane(bool previous) const
{
    const std::vector<CTextView*> panes = Panes();
    if (panes.empty())
        return nullptr;
    const auto found = std::find(panes.begin(), panes.end(), m_active);
    if (found == panes.end())
        return panes.front();
    const int count = int(panes.size());
    const int index = int(found - panes.begin());
    // Panes are visited row by row and wrap round. Stepping back adds count - 1 to keep the index
    // from going negative: with 4 panes, index 0 goes to (0 + 3) % 4 = 3.
    return panes[(index + (previous ? count - 1 : 1)) % count];
}

// Returns null when there is no factory or it makes nothing, and the callers then undo their work.
// With a source, the new pane starts at the same scroll position and caret. The pane is not in
// m_panes yet; the caller adds it.
CTextView* CSplitterWnd::MakePane(QSplitter* row, const CTextView* source)
{
    CTextView* pane = m_factory ? m_factory(row) : nullptr;
    if (!pane)
        return nullptr;
    row->addWidget(pane);
    // Otherwise a divider stops at the view's own minimum, above the size
    // at which the panes join.
    pane->setMinimumSize(1, 1);
    pane->installEventFilter(this);
    if (source) {
        pane->ScrollToLine(source->TopLine());
        pane->ScrollToChar(source->FirstColumn());
        pane->SetCursorPos(source->CursorPos());
    }
    return pane;
}

// Undoes a split that failed halfway. These panes never reached m_panes or PaneCreated, yet
// PaneDestroying is sent for them, so a listener must cope with a pane it was not told about.
void CSplitterWnd::DiscardPanes(const std::vector<CTextView*>& panes)
{
    for (CTextView* pane : panes) {
        Q_EMIT PaneDestroying(pane);
        delete pane;
    }
}

// Makes one pane for each column, copied from the pane above it in the first row. m_rows and
// m_panes change only after all panes exist, so a failure leaves the grid as it was. size is the
// height wanted for the first row.
bool CSplitterWnd::SplitRow(int size)
{
    if (m_panes.empty() || GetRowCount() >= kMaxRows)
        return false;
    QSplitter* row = NewSplitter(Qt::Horizontal, m_rowSplitter);
    std::vector<CTextView*> made;
    for (CTextView* source : m_panes.front()) {
        CTextView* pane = MakePane(row, source);
        if (!pane) {
            DiscardPanes(made);
            delete row;
            return false;
        }
        made.push_back(pane);
    }
    m_rowSplitter->addWidget(row);
    // A new row starts with the column widths of the first one, so the dividers line up from the
    // beginning.
    if (made.size() > 1)
        row->setSizes(m_rows.front()->sizes());
    m_rows.push_back(row);
    m_panes.push_back(made);
    SetFirstSize(m_rowSplitter, size, height());
    UpdateSiblings();
    UpdateSplitBoxes();
    for (CTextView* pane : made)
        Q_EMIT PaneCreated(pane);
    return true;
}

// Adds a pane to each row, copied from that row's first pane, and records them only when every row
// has got one. A row left without its new pane would break the rule of equal columns that GetPane
// and UpdateSiblings index by.
bool CSplitterWnd::SplitColumn(int size)
{
    if (m_panes.empty() || GetColumnCount() >= kMaxColumns)
        return false;
    std::vector<CTextView*> made;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        CTextView* pane = MakePane(m_rows[r], m_panes[r].front());
        if (!pane) {
            DiscardPanes(made);
            return false;
        }
        made.push_back(pane);
    }
    for (size_t r = 0; r < m_rows.size(); ++r) {
        m_panes[r].push_back(made[r]);
        SetFirstSize(m_rows[r], size, width());
    }
    UpdateSiblings();
    UpdateSplitBoxes();
    for (CTextView* pane : made)
        Q_EMIT PaneCreated(pane);
    return true;
}

// Shares total between two panes after taking off the handle. If kMinPaneSize were 20, a total of
// 205 with a handle of 5 would leave 200, and a wish of 190 would become 180 and 20. When two
// minimum sizes do not fit, the space is halved, since std::clamp must not get a lower bound above
// its upper one.
void CSplitterWnd::SetFirstSize(QSplitter* splitter, int first, int total)
{
    total -= splitter->handleWidth();
    const int last = total - kMinPaneSize;
    first = last >= kMinPaneSize ? std::clamp(first, kMinPaneSize, last) : total / 2;
    splitter->setSizes({first, total - first});
}

// The last row cannot be deleted. The panes and their splitter are copied out before the erase,
// because RemovePanes expects a grid that holds only the survivors.
void CSplitterWnd::DeleteRow(int row)
{
    if (GetRowCount() < 2 || row < 0 || row >= GetRowCount())
        return;
    const std::vector<CTextView*> doomed = m_panes[row];
    QSplitter* container = m_rows[row];
    m_panes.erase(m_panes.begin() + row);
    m_rows.erase(m_rows.begin() + row);
    RemovePanes(doomed, container);
}

void CSplitterWnd::DeleteColumn(int column)
{
    if (GetColumnCount() < 2 || column < 0 || column >= GetColumnCount())
        return;
    std::vector<CTextView*> doomed;
    for (auto& row : m_panes) {
        doomed.push_back(row[column]);
        row.erase(row.begin() + column);
    }
    // No container goes with a column: the row splitters stay and only lose a child.
    RemovePanes(doomed, nullptr);
}

// Callers have already taken the doomed panes out of m_panes and left at least one, so
// front().front() is valid here. The doomed panes are detached, the active pane and focus move on,
// and only then are they deleted, so listeners hear of the new active pane while the old one still
// exists. container may be null.
void CSplitterWnd::RemovePanes(const std::vector<CTextView*>& doomed, QWidget* container)
{
    // No survivor may follow a pane that is about to go.
    UpdateSiblings();
    QWidget* focus = QApplication::focusWidget();
    bool hadFocus = false;
    for (CTextView* pane : doomed) {
        pane->removeEventFilter(this);
        pane->SetSiblings({}, {});
        // The focus can also sit in a child widget of the pane, not just in the pane itself.
        hadFocus = hadFocus || (focus && (focus == pane || pane->isAncestorOf(focus)));
    }
    if (std::find(doomed.begin(), doomed.end(), m_active) != doomed.end()) {
        m_active = m_panes.front().front();
        // Moved before the deletion, so Qt does not pick some other widget.
        if (hadFocus)
            m_active->setFocus(Qt::OtherFocusReason);
        Q_EMIT ActivePaneChanged(m_active);
    }
    for (CTextView* pane : doomed) {
        Q_EMIT PaneDestroying(pane);
        delete pane;
    }
    delete container;
    UpdateSplitBoxes();
}

// Works from the inside out: the rows, then the splitter that holds them, then this widget's own
// layout.
void CSplitterWnd::RecalcLayout()
{
    for (QSplitter* row : m_rows)
        row->refresh();
    m_rowSplitter->refresh();
    UpdateSplitBoxes();
    updateGeometry();
    if (layout()) {
        layout()->invalidate();
        layout()->activate();
    }
}

// Rebuilds all the lists from m_panes, so it has to follow every change to the grid. In a 2 by 2
// grid, pane (0, 1) gets (0, 0) as its row sibling and (1, 1) as its column sibling; a single pane
// gets two empty lists.
void CSplitterWnd::UpdateSiblings()
{
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            std::vector<CTextView*> sameRow;
            std::vector<CTextView*> sameColumn;
            for (int other = 0; other < GetColumnCount(); ++other) {
                if (other != c)
                    sameRow.push_back(m_panes[r][other]);
            }
            for (int other = 0; other < GetRowCount(); ++other) {
                if (other != r)
                    sameColumn.push_back(m_panes[other][c]);
            }
            m_panes[r][c]->SetSiblings(std::move(sameRow), std::move(sameColumn));
        }
    }
}

// The boxes live in the scroll bars of the top left pane. When another pane takes that place, a
// box left on the old one is dropped and a new one made. A box is offered only while its direction
// is unsplit; otherwise it is hidden and kept for later. The QPointers turn null by themselves
// when a box is deleted along with its pane.
void CSplitterWnd::UpdateSplitBoxes()
{
    CTextView* host = GetPane(0, 0);
    auto place = [&](QPointer<QWidget>& box, bool rows, bool wanted) {
        if (box && !(host && host->isAncestorOf(box))) {
            // Its handler may still be running: let it finish first.
            box->hide();
            box->deleteLater();
            box = nullptr;
        }
        if (!wanted || !host) {
            if (box)
                box->hide();
            return;
        }
        if (!box) {
            box = new SplitBox(
                rows, this, rows ? host->verticalScrollBar() : host->horizontalScrollBar(),
                [this, rows](QPoint point) { OnSplitBoxMoved(rows, point); },
                [this, rows](QPoint point) { OnSplitBoxDropped(rows, point); },
                [this, rows] { SplitInMiddle(rows); });
            host->addScrollBarWidget(box, rows ? Qt::AlignTop : Qt::AlignLeft);
        }
        box->show();
    };
    place(m_rowBox, true, GetRowCount() == 1);
    place(m_columnBox, false, GetColumnCount() == 1);
}

// Both resulting panes must reach the minimum, limits included: if kMinPaneSize were 20, a height
// of 200 would accept 20 to 180.
bool CSplitterWnd::IsSplitPoint(bool rows, QPoint point) const
{
    const int at = rows ? point.y() : point.x();
    const int extent = rows ? height() : width();
    return at >= kMinPaneSize && at <= extent - kMinPaneSize;
}

void CSplitterWnd::OnSplitBoxMoved(bool rows, QPoint point)
{
    if (!IsSplitPoint(rows, point)) {
        m_dragLine->hide();
        return;
    }
    // Kept at 2 pixels or more, so the line stays visible with styles whose handle is thinner. It
    // is centred on the pointer: thickness 5 at y 100 covers 98 to 102.
    const int thickness = std::max(2, m_rowSplitter->handleWidth());
    if (rows)
        m_dragLine->setGeometry(0, point.y() - thickness / 2, width(), thickness);
    else
        m_dragLine->setGeometry(point.x() - thickness / 2, 0, thickness, height());
    m_dragLine->show();
    m_dragLine->raise();
}

// Letting go where no split is possible cancels the drag.
void CSplitterWnd::OnSplitBoxDropped(bool rows, QPoint point)
{
    m_dragLine->hide();
    if (!IsSplitPoint(rows, point))
        return;
    if (rows)
        SplitRow(point.y());
    else
        SplitColumn(point.x());
}

// The handle is taken off before halving: a height of 205 with a handle of 5 asks for 100, and
// SetFirstSize then gives 100 to each pane. The split point is not tested here; SetFirstSize copes
// with a window that is too small.
void CSplitterWnd::SplitInMiddle(bool rows)
{
    m_dragLine->hide();
    if (rows)
        SplitRow((height() - m_rowSplitter->handleWidth()) / 2);
    else
        SplitColumn((width() - m_rowSplitter->handleWidth()) / 2);
}

void CSplitterWnd::OnDividerMoved(QSplitter* splitter)
{
    // Columns line up across the rows.
    if (splitter != m_rowSplitter) {
        const QList<int> sizes = splitter->sizes();
        for (QSplitter* row : m_rows) {
            // setSizes does not emit splitterMoved, so aligning the other rows does not call back
            // into this method.
            if (row != splitter)
                row->setSizes(sizes);
        }
    }
    // Later: the handle being dragged may belong to a pane that goes.
    QPointer<QSplitter> guard(splitter);
    // One call is queued for each move of the divider. An earlier one may have deleted the
    // splitter by the time a later one runs, which the guard then shows as null.
    QMetaObject::invokeMethod(
        this, [this, guard] { JoinIfTooSmall(guard); }, Qt::QueuedConnection);
}

// Acts on the first two sizes and removes the smaller pane, or the first if they are equal. The
// index serves directly as a row or column number, because the splitter holds its children in grid
// order.
void CSplitterWnd::JoinIfTooSmall(QSplitter* splitter)
{
    if (!splitter)
        return;
    const QList<int> sizes = splitter->sizes();
    if (sizes.size() < 2)
        return;
    const int smaller = sizes[0] <= sizes[1] ? 0 : 1;
    if (sizes[smaller] >= kMinPaneSize)
        return;
    if (splitter == m_rowSplitter)
        DeleteRow(smaller);
    else
        DeleteColumn(smaller);
}

// Keeps m_active in step when the focus arrives by a click or the keyboard and not through
// SetActivePane. The event is only observed and still reaches the pane.
bool CSplitterWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched != m_active) {
        const std::vector<CTextView*> panes = Panes();
        const auto found = std::find(panes.begin(), panes.end(), watched);
        if (found != panes.end()) {
            m_active = *found;
            Q_EMIT ActivePaneChanged(m_active);
        }
    }
    return QWidget::eventFilter(watched, event);
}
