#pragma once
// The main window: menus, toolbars, status bar and the document area; keeps
// its placement and bar layout across runs and offers a full-screen mode.

#include "framework/CmdTarget.h"

#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CommandActions;
class FindInFilesRunner;
class CProjectBar;
struct WorkspaceServices;
class CIconMenu;
class COutputBar;
class OutputSink;
class QLabel;
class QMenu;
class QMdiArea;
class QToolBar;
class SettingsStore;

class CMainFrame : public QMainWindow, public CCmdTarget
{
    Q_OBJECT

public:
    // application ends the command route.
    CMainFrame(SettingsStore& store, CCmdTarget* application, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Builds the no-document and the document menu and shows the first.
    void LoadMenus();
    // Shows menu 128 (no document) or 129 (document).
    void ShowMenu(int resourceId);
    int ShownMenu() const { return m_shownMenu; }

    void SaveLayout();
    void RestoreLayout(bool withPlacement);
    bool LayoutIsValid() const;

    void ToggleFullScreen();
    bool IsFullScreen() const { return m_fullScreen; }

    // An error row in the "Application Output" tab.
    void ReportError(const QString& text);
    COutputBar* OutputWindow() const { return m_outputBar; }
    // The project explorer, docked at the left; made once the application
    // can give it what its workspace needs.
    CProjectBar* CreateProjectBar(WorkspaceServices services);
    CProjectBar* ProjectBar() const { return m_projectBar; }
    // Whether a new application message clears the earlier ones.
    void SetClearOutputSource(std::function<bool()> source) { m_clearOutput = std::move(source); }

    // Asked before the window closes; false keeps it open.
    void SetCloseQuery(std::function<bool()> query) { m_closeQuery = std::move(query); }
    // Opens a file dropped on the window.
    void SetOpenFileHandler(std::function<void(const QString&)> open) { m_openFile = std::move(open); }
    // A context menu resource at a screen position; its commands travel
    // this window's route.
    void ShowContextMenu(int menuId, const QPoint& globalPos);
    // The menu last shown by ShowContextMenu, for tests.
    QMenu* LastContextMenu() const;

    CCmdRoute CommandRoute() const;
    CommandActions& Commands() { return *m_commands; }
    QMdiArea* MdiArea() const { return m_mdiArea; }
    QToolBar* ToolBarById(int controlId) const;
    // A pane by its id; ID_SEPARATOR is the message pane.
    QLabel* StatusPane(int paneId) const;
    void UpdateStatusPanes();
    // What the message pane shows: a command's prompt, the latest work
    // going on, or the idle message.
    QString StatusMessage() const;
    // Shows text in the message pane while owner works, in place of the idle
    // message; an empty text ends it.
    void SetBusyMessage(const void* owner, const QString& text);
    // The folder the open dialogs and Find in Files start in: that of the
    // explorer's current node while the explorer has the keyboard, else the
    // active document's; empty when neither has one.
    QString StartFolder() const;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBars();
    void CreateStatusBar();
    void CreateDockingBars();
    void InstallAccelerators();
    void RegisterCommands();
    void ToggleBar(QWidget* bar);
    void EnterFullScreen();
    void LeaveFullScreen();
    void FollowDocumentCount();
    void FollowActiveDocument();
    void SaveBarSizes();
    void RestoreBarSizes();
    void UseDefaultPlacement();
    void SizeOutputWindow();

    SettingsStore& m_store;
    CCmdTarget* m_application;
    COutputBar* m_outputBar = nullptr;
    CProjectBar* m_projectBar = nullptr;
    FindInFilesRunner* m_findInFiles = nullptr;
    std::function<bool()> m_clearOutput = [] { return true; };
    std::function<bool()> m_closeQuery;
    std::function<void(const QString&)> m_openFile;
    std::unique_ptr<CIconMenu> m_contextMenu;
    CommandActions* m_commands;
    QMdiArea* m_mdiArea;
    std::unique_ptr<CIconMenu> m_defaultMenu;
    std::unique_ptr<CIconMenu> m_documentMenu;
    int m_shownMenu = 0;
    std::map<int, QToolBar*> m_toolBars;
    std::map<int, QLabel*> m_panes;
    // Work going on, oldest first; the pane shows the newest.
    std::vector<std::pair<const void*, QString>> m_busy;
    QToolBar* m_fullScreenBar = nullptr;
    bool m_fullScreen = false;
    // The window as it was before full screen, to come back to exactly.
    QByteArray m_savedGeometry;
    QByteArray m_savedState;
    bool m_savedStatusBar = true;
    // Without a stored layout the output window's height is set once shown.
    bool m_sizeOutputOnShow = true;
};
