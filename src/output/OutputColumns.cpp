#include "output/OutputColumns.h"

#include "framework/SettingsStore.h"
#include "output/OutputModel.h"

#include <QEvent>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QTreeView>

#include <algorithm>
#include <limits>

namespace {

const QString kSection = QStringLiteral("OutputBar");
constexpr int kDefaultColumnWidth = 150;
constexpr int kMinColumnWidth = 8;
constexpr int kMaxColumnWidth = 10000;

QString SizeKey(int tab, int column)
{
    return QStringLiteral("ColSize_%1.%2").arg(tab).arg(column);
}

// Bit c set: column c follows its contents (the user has not sized it).
QString FitKey(int tab)
{
    return QStringLiteral("ColFit_%1").arg(tab);
}

} // namespace

OutputColumns::OutputColumns(QTreeView& view, SettingsStore& store, QObject* parent)
    : QObject(parent), m_view(view), m_store(store)
{
    QHeaderView* header = m_view.header();
    // Stretching is done here, so the last column keeps a width of its own.
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sectionResized, this,
            [this](int column, int, int newSize) { OnSectionResized(column, newSize); });
    connect(header, &QHeaderView::sectionMoved, this, [this] { Apply(); });
    m_view.viewport()->installEventFilter(this);
}

void OutputColumns::Load(int tab)
{
    const int count = m_view.model() ? m_view.model()->columnCount() : 0;
    const int mask =
        m_store.GetProfileInt(kSection, FitKey(tab), (1 << std::max(0, count - 1)) - 1);
    m_own.assign(size_t(count), kDefaultColumnWidth);
    m_fit.assign(size_t(count), false);
    m_measured.assign(size_t(count), false);
    for (int column = 0; column < count; ++column) {
        // A width from a damaged or foreign file stays usable.
        m_own[size_t(column)] = std::clamp(
            m_store.GetProfileInt(kSection, SizeKey(tab, column), kDefaultColumnWidth),
            kMinColumnWidth, kMaxColumnWidth);
        m_fit[size_t(column)] = (mask >> column) & 1;
    }
    Apply();
}

void OutputColumns::Store(int tab) const
{
    int mask = 0;
    for (size_t column = 0; column < m_own.size(); ++column) {
        m_store.WriteProfileInt(kSection, SizeKey(tab, int(column)), m_own[column]);
        if (m_fit[column])
            mask |= 1 << column;
    }
    m_store.WriteProfileInt(kSection, FitKey(tab), mask);
}

void OutputColumns::Restart()
{
    std::fill(m_measured.begin(), m_measured.end(), false);
    Apply();
}

void OutputColumns::Fit(int first, int last)
{
    if (first > last)
        return;
    const int stretched = m_view.header()->logicalIndex(int(m_own.size()) - 1);
    for (int column = 0; column < int(m_own.size()); ++column) {
        if (!m_fit[size_t(column)] || column == stretched)
            continue;
        const int needed =
            std::max(Needed(column, first, last), m_view.header()->sectionSizeHint(column));
        int& own = m_own[size_t(column)];
        own = m_measured[size_t(column)] ? std::max(own, needed) : needed;
        m_measured[size_t(column)] = true;
    }
    Apply();
}

// Shaping every text would cost more than listing the rows, so only the
// texts within a tenth of the most characters are measured; the widest of
// them is then asked of the view, so icon and margins count as drawn.
int OutputColumns::Needed(int column, int first, int last) const
{
    constexpr size_t kMostMeasured = 32;
    const auto* model = static_cast<const OutputModel*>(m_view.model());
    std::vector<int> candidates;
    int most = 0;
    auto near = [&](int length) { return length >= most - std::max(2, most / 10); };
    const OutputRow* previous = nullptr;
    for (int index = first; index <= last; ++index) {
        const OutputRow* row = model->RowAt(index);
        if (!row)
            continue;
        const int length = OutputModel::CellLength(*row, column);
        // Hits of one file share their path.
        const bool samePath = column == 0 && previous && previous->text == row->text;
        previous = row;
        if (samePath || !near(length))
            continue;
        if (length > most) {
            most = length;
            std::erase_if(candidates, [&](int candidate) {
                return !near(OutputModel::CellLength(*model->RowAt(candidate), column));
            });
        }
        candidates.push_back(index);
    }
    // Short texts such as line numbers are nearly all of one length: the
    // longest few stand for the rest, or a large batch would stall the window.
    if (candidates.size() > kMostMeasured) {
        const auto longer = [&](int a, int b) {
            return OutputModel::CellLength(*model->RowAt(a), column)
                   > OutputModel::CellLength(*model->RowAt(b), column);
        };
        std::nth_element(candidates.begin(), candidates.begin() + std::ptrdiff_t(kMostMeasured),
                         candidates.end(), longer);
        candidates.resize(kMostMeasured);
    }
    const QFontMetrics metrics = m_view.fontMetrics();
    int widest = -1;
    int widestRow = -1;
    for (int candidate : candidates) {
        const int width =
            metrics.horizontalAdvance(OutputModel::CellText(*model->RowAt(candidate), column));
        if (width > widest) {
            widest = width;
            widestRow = candidate;
        }
    }
    if (widestRow < 0)
        return 0;
    return m_view.sizeHintForIndex(model->index(widestRow, column)).width();
}

void OutputColumns::OnSectionResized(int column, int newSize)
{
    if (m_frozen || column < 0 || column >= int(m_own.size()))
        return;
    m_own[size_t(column)] = newSize;
    m_fit[size_t(column)] = false;
    Apply();
}

void OutputColumns::Apply()
{
    QHeaderView* header = m_view.header();
    const int count = std::min(int(m_own.size()), header->count());
    if (count == 0)
        return;
    QScopedValueRollback frozen(m_frozen, true);
    const int viewport = m_view.viewport()->width();
    // One very long path must not push the lines out of sight.
    const int fitLimit = m_view.isVisible() ? viewport / 2 : std::numeric_limits<int>::max();
    const int stretched = header->logicalIndex(count - 1);
    int others = 0;
    for (int column = 0; column < count; ++column) {
        if (column == stretched)
            continue;
        int width = m_own[size_t(column)];
        if (m_fit[size_t(column)])
            width = std::min(width, std::max(fitLimit, header->sectionSizeHint(column)));
        header->resizeSection(column, width);
        others += width;
    }
    header->resizeSection(stretched, std::max(m_own[size_t(stretched)], viewport - others));
}

bool OutputColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view.viewport() && event->type() == QEvent::Resize)
        Apply();
    return QObject::eventFilter(watched, event);
}
