/*
 * Sets up the main window around an MDI area and connects its bars, menus, shortcuts and commands
 * through one CommandActions object. The constructor creates the bars before it registers the
 * commands that toggle them; LoadMenus and CreateProjectBar are separate later steps. Commands
 * travel along the route CommandRoute builds from the current document window outward. Window
 * activation and an idle timer keep menu bar, caption and status panes in step with the documents.
 * Closing, dropped files, context menus and Escape in full-screen mode are handled here too, with
 * callbacks deciding about closing and opening.
 */
#include "mainframe/MainFrame.h"

#include "framework/CommandActions.h"
#include "framework/Document.h"
#include "framework/OutputSink.h"
#include "framework/View.h"
#include "mainframe/IconMenu.h"
#include "mainframe/WindowArrangement.h"
#include "mainframe/WindowKeys.h"
#include "mainframe/RecentMenu.h"
#include "mainframe/WindowMenu.h"
#include "output/OutputBar.h"
#include "mainframe/MoveToMenu.h"
#include "project/ProjectBar.h"
#include "search/FindInFilesRunner.h"
#include "resources/MenuTables.h"
#include "resources/StringTable.h"
#include "resources/commands.h"
#include "watcher/FileWatcher.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

// Idle refreshes of command state at most this often.
constexpr int kIdleUpdateMs = 100;

// Control id 7 gives "Bar7". QMainWindow's saveState and restoreState recognise bars by object
// name, so the names must be unique and stay the same between runs.
QString BarName(int controlId)
{
    return QStringLiteral("Bar%1").arg(controlId);
}

void UseBundledIconTheme()
{
    // Without a desktop session Qt knows no theme; ours is installed with
    // the program's packages.
    const QString theme = QIcon::themeName();
    // "hicolor" is only the fallback theme of the icon standard, so it counts as no theme; a real
    // desktop theme is kept.
    if (theme.isEmpty() || theme == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("breeze"));
}

} // namespace

CMainFrame::CMainFrame(SettingsStore& store, CCmdTarget* application, QWidget* parent)
    : QMainWindow(parent),
      m_store(store),
      m_application(application),
      m_commands(new CommandActions(this)),
      m_mdiArea(new QMdiArea(this))
{
    UseBundledIconTheme();
    if (QApplication::windowIcon().isNull())
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/orvane.svg")));
    setObjectName(QStringLiteral("MainFrame"));
    setWindowTitle(QStringLiteral("Orvane Studio"));
    setCentralWidget(m_mdiArea);
    m_mdiArea->setViewMode(QMdiArea::SubWindowView);
    UseDefaultPlacement();

    // A function rather than a fixed route, because the current document window changes while the
    // program runs.
    m_commands->SetRouteProvider([this] { return CommandRoute(); });
    CreateToolBars();
    CreateDockingBars();
    CreateStatusBar();
    InstallAccelerators();
    InstallWindowKeys(*this, *m_mdiArea);
    // Must follow the creation of the bars: the toggle handlers capture the bar pointers as they
    // are now, and a null one would stay null.
    RegisterCommands();

    setAcceptDrops(true);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        // The caption follows the active window's caption at once, and
        // comes back after the window hid itself to change its state.
        if (window) {
            // A window is activated many times. UniqueConnection keeps one connection for each
            // signal, and it works only with member functions, not with lambdas.
            connect(window, &QWidget::windowTitleChanged, this, &CMainFrame::FollowActiveDocument,
                    Qt::UniqueConnection);
            connect(window, &QMdiSubWindow::windowStateChanged, this,
                    &CMainFrame::FollowActiveDocument, Qt::UniqueConnection);
        }
        // A closing window is still listed while it is being deactivated.
        QTimer::singleShot(0, this, [this] {
            FollowDocumentCount();
            FollowActiveDocument();
        });
    });
    // Installed on the application, so Escape is seen whichever widget has the focus, even in the
    // separate full-screen bar.
    qApp->installEventFilter(this);
    m_commands->EnableIdleUpdates(kIdleUpdateMs, [this] {
        UpdateStatusPanes();
        FollowActiveDocument();
    });
}

CMainFrame::~CMainFrame()
{
    // qApp is null once the application object is gone, and then there is no filter to remove.
    if (qApp)
        qApp->removeEventFilter(this);
}

void CMainFrame::LoadMenus()
{
    m_defaultMenu = std::make_unique<CIconMenu>(*m_commands, this);
    m_documentMenu = std::make_unique<CIconMenu>(*m_commands, this);
    m_defaultMenu->LoadMenu(IDR_MAINFRAME);
    m_documentMenu->LoadMenu(IDR_DOCUMENT);
    AttachMenuIcons(*m_defaultMenu);
    AttachMenuIcons(*m_documentMenu);
    AttachRecentMenus(*m_commands, m_defaultMenu->TopLevel());
    AttachRecentMenus(*m_commands, m_documentMenu->TopLevel());
    for (QMenu* popup : m_documentMenu->TopLevel()) {
        // The popup that directly holds the Cascade command is taken as the one that lists the
        // windows, so its position in the table does not matter.
        if (popup->actions().contains(m_commands->Action(ID_WINDOW_CASCADE)))
            new WindowMenu(*m_mdiArea, *popup);
    }
    // The popups are new objects, so the bar must be filled again even if the same resource id was
    // showing; 0 gets past the early return in ShowMenu.
    m_shownMenu = 0;
    FollowDocumentCount();
}

void CMainFrame::ShowMenu(int resourceId)
{
    // Any id but IDR_DOCUMENT selects the default menu. Before LoadMenus there is no menu at all,
    // and a deferred call from the constructor's connection then does nothing.
    CIconMenu* menu = resourceId == IDR_DOCUMENT ? m_documentMenu.get() : m_defaultMenu.get();
    if (!menu || m_shownMenu == menu->ResourceId())
        return;
    // Clearing only takes the entries off the bar; the popups belong to their CIconMenu and can be
    // shown again later.
    menuBar()->clear();
    for (QMenu* top : menu->TopLevel())
        menuBar()->addMenu(top);
    m_shownMenu = menu->ResourceId();
}

void CMainFrame::FollowDocumentCount()
{
    // A closed window lingers hidden until it is deleted.
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    // With one window just closed but not yet deleted, the list has one entry and it is hidden, so
    // the result is false and the default menu returns.
    const bool any = std::any_of(windows.begin(), windows.end(),
                                 [](const QMdiSubWindow* window) { return !window->isHidden(); });
    ShowMenu(any ? IDR_DOCUMENT : IDR_MAINFRAME);
}

void CMainFrame::CreateToolBars()
{
    for (const Resources::ToolBar& def : Resources::ToolBars()) {
        auto* bar = new QToolBar(QString::fromUtf8(def.title), this);
        bar->setObjectName(BarName(def.controlId));
        for (int id : def.buttons) {
            // Id 0 in the table stands for a separator.
            if (id == 0) {
                bar->addSeparator();
                continue;
            }
            QAction* action = m_commands->Action(id);
            // The action is shared, so an icon it already has is kept.
            if (action->icon().isNull())
                action->setIcon(CommandIcon(id));
            bar->addAction(action);
        }
        m_toolBars.emplace(def.controlId, bar);
        if (def.controlId == IDW_FULLSCREEN_TOOLBAR) {
            // It may not dock: a small window of its own, shown only in
            // full-screen mode. Without a frame, as a window manager's title
            // bar would not fit its one button; it names what it does.
            bar->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
            bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            for (QAction* action : bar->actions()) {
                // The action's data holds its command id, which leads to the text shown beside the
                // icon.
                const std::string_view name = Resources::CommandToolTip(action->data().toInt());
                action->setIconText(QString::fromUtf8(name.data(), qsizetype(name.size())));
            }
            bar->setMovable(false);
            bar->hide();
            m_fullScreenBar = bar;
        } else {
            addToolBar(Qt::TopToolBarArea, bar);
        }
    }
}

void CMainFrame::CreateDockingBars()
{
    // m_clearOutput is read at each call, so it may be set after the bar is built; while it is
    // unset the answer is yes.
    m_outputBar = new COutputBar(m_store, [this] { return !m_clearOutput || m_clearOutput(); },
                                 this);
    m_outputBar->setObjectName(BarName(IDW_OUTPUT));
    m_outputBar->resize(300, 150);
    addDockWidget(Qt::BottomDockWidgetArea, m_outputBar);
    // Needs m_outputBar, which takes both the runner's output and its stop button.
    m_findInFiles = new FindInFilesRunner(*m_outputBar, this, [this](QToolButton* stop) {
        m_outputBar->AddStripWidget(stop);
    });
}

CProjectBar* CMainFrame::CreateProjectBar(WorkspaceServices services)
{
    // A second call returns the existing bar and ignores the services passed to it.
    if (m_projectBar)
        return m_projectBar;
    m_projectBar = new CProjectBar(std::move(services), this);
    m_projectBar->setObjectName(BarName(IDW_EXPLORER));
    m_projectBar->resize(175, 375);
    addDockWidget(Qt::LeftDockWidgetArea, m_projectBar);
    // Registered here and not in RegisterCommands, as the bar does not exist until now.
    OnCommand(ID_VIEW_PROJECT_MANAGER, [this] { ToggleBar(m_projectBar); });
    OnUpdate(ID_VIEW_PROJECT_MANAGER,
             [this](CCmdUI& ui) { ui.SetCheck(m_projectBar && !m_projectBar->isHidden()); });
    return m_projectBar;
}

void CMainFrame::InstallAccelerators()
{
    // Keys are collected by command first because setShortcuts replaces the whole list: a command
    // with one key in each table ends up with both, where setting them table by table would keep
    // only the second.
    std::map<int, QList<QKeySequence>> keysById;
    for (const auto* table : {&Resources::MainAccelerators(), &Resources::MenuKeys()}) {
        for (const Resources::Accelerator& accel : *table)
            keysById[accel.id].append(QKeySequence(QString::fromLatin1(accel.keys)));
    }
    for (const auto& [id, keys] : keysById) {
        QAction* action = m_commands->Action(id);
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // Adding the action to the window itself makes its keys work even when no visible menu or
        // toolbar contains it.
        addAction(action);
    }
}

void CMainFrame::RegisterCommands()
{
    auto barToggle = [this](int command, QWidget* bar) {
        OnCommand(command, [this, bar] { ToggleBar(bar); });
        // A bar missing from the tables is null here: its command stays unchecked and ToggleBar
        // ignores it.
        OnUpdate(command, [bar](CCmdUI& ui) { ui.SetCheck(bar && !bar->isHidden()); });
    };
    barToggle(ID_VIEW_TOOLBAR, ToolBarById(IDW_TOOLBAR_STANDARD));
    barToggle(ID_VIEW_PROJECT_TOOLBAR, ToolBarById(IDW_PROJECT_TOOLBAR));
    barToggle(ID_VIEW_FIND_TOOLBAR, ToolBarById(IDW_FIND_TOOLBAR));
    barToggle(ID_VIEW_STATUS_BAR, statusBar());
    barToggle(ID_VIEW_OUTPUT, m_outputBar);

    OnCommand(ID_SEARCH_FIND_IN_FILES, [this] { m_findInFiles->Run(StartFolder()); });

    OnCommand(ID_VIEW_FULLSCREEN, [this] { ToggleFullScreen(); });
    OnUpdate(ID_VIEW_FULLSCREEN, [this](CCmdUI& ui) {
        ui.Enable();
        ui.SetCheck(m_fullScreen);
    });
    // Window arrangement, for document windows only.
    auto windowCommand = [this](int command, std::function<void()> action) {
        OnCommand(command, std::move(action));
        OnUpdate(command, [this](CCmdUI& ui) { ui.Enable(!m_mdiArea->subWindowList().isEmpty()); });
    };
    windowCommand(ID_WINDOW_CASCADE, [this] { CascadeWindows(*m_mdiArea); });
    windowCommand(ID_WINDOW_TILE_HORZ, [this] { TileWindows(*m_mdiArea, true); });
    windowCommand(ID_WINDOW_TILE_VERT, [this] { TileWindows(*m_mdiArea, false); });
    windowCommand(ID_WINDOW_ARRANGE, [this] { ArrangeIcons(*m_mdiArea); });

    // The tag-properties window is never created.
    OnUpdate(ID_VIEW_PROPERTIES, [](CCmdUI& ui) {
        ui.Enable(false);
        ui.SetCheck(0);
    });
}

void CMainFrame::ToggleBar(QWidget* bar)
{
    // isHidden tells the bar's own state. isVisible is also false while the main window is not
    // shown, and a toggle would then fail to hide the bar.
    if (bar)
        bar->setVisible(bar->isHidden());
}

QToolBar* CMainFrame::ToolBarById(int controlId) const
{
    auto it = m_toolBars.find(controlId);
    return it == m_toolBars.end() ? nullptr : it->second;
}

QLabel* CMainFrame::StatusPane(int paneId) const
{
    auto it = m_panes.find(paneId);
    return it == m_panes.end() ? nullptr : it->second;
}

CCmdRoute CMainFrame::CommandRoute() const
{
    // Listed from the innermost target outward: view, document, child frame, main frame,
    // application. Without a document window only the last two remain.
    std::vector<CCmdTarget*> targets;
    // The current window even while another application has the focus.
    if (auto* child = dynamic_cast<CMDIChildFrame*>(m_mdiArea->currentSubWindow())) {
        if (CView* view = child->GetActiveView()) {
            targets.push_back(view);
            targets.push_back(view->DocumentTarget());
        }
        targets.push_back(child);
    }
    targets.push_back(const_cast<CMainFrame*>(this));
    targets.push_back(m_application);
    return CCmdRoute(std::move(targets));
}

void CMainFrame::ReportError(const QString& text)
{
    // Errors become a row in the application tab of the output bar, so reporting one never waits
    // for the user. The bar takes ownership of the row.
    auto row = std::make_unique<OutputRow>();
    row->tab = TabApplication;
    row->image = ImageError;
    row->text = text;
    m_outputBar->AddRow(std::move(row));
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // Full screen is left first, so that SaveLayout sees the ordinary arrangement. Both steps come
    // before the question, so they have happened even when the close is then refused.
    if (m_fullScreen)
        LeaveFullScreen();
    SaveLayout();
    // Without a query the window simply closes. A refusal returns before the watcher is stopped,
    // so files stay watched.
    if (m_closeQuery && !m_closeQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    // Nobody is left to ask about changed files.
    TheFileWatcher().StopWatcher();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers a drop only after the drag was accepted here; while no open callback is set,
    // drags are not accepted.
    if (m_openFile && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event)
{
    if (!m_openFile || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    const QList<QUrl> urls = event->mimeData()->urls();
    for (const QUrl& url : urls) {
        // Each local file is opened by a call of its own and other links are skipped: two files
        // and one web address give two calls.
        if (url.isLocalFile())
            m_openFile(url.toLocalFile());
    }
}

void CMainFrame::ShowContextMenu(int menuId, const QPoint& globalPos)
{
    // The last context menu is kept and reused while the same id is asked for; another id replaces
    // it only after its table has loaded.
    if (!m_contextMenu || m_contextMenu->ResourceId() != menuId) {
        auto menu = std::make_unique<CIconMenu>(*m_commands, this);
        if (!menu->LoadMenu(menuId) || menu->TopLevel().isEmpty())
            return;
        AttachMenuIcons(*menu);
        // The project names are read from the workspace at each call of this function, so a reused
        // menu does not depend on the projects present when it was built.
        AttachMoveToMenu(*m_commands, menu->TopLevel(), [this] {
            QStringList names;
            if (m_projectBar) {
                for (const auto& project : m_projectBar->GetWorkspace().projects)
                    names << project->name;
            }
            return names;
        });
        m_contextMenu = std::move(menu);
    }
    // popup returns at once while the menu stays open, so the menu has to live in a member and not
    // in a local variable.
    m_contextMenu->TopLevel().front()->popup(globalPos);
}

QMenu* CMainFrame::LastContextMenu() const
{
    return m_contextMenu && !m_contextMenu->TopLevel().isEmpty() ? m_contextMenu->TopLevel().front()
                                                                  : nullptr;
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // This filter sees every event of the application, so the cheap tests come first, and the cast
    // to QKeyEvent is valid only after the type test.
    if (m_fullScreen && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* widget = qobject_cast<QWidget*>(watched);
        QWidget* top = widget ? widget->window() : nullptr;
        // The full-screen bar is a top-level window of its own, so it is compared separately.
        // Escape in a dialog matches neither and leaves full screen on.
        if (top == this || (top && top == m_fullScreenBar))
            LeaveFullScreen();  // and the key goes on as usual
    }
    return QMainWindow::eventFilter(watched, event);
}
