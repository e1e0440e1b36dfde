#pragma once
// The application object: owns the settings, the view kinds and the main
// window; runs start-up and shutdown and the commands that need neither a
// document nor the project explorer.

#include "document/ViewKind.h"
#include "framework/CmdTarget.h"
#include "settings/AppSettings.h"

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

class CDocTemplate;
class CDocument;
class CMainFrame;
class CRecentFileList;
class SettingsStore;
struct OutputRow;
class Workspace;

class AddFoldersRunner;

class CEditorApp : public CCmdTarget, public AppSettings
{
public:
    CEditorApp();
    ~CEditorApp() override;

    // Start-up; false ends the program at once. arguments excludes the
    // program name.
    bool InitInstance(const QStringList& arguments);
    // Shutdown after the event loop; returns the exit code.
    int ExitInstance();

    void LoadSettings();
    void SaveSettings();

    // Makes both recent lists with size entries (none when 0) and reads them
    // and the preview page count from the store.
    void LoadRecentLists(int size);
    void SaveRecentLists();
    // A document's new path goes to the top of the recent files.
    void AddToRecentFileList(const QString& path);
    // A project loaded, created or saved under a name goes to the top of the
    // recent projects.
    void AddRecentProject(const QString& path);
    // How a recent project is loaded; false when it could not be, which
    // drops it from the list. Without one, choosing a project does nothing.
    void SetLoadProjectHook(std::function<bool(const QString& path)> load)
    {
        m_loadProject = std::move(load);
    }
    // Null before start-up and after exit.
    const CRecentFileList* RecentFiles() const { return m_recentFiles.get(); }
    const CRecentFileList* RecentProjects() const { return m_recentProjects.get(); }

    // Tests hand in a store before InitInstance; otherwise the per-user file.
    void UseSettingsStore(std::unique_ptr<SettingsStore> store);
    SettingsStore& Store();

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }
    CDocTemplate* DocTemplate() const { return m_template.get(); }

    // Opens a file as a document, or activates it when it is open already;
    // an empty path makes a new untitled document. Null when it failed.
    CDocument* OpenDocumentFile(const QString& path);
    // Offers every modified document for saving and closes them all; false
    // when the user cancelled.
    bool SaveAllModified();
    // The open projects; null before start-up and after exit.
    Workspace* ProjectWorkspace() const;
    // Opens a project file as a project, with the wait cursor.
    bool LoadProject(const QString& path);

    // Opens a Find in Files hit and selects the found text; brings an XML
    // error's document forward with the caret on the error.
    void SeekToRow(const OutputRow& row);

    ViewKindList kinds;
    bool checkProjectsOnSaveAll = true;
    // Pages the print preview shows at once; 0 leaves it to the preview.
    int previewPages = 0;

private:
    void OnAppAbout();
    void OnAppExit();
    void OnFileOpen();
    void SeekToXmlError(const OutputRow& row);
    // The row that says a seek found no such place any more.
    void ReportSeekFailed();
    void RegisterViewOptions();
    void RegisterOptionsCommand();
    void OnOptions();
    void RegisterRecentCommands();
    void OnOpenRecentFile(int id);
    void OnOpenRecentProject(int id);
    void RegisterDocumentTemplate();
    // The project explorer and what links it to documents and commands.
    void CreateProjectExplorer();
    void RegisterProjectCommands();
    void OnOpenProject();
    void OnAddFolders(Workspace& workspace);

    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<CDocTemplate> m_template;
    std::unique_ptr<CRecentFileList> m_recentFiles;
    std::unique_ptr<CRecentFileList> m_recentProjects;
    std::function<bool(const QString& path)> m_loadProject;
    // Made on first use, owned by the main frame.
    QPointer<AddFoldersRunner> m_addFolders;
};

extern CEditorApp theApp;

// The one main frame; valid from before its window exists until exit.
CMainFrame* TheMainFrame();
