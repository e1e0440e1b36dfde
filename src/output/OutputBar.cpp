#include "OutputBar.h"

#include "TabBar.h"
#include "framework/SettingsStore.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("OutputBar");
constexpr int kDefaultColumnWidth = 150;
constexpr int kImageSize = 16;
// The docking id the main frame gives this bar; names its saved state.
constexpr int kBarId = 0xE823;

QString ColumnKey(int tab, int column)
{
    return QStringLiteral("ColSize_%1.%2").arg(tab).arg(column);
}

QStringList ColumnTitles(int tab)
{
    switch (tab) {
    case TabApplication:
        return {COutputBar::tr("Message"), COutputBar::tr("Result")};
    case TabFindInFiles:
        return {COutputBar::tr("File"), COutputBar::tr("Line #, Position"),
                COutputBar::tr("Line")};
    default:
        return {COutputBar::tr("Error"), COutputBar::tr("Line #, Position"),
                COutputBar::tr("Line")};
    }
}

QString CleanText(const QString& text)
{
    QString cleaned = text.trimmed();
    cleaned.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return cleaned;
}

QPixmap DrawImage(int image)
{
    QPixmap pixmap(kImageSize, kImageSize);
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
        p.setPen(QPen(QColor(200, 0, 0), 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(8, 5), QPointF(8, 10));
        p.drawPoint(QPointF(8, 12.5));
        break;
    }
    default:
        break;
    }
    return pixmap;
}

QTreeWidgetItem* ItemAt(const QTreeWidget* list, int index)
{
    return list->topLevelItem(index);
}

OutputRow* RowOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<OutputRow*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

} // namespace

COutputBar::COutputBar(SettingsStore& store, std::function<bool()> clearOutput,
                       QWidget* parent)
    : QDockWidget(tr("Output"), parent)
    , m_store(store)
    , m_clearOutput(std::move(clearOutput))
{
    setObjectName(QStringLiteral("Bar%1").arg(kBarId));

    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_list = new QTreeWidget(content);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setIconSize(QSize(kImageSize, kImageSize));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_list->header()->setSectionsMovable(true);
    // Widths are the user's and are stored as set, so nothing stretches.
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_list->installEventFilter(this);
    layout->addWidget(m_list);

    m_tabBar = new CTabBar(content);
    layout->addWidget(m_tabBar);
    setWidget(content);

    connect(m_list, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item, int) { SeekTo(item); });
    // Never refuses; a change it caused itself finds the tab already shown.
    connect(m_tabBar, &CTabBar::SelChanging, this, [this](int, int newIndex, bool*) {
        if (newIndex != m_shownTab)
            ShowTab(newIndex, false);
    });

    ShowTab(TabApplication, false);
    m_tabBar->AddTab(tr("Application Output"));
    m_tabBar->AddTab(tr("Find in Files"));
    m_tabBar->AddTab(tr("XML Output"));
}

COutputBar::~COutputBar()
{
    StoreColumnWidths(m_shownTab);
    // Items point at rows; drop them before the rows go.
    m_list->clear();
}

QIcon COutputBar::RowImage(int image)
{
    static std::array<QIcon, 4> images;
    if (image < ImageSuccess || image > ImageFound)
        return {};
    QIcon& icon = images[size_t(image)];
    if (icon.isNull())
        icon = QIcon(DrawImage(image));
    return icon;
}

OutputRow* COutputBar::AddRow(std::unique_ptr<OutputRow> owned)
{
    if (!owned || owned->tab < 0 || owned->tab >= kTabCount)
        return nullptr;
    OutputRow* row = owned.get();
    row->text = CleanText(row->text);
    row->result = CleanText(row->result);
    row->lineText = CleanText(row->lineText);

    m_list->setUpdatesEnabled(false);
    const int n = m_list->topLevelItemCount();
    switch (row->tab) {
    case TabApplication:
        if (m_clearOutput && m_clearOutput())
            ClearTab(TabApplication, true);
        m_rows[TabApplication].push_front(std::move(owned));
        if (m_shownTab == TabApplication)
            InsertItem(0, row);
        else
            ShowTab(TabApplication, true);
        break;
    case TabFindInFiles:
        m_rows[TabFindInFiles].push_back(std::move(owned));
        if (m_shownTab == TabFindInFiles)
            InsertItem(n, row);
        else
            ShowTab(TabFindInFiles, true);
        if (isHidden())
            show();
        m_list->scrollToItem(ItemAt(m_list, m_list->topLevelItemCount() - 1));
        break;
    case TabXmlOutput: {
        auto& rows = m_rows[TabXmlOutput];
        // A success message stands alone; the next result replaces it.
        if (!rows.empty() && rows.front()->image == ImageSuccess)
            ClearTab(TabXmlOutput, true);
        rows.push_front(std::move(owned));
        if (m_shownTab == TabXmlOutput)
            InsertItem(0, row);
        else
            ShowTab(TabXmlOutput, true);
        if (isHidden())
            show();
        break;
    }
    }
    m_list->setUpdatesEnabled(true);
    return row;
}

void COutputBar::InsertItem(int index, OutputRow* row)
{
    auto* item = new QTreeWidgetItem;
    item->setText(0, row->text);
    item->setIcon(0, RowImage(row->image));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(row)));
    FillSubItems(item, *row);
    m_list->insertTopLevelItem(index, item);
}

void COutputBar::FillSubItems(QTreeWidgetItem* item, const OutputRow& row) const
{
    if (row.image == ImageNone)
        return;
    if (row.tab == TabApplication) {
        item->setText(1, row.result);
        item->setIcon(0, RowImage(row.image));
        return;
    }
    item->setText(1, row.line != 0 && row.column != 0
                         ? QStringLiteral("%1, %2").arg(row.line).arg(row.column)
                         : QString());
    item->setText(2, row.lineText);
}

void COutputBar::UpdateRow()
{
    QTreeWidgetItem* item = ItemAt(m_list, 0);
    if (const OutputRow* row = RowOf(item))
        FillSubItems(item, *row);
}

void COutputBar::ClearTab(int tab, bool show)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    // The list must not keep items that point at the rows about to go.
    if (tab == m_shownTab)
        m_list->clear();
    m_rows[size_t(tab)].clear();
    if (show)
        ShowTab(tab, true);
}

void COutputBar::StoreColumnWidths(int tab)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    const QHeaderView* header = m_list->header();
    for (int column = 0; column < m_list->columnCount(); ++column)
        m_store.WriteProfileInt(kSection, ColumnKey(tab, column), header->sectionSize(column));
}

void COutputBar::ShowTab(int tab, bool select)
{
    if (tab < 0 || tab >= kTabCount)
        return;
    if (m_shownTab != tab)
        StoreColumnWidths(m_shownTab);

    m_list->clear();
    const QStringList titles = ColumnTitles(tab);
    m_list->setColumnCount(int(titles.size()));
    m_list->setHeaderLabels(titles);
    for (int column = 0; column < titles.size(); ++column) {
        m_list->header()->resizeSection(
            column, m_store.GetProfileInt(kSection, ColumnKey(tab, column), kDefaultColumnWidth));
    }

    const auto& rows = m_rows[size_t(tab)];
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        InsertItem(0, it->get());

    m_shownTab = tab;
    if (select)
        m_tabBar->SetCurSel(tab);
}

int COutputBar::RowCount(int tab) const
{
    if (tab < 0 || tab >= kTabCount)
        return 0;
    return int(m_rows[size_t(tab)].size());
}

const OutputRow* COutputBar::ItemRow(int index) const
{
    return RowOf(ItemAt(m_list, index));
}

void COutputBar::SeekTo(QTreeWidgetItem* item)
{
    const OutputRow* row = RowOf(item);
    if (!row || row->tab != TabFindInFiles || row->image == ImageNone || !m_seek)
        return;
    m_seek(*row);
}

bool COutputBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            QTreeWidgetItem* target = ItemAt(m_list, 0);
            for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
                if (m_list->topLevelItem(i)->isSelected()) {
                    target = m_list->topLevelItem(i);
                    break;
                }
            }
            SeekTo(target);
            return true;
        }
    }
    return QDockWidget::eventFilter(watched, event);
}
