#pragma once
// Where document windows go: tiled, cascaded, placed when they open, and
// which one is next. Every rectangle stays inside the document area.

#include <QList>
#include <QRect>
#include <QSize>

class QMdiArea;
class QMdiSubWindow;

// Tiles count windows over area, covering it exactly. Horizontally puts
// them one above the other; when the stripes would be thinner than
// minimum, the windows go into several columns (rows when vertical).
QList<QRect> TileRects(const QRect& area, int count, bool horizontally, const QSize& minimum);
// Cascades count windows from the top left, step apart, all of one size;
// the cascade starts again at the top left when the windows would become
// smaller than half the area (or than minimum).
QList<QRect> CascadeRects(const QRect& area, int count, int step, const QSize& minimum);
// A new window's place: three quarters of the area, at the first cascade
// position that no window in taken starts at (wrapping round when every
// position is taken).
QRect NewWindowRect(const QRect& area, const QList<QPoint>& taken, int step,
                     const QSize& minimum);

// The part of the area that windows are arranged in.
QRect ArrangeableArea(const QMdiArea& area);
// Maximised windows are restored first, so nothing is left out or covered.
void TileWindows(QMdiArea& area, bool horizontally);
void CascadeWindows(QMdiArea& area);
// Minimised windows in rows along the bottom.
void ArrangeIcons(QMdiArea& area);
// Called after the window was added to the area and before it is shown.
void PlaceNewWindow(QMdiArea& area, QMdiSubWindow& window);
void ActivateNextWindow(QMdiArea& area, bool backwards);
void CloseActiveWindow(QMdiArea& area);
// The area's shown windows in the order they were opened.
QList<QMdiSubWindow*> DocumentWindows(const QMdiArea& area);
