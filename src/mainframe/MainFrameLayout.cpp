// The main frame's stored placement and bar layout, and full-screen mode.

#include "mainframe/MainFrame.h"

#include "framework/SettingsStore.h"
#include "output/OutputBar.h"
#include "resources/commands.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

#include <algorithm>

namespace {

const QString kMainWindow = QStringLiteral("Workspace\\Main Window");
const QString kPlacement = QStringLiteral("WindowPlacement");
const QString kDocking = QStringLiteral("Workspace\\Docking");
const QString kBarState = QStringLiteral("BarState");
const QString kBars = QStringLiteral("Bars");
const QString kStatusBar = QStringLiteral("StatusBar");

// Offset of the full-screen toolbar from the screen's corner.
constexpr int kFullScreenBarOffset = 50;
// Without a stored placement: this share of the screen's free space, centred.
constexpr int kDefaultSharePercent = 80;
// ... and the output window this share of the window's height.
constexpr int kOutputShareOfHeight = 5;

// Each docking window's sizes, per way of docking, in a section of its own.
QString BarSizeSection(const QDockWidget* dock)
{
    bool ok = false;
    const int id = dock->objectName().mid(3).toInt(&ok);
    return ok ? QStringLiteral("%1-SCBar-%2").arg(kDocking).arg(id) : QString();
}

enum class DockWay { Horizontal, Vertical, Floating };

DockWay WayOf(const QMainWindow& frame, const QDockWidget* dock)
{
    if (dock->isFloating())
        return DockWay::Floating;
    const Qt::DockWidgetArea area = frame.dockWidgetArea(const_cast<QDockWidget*>(dock));
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? DockWay::Vertical
                                                                             : DockWay::Horizontal;
}

const char* const kSizeNames[3][2] = {{"sizeHorzCX", "sizeHorzCY"},
                                      {"sizeVertCX", "sizeVertCY"},
                                      {"sizeFloatCX", "sizeFloatCY"}};

// Where sizes read from the settings must fit: all screens together, so a
// window spread over two of them keeps its size.
QRect ScreensArea(const QWidget& widget)
{
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableVirtualGeometry() : QRect(0, 0, 1024, 720);
}

int Bounded(int stored, int minimum, int maximum)
{
    return std::clamp(stored, minimum, std::max(minimum, maximum));
}

// Qt restores whatever size the stored block holds; one from a damaged or
// hand-edited file may be empty, or far too large to draw.
void FitPlacement(QWidget& window)
{
    const QRect normal = window.normalGeometry();
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    const QRect area = ScreensArea(window);
    const QSize size(Bounded(normal.width(), minimum.width(), area.width()),
                     Bounded(normal.height(), minimum.height(), area.height()));
    if (size == normal.size())
        return;
    QRect fitted(normal.topLeft(), size);
    fitted.moveTo(Bounded(fitted.x(), area.left(), area.right() + 1 - size.width()),
                  Bounded(fitted.y(), area.top(), area.bottom() + 1 - size.height()));
    // The normal geometry can only be set outside the maximised state.
    const Qt::WindowStates state = window.windowState();
    window.setWindowState(Qt::WindowNoState);
    window.setGeometry(fitted);
    window.setWindowState(state);
}

} // namespace

void CMainFrame::SaveBarSizes()
{
    for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString section = BarSizeSection(dock);
        if (section.isEmpty())
            continue;
        // Only the way it is docked now has a current size; the others keep theirs.
        const auto& names = kSizeNames[int(WayOf(*this, dock))];
        m_store.WriteProfileInt(section, QString::fromLatin1(names[0]), dock->width());
        m_store.WriteProfileInt(section, QString::fromLatin1(names[1]), dock->height());
        for (const auto& other : kSizeNames) {
            for (const char* name : other) {
                const QString key = QString::fromLatin1(name);
                if (!m_store.GetValue(section, key))
                    m_store.WriteProfileInt(section, key,
                                            key.endsWith(u'X') ? dock->width() : dock->height());
            }
        }
    }
}

void CMainFrame::RestoreBarSizes()
{
    for (QDockWidget* dock : findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString section = BarSizeSection(dock);
        if (section.isEmpty() || dock->isHidden())
            continue;
        const auto& names = kSizeNames[int(WayOf(*this, dock))];
        const QSize minimum = dock->minimumSizeHint();
        const QSize maximum = ScreensArea(*this).size();
        const int width = Bounded(
            m_store.GetProfileInt(section, QString::fromLatin1(names[0]), dock->width()),
            minimum.width(), maximum.width());
        const int height = Bounded(
            m_store.GetProfileInt(section, QString::fromLatin1(names[1]), dock->height()),
            minimum.height(), maximum.height());
        if (dock->isFloating()) {
            dock->resize(width, height);
        } else if (WayOf(*this, dock) == DockWay::Vertical) {
            resizeDocks({dock}, {width}, Qt::Horizontal);
        } else {
            resizeDocks({dock}, {height}, Qt::Vertical);
        }
    }
}

void CMainFrame::SaveLayout()
{
    SettingsStore::Batch batch(m_store);
    m_store.WriteProfileBinary(kMainWindow, kPlacement, saveGeometry());
    // The bars the block mentions, so a later version with other bars can
    // tell the block is not its own.
    QStringList bars;
    for (const QToolBar* bar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar != m_fullScreenBar)
            bars.append(bar->objectName());
    }
    for (const QDockWidget* dock :
         findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly))
        bars.append(dock->objectName());
    m_store.WriteProfileString(kDocking, kBars, bars.join(u','));
    m_store.WriteProfileBinary(kDocking, kBarState, saveState());
    m_store.WriteProfileInt(kDocking, kStatusBar, statusBar()->isHidden() ? 0 : 1);
    SaveBarSizes();
}

void CMainFrame::RestoreLayout(bool withPlacement)
{
    if (withPlacement) {
        // A block that does not restore is ignored like a wrong-sized one.
        const std::optional<QByteArray> placement =
                m_store.GetProfileBinary(kMainWindow, kPlacement);
        if (placement && restoreGeometry(*placement))
            FitPlacement(*this);
    }
    const std::optional<QByteArray> state =
        LayoutIsValid() ? m_store.GetProfileBinary(kDocking, kBarState) : std::nullopt;
    if (state && restoreState(*state)) {
        statusBar()->setVisible(m_store.GetProfileInt(kDocking, kStatusBar, 1) != 0);
        RestoreBarSizes();
        m_sizeOutputOnShow = false;
    } else if (m_sizeOutputOnShow && !isVisible()) {
        // Now, so that documents opened before the window shows get their
        // share of the room left.
        SizeOutputWindow();
    }
}

void CMainFrame::UseDefaultPlacement()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        resize(1024, 720);
        return;
    }
    // In the screen's own units, so it fits at any scaling.
    const QRect available = screen->availableGeometry();
    const QSize size = available.size() * kDefaultSharePercent / 100;
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
}

void CMainFrame::SizeOutputWindow()
{
    m_sizeOutputOnShow = false;
    if (!m_outputBar || m_outputBar->isFloating() || m_outputBar->isHidden()
        || dockWidgetArea(m_outputBar) != Qt::BottomDockWidgetArea)
        return;
    // Docks have their real sizes only once the window is laid out.
    if (QLayout* frameLayout = layout())
        frameLayout->activate();
    const int height = std::max(this->height() / kOutputShareOfHeight,
                                m_outputBar->minimumSizeHint().height());
    resizeDocks({m_outputBar}, {height}, Qt::Vertical);
    if (QLayout* frameLayout = layout())
        frameLayout->activate();
}

void CMainFrame::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_sizeOutputOnShow && !event->spontaneous())
        SizeOutputWindow();
}

bool CMainFrame::LayoutIsValid() const
{
    if (!m_store.GetProfileBinary(kDocking, kBarState))
        return false;
    const QString bars = m_store.GetProfileString(kDocking, kBars);
    for (const QString& name : bars.split(u',', Qt::SkipEmptyParts)) {
        const QWidget* bar = findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
        if (!bar || bar == m_fullScreenBar
            || !(qobject_cast<const QToolBar*>(bar) || qobject_cast<const QDockWidget*>(bar)))
            return false;
    }
    return true;
}

void CMainFrame::ToggleFullScreen()
{
    if (m_fullScreen)
        LeaveFullScreen();
    else
        EnterFullScreen();
}

void CMainFrame::EnterFullScreen()
{
    if (m_fullScreen)
        return;
    SaveLayout();
    m_savedGeometry = saveGeometry();
    m_savedState = saveState();
    m_savedStatusBar = !statusBar()->isHidden();
    setWindowState(windowState() | Qt::WindowFullScreen);
    for (QDockWidget* dock : findChildren<QDockWidget*>())
        dock->hide();
    for (int id : {IDW_TOOLBAR_STANDARD, IDW_FIND_TOOLBAR, IDW_PROJECT_TOOLBAR}) {
        if (QToolBar* bar = ToolBarById(id))
            bar->hide();
    }
    statusBar()->hide();
    if (m_fullScreenBar) {
        const QScreen* screen = this->screen();
        const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
        m_fullScreenBar->adjustSize();
        m_fullScreenBar->move(corner + QPoint(kFullScreenBarOffset, kFullScreenBarOffset));
        m_fullScreenBar->show();
    }
    m_fullScreen = true;
}

void CMainFrame::LeaveFullScreen()
{
    if (!m_fullScreen)
        return;
    m_fullScreen = false;
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    // From what this window saved, not from the shared settings, which
    // another running copy may have written meanwhile.
    restoreGeometry(m_savedGeometry);
    restoreState(m_savedState);
    statusBar()->setVisible(m_savedStatusBar);
    if (m_fullScreenBar)
        m_fullScreenBar->hide();
}
