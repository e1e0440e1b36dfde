#include "mainframe/WindowArrangement.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

#include <algorithm>

namespace {

// Splits length into parts that meet exactly: part i spans [Cut(i), Cut(i + 1)).
int Cut(int length, int parts, int i)
{
    return length * i / parts;
}

// How many windows of at least size fit side by side, step apart, in room.
int PositionsThatFit(int room, int size, int step)
{
    return step > 0 && room > size ? 1 + (room - size) / step : 1;
}

// Smaller than this a tiled window shows its title and tabs but hardly any text.
constexpr QSize kUsefulTile(200, 120);

QSize LargestMinimum(const QList<QMdiSubWindow*>& windows)
{
    QSize minimum(0, 0);
    for (const QMdiSubWindow* window : windows)
        minimum = minimum.expandedTo(window->minimumSizeHint().expandedTo(window->minimumSize()));
    return minimum;
}

// A title bar and its frame: how far each cascaded window is moved.
int CascadeStep(const QWidget& window)
{
    const QStyle* style = window.style();
    return style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window)
        + style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &window);
}

// Restoring a maximised window takes its buttons out of the menu bar, which
// may change the height left for the area: let that settle before measuring.
void RestoreMaximised(QMdiArea& area, const QList<QMdiSubWindow*>& windows)
{
    bool restored = false;
    for (QMdiSubWindow* window : windows) {
        if (window->isMaximized()) {
            window->showNormal();
            restored = true;
        }
    }
    if (!restored)
        return;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (QLayout* layout = area.window()->layout())
        layout->activate();
}

// Qt leaves parts unpainted after rearranging: ground no window covers any
// more, and parts of the opaque views where a window grew over ground other
// windows had covered. Once the windows have laid out their insides, paint
// the ground and every part of every window again.
void Repaint(QMdiArea& area, const QList<QMdiSubWindow*>& windows)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    area.viewport()->update();
    for (QMdiSubWindow* window : windows) {
        window->update();
        for (QWidget* part : window->findChildren<QWidget*>())
            part->update();
    }
}

} // namespace

QList<QRect> TileRects(const QRect& area, int count, bool horizontally, const QSize& minimum)
{
    QList<QRect> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    // Stacked along the tiling direction, in as few lines as keep each
    // window at its minimum extent.
    const int along = horizontally ? area.height() : area.width();
    const int needed = std::max(1, horizontally ? minimum.height() : minimum.width());
    const int perLine = std::clamp(along / needed, 1, count);
    const int lines = (count + perLine - 1) / perLine;
    const int across = horizontally ? area.width() : area.height();
    int next = 0;
    for (int line = 0; line < lines; ++line) {
        // The last lines take one window more when the count does not divide.
        const int inLine = count / lines + (line >= lines - count % lines ? 1 : 0);
        const int lineStart = Cut(across, lines, line);
        const int lineEnd = Cut(across, lines, line + 1);
        for (int i = 0; i < inLine; ++i, ++next) {
            const int start = Cut(along, inLine, i);
            const int end = Cut(along, inLine, i + 1);
            if (horizontally)
                rects.append(QRect(area.left() + lineStart, area.top() + start,
                                   lineEnd - lineStart, end - start));
            else
                rects.append(QRect(area.left() + start, area.top() + lineStart, end - start,
                                   lineEnd - lineStart));
        }
    }
    return rects;
}

QList<QRect> CascadeRects(const QRect& area, int count, int step, const QSize& minimum)
{
    QList<QRect> rects;
    if (count <= 0 || area.isEmpty())
        return rects;
    const QSize smallest = minimum.expandedTo(area.size() / 2).boundedTo(area.size());
    const int positions = std::min({count, PositionsThatFit(area.width(), smallest.width(), step),
                                    PositionsThatFit(area.height(), smallest.height(), step)});
    const QSize size(area.width() - (positions - 1) * step,
                     area.height() - (positions - 1) * step);
    for (int i = 0; i < count; ++i) {
        const int offset = (i % positions) * step;
        rects.append(QRect(area.topLeft() + QPoint(offset, offset), size));
    }
    return rects;
}

QRect NewWindowRect(const QRect& area, const QList<QPoint>& taken, int step, const QSize& minimum)
{
    const QSize size = (area.size() * 3 / 4).expandedTo(minimum).boundedTo(area.size());
    const int positions = std::min(PositionsThatFit(area.width(), size.width(), step),
                                   PositionsThatFit(area.height(), size.height(), step));
    int slot = int(taken.size()) % positions;
    for (int i = 0; i < positions; ++i) {
        if (!taken.contains(area.topLeft() + QPoint(i * step, i * step))) {
            slot = i;
            break;
        }
    }
    return QRect(area.topLeft() + QPoint(slot * step, slot * step), size);
}

QList<QMdiSubWindow*> DocumentWindows(const QMdiArea& area)
{
    QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
    // A closed window lingers hidden until it is deleted.
    windows.removeIf([](const QMdiSubWindow* window) { return window->isHidden(); });
    return windows;
}

QRect ArrangeableArea(const QMdiArea& area)
{
    // The viewport is laid out only when shown; the area's size is known before.
    QRect rect = area.isVisible() ? area.viewport()->rect()
                                  : QRect(QPoint(0, 0), area.contentsRect().size());
    // Minimised windows keep their row at the bottom.
    int iconRow = 0;
    for (const QMdiSubWindow* window : DocumentWindows(area)) {
        if (window->isMinimized())
            iconRow = std::max(iconRow, window->height());
    }
    rect.setBottom(rect.bottom() - iconRow);
    return rect;
}

void TileWindows(QMdiArea& area, bool horizontally)
{
    QList<QMdiSubWindow*> windows = DocumentWindows(area);
    windows.removeIf([](const QMdiSubWindow* window) { return window->isMinimized(); });
    if (windows.isEmpty())
        return;
    RestoreMaximised(area, windows);
    const QList<QRect> rects = TileRects(ArrangeableArea(area), int(windows.size()), horizontally,
                                         LargestMinimum(windows).expandedTo(kUsefulTile));
    for (int i = 0; i < rects.size(); ++i)
        windows[i]->setGeometry(rects[i]);
    Repaint(area, windows);
}

void CascadeWindows(QMdiArea& area)
{
    // Bottom to top, so the active window ends in front at the last place.
    QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::StackingOrder);
    windows.removeIf([](const QMdiSubWindow* window) {
        return window->isHidden() || window->isMinimized();
    });
    if (windows.isEmpty())
        return;
    RestoreMaximised(area, windows);
    const QList<QRect> rects = CascadeRects(ArrangeableArea(area), int(windows.size()),
                                            CascadeStep(*windows.front()), LargestMinimum(windows));
    for (int i = 0; i < rects.size(); ++i) {
        windows[i]->setGeometry(rects[i]);
        windows[i]->raise();
    }
    Repaint(area, windows);
}

void ArrangeIcons(QMdiArea& area)
{
    const QRect rect = area.viewport()->rect();
    int x = rect.left();
    int y = -1;
    for (QMdiSubWindow* window : DocumentWindows(area)) {
        if (!window->isMinimized())
            continue;
        const QSize size = window->size();
        if (y < 0)
            y = rect.bottom() - size.height() + 1;
        if (x + size.width() > rect.right() && x > rect.left()) {
            x = rect.left();
            y -= size.height();
        }
        window->move(x, y);
        x += size.width();
    }
    Repaint(area, DocumentWindows(area));
}

void PlaceNewWindow(QMdiArea& area, QMdiSubWindow& window)
{
    QList<QPoint> taken;
    for (const QMdiSubWindow* other : DocumentWindows(area)) {
        if (other != &window && !other->isMinimized() && !other->isMaximized())
            taken.append(other->pos());
    }
    const QRect room = ArrangeableArea(area);
    if (!room.isEmpty()) {
        const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
        window.setGeometry(NewWindowRect(room, taken, CascadeStep(window), minimum));
    }
    // The place above is where it goes when restored.
    const QMdiSubWindow* current = area.currentSubWindow();
    if (current && current != &window && !current->isHidden() && current->isMaximized())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

void ActivateNextWindow(QMdiArea& area, bool backwards)
{
    if (backwards)
        area.activatePreviousSubWindow();
    else
        area.activateNextSubWindow();
}

void CloseActiveWindow(QMdiArea& area)
{
    if (QMdiSubWindow* window = area.currentSubWindow(); window && !window->isHidden())
        window->close();
}
