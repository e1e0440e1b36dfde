/*
 * Builds a dock whose single list shows one tab of result rows at a time, each tab keeping its
 * rows in its own container. AddRow stores a row, then either tells the model about it or switches
 * to its tab, which resets the model onto that tab's rows. The model works on the bar's own
 * containers, so each change to them must be reported, and the list is detached before shown rows
 * are destroyed. Column widths are stored when a tab is left and loaded when another is shown.
 * Double-click and Enter pass a row to the seek callback.
 */
#include "output/OutputBar.h"

#include "framework/SettingsStore.h"
#include "framework/TabBar.h"
#include "output/OutputColumns.h"
#include "output/OutputModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kImageSize = 16;
// The docking id the main frame gives this bar; names its saved state.
constexpr int kBarId = 0xE823;

QStringList ColumnTitles(int tab)
{
    switch (tab) {
    case TabApplication:
        return {COutputBar::tr("Message"), COutputBar::tr("Result")};
    case TabFindInFiles:
        return {COutputBar::tr("File"), COutputBar::tr("Line #, Position"),
                COutputBar::tr("Line")};
    case TabXmlOutput:
        return {COutputBar::tr("Error"), COutputBar::tr("Line #, Position"),
                COutputBar::tr("Line")};
    default:
        return {};
    }
}

// Trims both ends and turns each inner CR LF into one space, so "a\r\nb" becomes "a b"; a lone
// line feed inside the text stays. Trimming also removes a source line's indentation, while the
// row's column still counts from the start of the untrimmed line.
QString CleanText(const QString& text)
{
    QString cleaned = text.trimmed();
    // Untouched text stays shared with the producer's copy.
    if (cleaned.contains(QStringLiteral("\r\n")))
        cleaned.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return cleaned;
}

// All shapes are drawn in a 16 by 16 grid. Scale 2 makes a 32 pixel pixmap with device pixel ratio
// 2, so the same coordinates fill it. An image number without a case gives a transparent pixmap.
QPixmap DrawImage(int image, int scale)
{
    QPixmap pixmap(kImageSize * scale, kImageSize * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (image) {
    case ImageSuccess:
        p.setPen(QPen(QColor(0, 140, 0), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({QPointF(3, 8.5), QPointF(6.5, 12), QPointF(13, 4)}));
        break;
    case ImageError:
        p.setPen(QPen(QColor(210, 0, 0), 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    case ImageBusy: {
        p.setPen(QPen(QColor(90, 60, 20), 1.5));
        p.drawLine(QPointF(3, 1.5), QPointF(13, 1.5));
        p.drawLine(QPointF(3, 14.5), QPointF(13, 14.5));
        QPainterPath glass;
        glass.moveTo(4, 2);
        glass.lineTo(12, 2);
        glass.lineTo(8.8, 8);
        glass.lineTo(12, 14);
        glass.lineTo(4, 14);
        glass.lineTo(7.2, 8);
        glass.closeSubpath();
        p.setPen(QPen(QColor(60, 60, 60), 1));
        p.setBrush(QColor(235, 240, 250));
        p.drawPath(glass);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(220, 170, 60));
        p.drawPolygon(QPolygonF({QPointF(5.5, 13.5), QPointF(10.5, 13.5), QPointF(8, 10)}));
        p.drawPolygon(QPolygonF({QPointF(6, 4), QPointF(10, 4), QPointF(8, 6.5)}));
        break;
    }
    case ImageFound: {
        QPainterPath page;
        page.moveTo(3, 1.5);
        page.lineTo(10, 1.5);
        page.lineTo(13, 4.5);
        page.lineTo(13, 14.5);
        page.lineTo(3, 14.5);
        page.closeSubpath();
        p.setPen(QPen(QColor(100, 100, 100), 1));
        p.setBrush(Qt::white);
        p.drawPath(page);
        p.drawPolyline(QPolygonF({QPointF(10, 1.5), QPointF(10, 4.5), QPointF(13, 4.5)}));
        // Lines of text under a lens: a found place, not a fault.
        p.setPen(QPen(QColor(150, 150, 150), 1));
        // The top line, at 5.5, ends at x = 9 to keep clear of the folded corner; the two below it
        // run to 11.
        for (double y : {5.5, 7.5, 9.5})
            p.drawLine(QPointF(5, y), QPointF(y < 6 ? 9 : 11, y));
        p.setPen(QPen(QColor(0, 120, 110), 1.6));
        p.setBrush(QColor(200, 235, 230, 200));
        p.drawEllipse(QPointF(8.5, 9.5), 3.2, 3.2);
        p.setPen(QPen(QColor(0, 120, 110), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(11, 12), QPointF(14, 15));
        break;
    }
    default:
        break;
    }
    return pixmap;
}

} // namespace

COutputBar::COutputBar(SettingsStore& store, std::function<bool()> clearOutput,
                       QWidget* parent)
    : QDockWidget(tr("Output"), parent)
    , m_store(store)
    , m_clearOutput(std::move(clearOutput))
{
    // 0xE823 is 59427, so the name is "Bar59427". QMainWindow matches a dock to its saved state by
    // object name, so a changed id would no longer find a stored layout.
    setObjectName(QStringLiteral("Bar%1").arg(kBarId));

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_list = new QTreeView(content);
    m_model = new OutputModel(m_list);
    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    // Lets the view measure one row and reuse the height for the rest, which keeps long lists
    // quick; it holds only while rows have equal heights.
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setIconSize(QSize(kImageSize, kImageSize));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->header()->setSectionsMovable(true);
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->installEventFilter(this);
    m_columns = new OutputColumns(*m_list, m_store, this);
    layout->addWidget(m_list);

    m_stripRow = new QHBoxLayout;
    m_stripRow->setContentsMargins(0, 0, 0, 0);
    m_stripRow->setSpacing(2);
    m_tabBar = new CTabBar(content);
    m_stripRow->addWidget(m_tabBar, 1, Qt::AlignBottom);
    layout->addLayout(m_stripRow);
    setWidget(content);

    m_batchTimer = new QTimer(this);
    m_batchTimer->setSingleShot(true);
    m_batchTimer->setInterval(kBatchMilliseconds);
    connect(m_batchTimer, &QTimer::timeout, this, &COutputBar::ShowPendingRows);

    connect(m_list, &QTreeView::doubleClicked, this, &COutputBar::SeekTo);
    connect(m_list, &QWidget::customContextMenuRequested, this, &COutputBar::ShowContextMenu);
    // Never refuses; a change it caused itself finds the tab already shown.
    connect(m_tabBar, &CTabBar::SelChanging, this, [this](int, int newIndex, bool*) {
        // The strip's index is used directly as the tab number, so the AddTab calls below must
        // follow the order of the Tab constants. Selection is left alone here, as the strip is
        // already changing it.
        if (newIndex != m_shownTab)
            ShowTab(newIndex, false);
    });

    // Shown before the strip has any tabs, so a selection change for index 0 finds this tab
    // already current. No selection is asked for, since there is nothing to select yet.
    ShowTab(TabApplication, false);
    m_tabBar->AddTab(tr("Application Output"));
    m_tabBar->AddTab(tr("Find in Files"));
    m_tabBar->AddTab(tr("XML Output"));
}

COutputBar::~COutputBar()
{
    // Has to come first: the widths are read through m_columns, which is deleted next.
    StoreColumnWidths(m_shownTab);
    // Nothing may size columns or read rows while the list and rows go.
    delete m_columns;
    m_list->setModel(nullptr);
    m_model->Reset(nullptr, {});
}

// The widget keeps its own width at the end of the strip row; the tab bar, added with stretch 1,
// takes the space that is left.
void COutputBar::AddStripWidget(QWidget* widget)
{
    m_stripRow->addWidget(widget, 0, Qt::AlignVCenter);
}

// Icons are drawn on first use and kept for the life of the program. A number outside ImageSuccess
// to ImageFound returns a null icon, which also keeps the array index in range.
QIcon COutputBar::RowImage(int image)
{
    static std::array<QIcon, 4> images;
    if (image < ImageSuccess || image > ImageFound)
        return {};
    QIcon& icon = images[size_t(image)];
    if (icon.isNull()) {
        // Sharp at scaled screens too.
        for (int scale : {1, 2})
            icon.addPixmap(DrawImage(image, scale));
    }
    return icon;
}

// Takes ownership and returns a plain pointer that stays valid until the row's tab is cleared,
// since moving the unique_ptr into the container does not move the row. A null row or a tab out of
// range is dropped and gives nullptr.
OutputRow* COutputBar::AddRow(std::unique_ptr<OutputRow> owned)
{
    if (!owned || owned->tab < 0 || owned->tab >= kTabCount)
        return nullptr;
    OutputRow* row = owned.get();
    row->text = CleanText(row->text);
    row->result = CleanText(row->result);
    row->lineText = CleanText(row->lineText);

    switch (row->tab) {
    case TabApplication:
        // The callback is asked before each application row. If it says yes, the old rows go
        // first, so the new one starts an empty list; ClearTab also shows the tab, so the row is
        // then reported through HeadAdded.
        if (m_clearOutput && m_clearOutput())
            ClearTab(TabApplication, true);
        m_rows[TabApplication].push_front(std::move(owned));
        if (m_shownTab == TabApplication) {
            m_model->HeadAdded();
            m_columns->Fit(0, 0);
        } else {
            ShowTab(TabApplication, true);
        }
        break;
    case TabFindInFiles:
        m_rows[TabFindInFiles].push_back(std::move(owned));
        // A running timer is not restarted, so a steady stream of hits cannot put off the display:
        // rows appear one interval after the first of their batch.
        if (m_shownTab == TabFindInFiles) {
            // Shown with the rest of its batch.
            if (!m_batchTimer->isActive())
                m_batchTimer->start();
        } else {
            ShowTab(TabFindInFiles, true);
            m_list->scrollToBottom();
        }
        if (isHidden())
            show();
        break;
    case TabXmlOutput: {
        // The reference survives ClearTab, which empties the container but does not replace it.
        auto& rows = m_rows[TabXmlOutput];
        // A success message stands alone; the next result replaces it.
        if (!rows.empty() && rows.front()->image == ImageSuccess)
            ClearTab(TabXmlOutput, true);
        rows.push_front(std::move(owned));
        if (m_shownTab == TabXmlOutput) {
            m_model->HeadAdded();
            m_columns->Fit(0, 0);
        } else {
            ShowTab(TabXmlOutput, true);
        }
        if (isHidden())
            show();
        break;
    }
    }
    return row;
}

void COutputBar::ShowPendingRows()
{
    // The old row count is also the index of the first new row: with 100 rows shown and 20
    // waiting, Fit gets 100 to 119.
    const int first = m_model->rowCount();
    // Follow the newest row unless the user has scrolled away or picked a row.
    const QScrollBar* bar = m_list->verticalScrollBar();
    // Must be worked out before FlushTail, because added rows raise the scroll bar's maximum and a
    // list at its end would then look scrolled away.
    const bool follow = first == 0
                        || (bar->value() >= bar->maximum()
                            && !m_list->selectionModel()->hasSelection());
    if (!m_model->FlushTail())
        return;
    m_columns->Fit(first, m_model->rowCount() - 1);
    if (follow)
        m_list->scrollToBottom();
}

// Reaches only row 0 of the shown list, which is the newest row in the tabs that grow at the
// front. A change to a row further down is not reported by this.
void COutputBar::UpdateRow()
{
    m_model->HeadChanged();
    m_columns->Fit(0, 0);
}

// Without rows the model gets a null container but keeps the tab's titles, which lets ClearTab
// destroy the rows with nothing left pointing at them.
void COutputBar::ResetList(int tab, bool withRows)
{
    m_columns->SetFrozen(true);
    m_model->Reset(withRows ? &m_rows[size_t(tab)] : nullptr, ColumnTitles(tab));
    m_columns->SetFrozen(false);
}

void COutputBar::ClearTab(int tab, bool show)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    // Rises on each clear, even of an empty tab. Pointers that AddRow returned for this tab are
    // dangling once the rows are cleared below.
    ++m_clears[size_t(tab)];
    if (tab == m_shownTab) {
        // The list must not read the rows while they go.
        ResetList(tab, false);
        m_rows[size_t(tab)].clear();
        ResetList(tab);
        m_columns->Restart();
    } else {
        m_rows[size_t(tab)].clear();
    }
    if (show)
        ShowTab(tab, true);
}

void COutputBar::StoreColumnWidths(int tab)
{
    if (tab >= 0 && tab < kTabCount)
        m_columns->Store(tab);
}

void COutputBar::ShowTab(int tab, bool select)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    const bool sameTab = m_shownTab == tab;
    // The widths belong to the tab being left, so they are stored before ResetList gives the
    // header the new tab's columns.
    if (!sameTab)
        StoreColumnWidths(m_shownTab);

    ResetList(tab);
    // Showing the tab again keeps the widths the user gave it meanwhile.
    if (sameTab)
        m_columns->Restart();
    else
        m_columns->Load(tab);
    // An empty tab passes 0 to -1, a range without rows.
    m_columns->Fit(0, m_model->rowCount() - 1);

    // Set before the strip's selection changes: SetCurSel can lead back to the SelChanging
    // handler, which then sees the tab already shown and does not call ShowTab again.
    m_shownTab = tab;
    if (select)
        m_tabBar->SetCurSel(tab);
}

int COutputBar::Clears(int tab) const
{
    return tab < 0 || tab >= kTabCount ? 0 : m_clears[size_t(tab)];
}

// Counts stored rows, including Find in Files rows still waiting for the batch timer, so it can be
// higher than the model's count. The search relies on this when it reports its total.
int COutputBar::RowCount(int tab) const
{
    if (tab < 0 || tab >= kTabCount)
        return 0;
    return int(m_rows[size_t(tab)].size());
}

// The index counts within the tab now shown, so the same number means another row after a tab
// change.
const OutputRow* COutputBar::ItemRow(int index) const
{
    return m_model->RowAt(index);
}

// Application rows never seek, and neither does the count row that ends a search, because its
// image is ImageNone. Without a seek callback nothing happens.
void COutputBar::SeekTo(const QModelIndex& index)
{
    const OutputRow* row = m_model->RowAt(index.row());
    if (!row || !m_seek)
        return;
    // Rows naming what could not be read lead nowhere; an XML error only
    // leads somewhere when it has a line.
    const bool hit = row->tab == TabFindInFiles && row->image != ImageNone
                     && row->image != ImageError;
    const bool xmlError = row->tab == TabXmlOutput && row->image == ImageError && row->line > 0;
    if (hit || xmlError)
        m_seek(*row);
}

QString COutputBar::SelectedText() const
{
    // The selection model does not promise list order, so rows are sorted to copy from top to
    // bottom however they were picked.
    QModelIndexList selected = m_list->selectionModel()->selectedRows();
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    const QHeaderView* header = m_list->header();
    QString text;
    for (const QModelIndex& index : selected) {
        const OutputRow* row = m_model->RowAt(index.row());
        if (!row)
            continue;
        // Walks the columns as they stand on screen, since the user can drag them. If Line was
        // moved before File, visual 0 maps to the logical index of Line and is copied first. Cells
        // are parted by tabs, and each row ends with a line feed.
        for (int visual = 0; visual < header->count(); ++visual) {
            if (visual > 0)
                text += u'\t';
            text += OutputModel::CellText(*row, header->logicalIndex(visual));
        }
        text += u'\n';
    }
    return text;
}

void COutputBar::CopySelection() const
{
    const QString text = SelectedText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void COutputBar::ShowContextMenu(const QPoint& at)
{
    auto* menu = new QMenu(m_list);
    menu->setObjectName(QStringLiteral("OutputMenu"));
    // popup returns at once, so the menu cannot be a local object; it deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* copy = menu->addAction(tr("&Copy"), this, &COutputBar::CopySelection);
    copy->setShortcut(QKeySequence::Copy);
    copy->setEnabled(m_list->selectionModel()->hasSelection());
    QAction* clear = menu->addAction(tr("C&lear"), this, [this] { ClearTab(m_shownTab, true); });
    clear->setEnabled(RowCount(m_shownTab) > 0);
    // The requested point is relative to the viewport, not to the whole view with its header, so
    // it is mapped from there.
    menu->popup(m_list->viewport()->mapToGlobal(at));
}

bool COutputBar::eventFilter(QObject* watched, QEvent* event)
{
    // Copy in the list copies its rows, not the editor's text.
    if (watched == m_list && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        // Accepting the override makes Qt deliver the keys as an ordinary KeyPress instead of
        // firing a shortcut; the KeyPress branch below then does the copying.
        event->accept();
        return true;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter opens the topmost selected row, so with rows 7 and 3 selected it is 3; with no
            // selection it is the first row.
            int target = 0;
            const QModelIndexList selected = m_list->selectionModel()->selectedRows();
            if (!selected.isEmpty()) {
                target = std::min_element(selected.begin(), selected.end(),
                                          [](const QModelIndex& a, const QModelIndex& b) {
                                              return a.row() < b.row();
                                          })->row();
            }
            SeekTo(m_model->index(target, 0));
            // Returning true keeps the key from the view, which would otherwise handle Enter
            // itself.
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            CopySelection();
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
