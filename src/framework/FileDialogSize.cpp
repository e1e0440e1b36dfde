#include "framework/FileDialogSize.h"

#include <QDateTime>
#include <QEvent>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace {

// Rows the list shows without scrolling when the screen has room.
constexpr int kVisibleRows = 22;
// Share of the screen's free area the dialog may take at most.
constexpr double kScreenShare = 0.9;
// The name column keeps room for this many characters on any screen.
constexpr int kLeastNameChars = 16;

enum Column { NameColumn, SizeColumn, TypeColumn, DateColumn, ColumnCount };

void Fit(QFileDialog& dialog)
{
    auto* list = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!list || !list->header())
        return;
    QHeaderView* header = list->header();
    const QFontMetrics metrics(list->font());
    const int padding = 3 * metrics.averageCharWidth();
    const int icon = list->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, list);
    // Widths of what the columns typically hold, in the list's own formats.
    const QString date = QLocale::system().toString(
        QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat);
    const int widths[ColumnCount] = {
        metrics.averageCharWidth() * 30 + icon,
        metrics.horizontalAdvance(QLocale::system().formattedDataSize(1023 * 1024 - 1)),
        metrics.horizontalAdvance(QStringLiteral("Markdown document")),
        metrics.horizontalAdvance(date),
    };
    int columns = 0;
    for (int column = 0; column < ColumnCount && column < header->count(); ++column) {
        header->resizeSection(column, widths[column] + padding);
        columns += widths[column] + padding;
    }

    // The dialog's other parts keep their own width; the list gets the rest.
    const int listExtra = 2 * list->frameWidth()
        + list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int rowHeight = std::max(metrics.height(), icon) + 4;
    QSize wanted(dialog.sizeHint().width() - list->sizeHint().width() + columns + listExtra,
                 dialog.sizeHint().height() - list->sizeHint().height()
                     + header->sizeHint().height() + kVisibleRows * rowHeight + listExtra);
    if (const QScreen* screen = dialog.screen()) {
        const QSize room = screen->availableGeometry().size() * kScreenShare;
        // On a small screen the names give up what is missing, so the
        // sizes, types and dates stay readable.
        const int missing = wanted.width() - room.width();
        if (missing > 0) {
            const int least = metrics.averageCharWidth() * kLeastNameChars + icon;
            header->resizeSection(NameColumn,
                                  std::max(least, header->sectionSize(NameColumn) - missing));
        }
        wanted = wanted.boundedTo(room);
    }
    dialog.resize(wanted.expandedTo(dialog.minimumSizeHint()));
}

// Qt builds the dialog's widgets only when it shows them itself.
class FitOnShow : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) {
                Fit(*dialog);
                dialog->removeEventFilter(this);
                deleteLater();
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void FitFileDialogToColumns(QFileDialog& dialog)
{
    dialog.installEventFilter(new FitOnShow(&dialog));
}
