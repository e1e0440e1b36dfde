/*
 * Draws a strip of tabs that hang from a line near its top edge and lets the user pick one by
 * mouse or keyboard. Clicks, through HitTest, and keys both end in SetCurSel, which lets
 * SelChanging refuse the change before anything is altered. Painting and hit testing share the
 * widths from MeasureTabs and the same overlap of half a tab height between neighbours, so a
 * change to one must be made to the other. The strip also watches the frame around it, as its
 * height depends on whether that is maximized.
 */
#include "framework/TabBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

QFont StripFont(int weight)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace

CTabBar::CTabBar(QWidget* parent)
    : QWidget(parent)
    , m_normalFont(StripFont(400))
    , m_boldFont(StripFont(700))
{
    // Room for the digit height plus the slopes above and below it.
    m_tabHeight = QFontMetrics(m_normalFont).height() + 8;
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Reached with the Tab key only; a click picks a tab without taking the focus.
    setFocusPolicy(Qt::TabFocus);
    // Qt does not clear the background, so paintEvent must fill the whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTabBar::~CTabBar() = default;

int CTabBar::AddTab(const QString& title)
{
    // The first tab is selected without SelChanging, which also replaces an index left from before
    // RemoveAllTabs.
    if (m_titles.isEmpty())
        m_curSel = 0;
    m_titles.append(title);
    update();
    return int(m_titles.size()) - 1;
}

void CTabBar::RemoveAllTabs(bool redraw)
{
    m_titles.clear();
    m_tabWidths.clear();
    if (redraw)
        repaint();
}

QString CTabBar::GetTabText(int index) const
{
    if (index < 0 || index >= m_titles.size())
        return {};
    return m_titles.at(index);
}

void CTabBar::SetCurSel(int index)
{
    // A negative index means no tab: HitTest found none, or a key had nowhere to go.
    if (index < 0 || index == m_curSel)
        return;
    bool cancel = false;
    // Receivers must be connected directly: cancel is a local, and it is read as soon as the
    // signal returns.
    Q_EMIT SelChanging(m_curSel, index, &cancel);
    if (cancel)
        return;
    m_curSel = index;
    repaint();
}

void CTabBar::MeasureTabs() const
{
    const QFontMetrics metrics(m_normalFont);
    m_tabWidths.clear();
    // Measured in the normal font for the selected tab too, so selecting another one moves
    // nothing.
    for (const QString& title : m_titles)
        m_tabWidths.push_back(metrics.horizontalAdvance(title) + 2 * m_tabHeight);
}

int CTabBar::HitTest(int x) const
{
    // Not painted yet (or retitled since): measure as the next paint will.
    if (m_tabWidths.size() != size_t(m_titles.size()))
        MeasureTabs();
    // Neighbours overlap, and the border between them lies in the middle of the overlap. With
    // m_tabHeight 20, widths 60 and 80 and no margin or scrolling, the tabs are painted at 0 to 60
    // and 50 to 130, and hit at 5 to 55 and 55 to 125.
    const int r = x - (m_leftMargin - m_scrollOffset);
    int start = m_tabHeight / 4;
    for (size_t i = 0; i < m_tabWidths.size(); ++i) {
        const int end = start + m_tabWidths[i] - m_tabHeight / 2;
        if (r >= start && r < end)
            return int(i);
        start = end;
    }
    return -1;
}

void CTabBar::SetEtchedWhenMaximized(bool etched)
{
    m_etchedWhenMaximized = etched;
    update();
}

QWidget* CTabBar::ParentFrame() const
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w))
            return w;
    }
    return nullptr;
}

bool CTabBar::FrameMaximized() const
{
    const QWidget* frame = ParentFrame();
    return frame && frame->isMaximized();
}

QSize CTabBar::sizeHint() const
{
    const QWidget* frame = ParentFrame();
    const int width = frame ? frame->width() : 0;
    // The vertical size policy is fixed, so layouts keep to this height: with m_tabHeight 20 it is
    // 23 when maximized and 19 otherwise.
    return {width, FrameMaximized() ? m_tabHeight + 3 : m_tabHeight - 1};
}

QSize CTabBar::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void CTabBar::showEvent(QShowEvent* event)
{
    // Follow the frame being maximized and restored, which changes our height.
    QWidget* frame = ParentFrame();
    // The bar may sit in another frame than when it was last shown, so the filter moves along.
    if (frame != m_watchedFrame) {
        if (m_watchedFrame)
            m_watchedFrame->removeEventFilter(this);
        m_watchedFrame = frame;
        if (frame)
            frame->installEventFilter(this);
    }
    updateGeometry();
    QWidget::showEvent(event);
}

bool CTabBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedFrame && event->type() == QEvent::WindowStateChange) {
        updateGeometry();
        update();
    }
    // The base returns false, so the frame still gets the event.
    return QWidget::eventFilter(watched, event);
}

void CTabBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    repaint();
}

void CTabBar::DrawTab(QPainter& painter, int x, int width, const QString& title,
                      bool selected) const
{
    const int h = m_tabHeight - 2;
    const int s = h / 2;
    // Wide at the top and narrower below: with m_tabHeight 20, each side slopes in by 9 pixels
    // between y 2 and y 18.
    const QPolygon shape({QPoint(x, 2), QPoint(x + s, h), QPoint(x + width - s, h),
                          QPoint(x + width, 2)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(selected ? QPalette::Button : QPalette::Dark));
    painter.drawPolygon(shape);

    painter.setPen(palette().color(QPalette::Shadow));
    painter.setBrush(Qt::NoBrush);
    // The selected tab stays open at the top so it joins the line above.
    if (selected)
        painter.drawPolyline(shape);
    else
        painter.drawPolygon(shape);

    painter.setPen(palette().color(selected ? QPalette::ButtonText : QPalette::Light));
    const QRect textRect(x + s, 2, width - 2 * s, h - 2);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, title);
    if (selected && hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = textRect.adjusted(-2, 0, 2, 0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void CTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect client = rect();
    painter.fillRect(client, palette().color(QPalette::Button));

    if (m_etchedWhenMaximized && FrameMaximized()) {
        const int y = client.bottom();
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(0, y - 1, client.right(), y - 1);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, y, client.right(), y);
    }

    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawLine(0, 2, client.width() + 1, 2);

    MeasureTabs();
    painter.setFont(m_normalFont);
    int x = m_leftMargin - m_scrollOffset;
    int selectedX = 0;
    for (int i = 0; i < m_titles.size(); ++i) {
        const int width = m_tabWidths[size_t(i)];
        if (i != m_curSel)
            DrawTab(painter, x, width, m_titles.at(i), false);
        else
            selectedX = x;
        x += width - m_tabHeight / 2;
    }
    // Last, so it lies over both neighbours.
    if (m_curSel >= 0 && m_curSel < m_titles.size()) {
        painter.setFont(m_boldFont);
        DrawTab(painter, selectedX, m_tabWidths[size_t(m_curSel)], m_titles.at(m_curSel), true);
    }
}

void CTabBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        SetCurSel(HitTest(event->position().toPoint().x()));
    QWidget::mousePressEvent(event);
}

void CTabBar::keyPressEvent(QKeyEvent* event)
{
    const int count = GetTabCount();
    // Stays -1 when there is nowhere to go. SetCurSel ignores that, but the key is still accepted
    // and does not reach the parent.
    int target = -1;
    switch (event->key()) {
    case Qt::Key_Left:
        target = m_curSel > 0 ? m_curSel - 1 : -1;
        break;
    case Qt::Key_Right:
        target = m_curSel + 1 < count ? m_curSel + 1 : -1;
        break;
    case Qt::Key_Home:
        target = count > 0 ? 0 : -1;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    SetCurSel(target);
    event->accept();
}
