#pragma once
// The application object: owns the settings, the view kinds and the main
// window; runs start-up and shutdown and the commands that need neither a
// document nor the project explorer.

#include "app/AppSettings.h"
#include "document/ViewKind.h"
#include "framework/CmdTarget.h"

#include <QStringList>

#include <memory>

class CMainFrame;
class SettingsStore;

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

    // Tests hand in a store before InitInstance; otherwise the per-user file.
    void UseSettingsStore(std::unique_ptr<SettingsStore> store);
    SettingsStore& Store();

    CMainFrame* MainFrame() const { return m_mainFrame.get(); }

    ViewKindList kinds;
    bool checkProjectsOnSaveAll = true;

private:
    void OnAppAbout();
    void OnAppExit();

    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<CMainFrame> m_mainFrame;
};

extern CEditorApp theApp;

// The one main frame; valid from before its window exists until exit.
CMainFrame* TheMainFrame();
