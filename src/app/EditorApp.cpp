#include "app/EditorApp.h"

#include "app/CommandLine.h"
#include "app/StyleColors.h"
#include "dialogs/AboutDialog.h"
#include "framework/Prompter.h"
#include "framework/SettingsStore.h"
#include "mainframe/MainFrame.h"
#include "resources/commands.h"

#include <QApplication>

CEditorApp theApp;

namespace {
const char kRootKey[] = "HKEY_CURRENT_USER\\Software\\QX Software\\Orvane Studio";
}

CMainFrame* TheMainFrame()
{
    return theApp.MainFrame();
}

CEditorApp::CEditorApp() : kinds(MakeViewKinds())
{
    SetDefaultEditorStyle(&editor);
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
}

CEditorApp::~CEditorApp() = default;

void CEditorApp::UseSettingsStore(std::unique_ptr<SettingsStore> store)
{
    m_store = std::move(store);
}

SettingsStore& CEditorApp::Store()
{
    if (!m_store)
        m_store = std::make_unique<RegFileSettingsStore>(RegFileSettingsStore::DefaultPath(),
                                                         QString::fromLatin1(kRootKey));
    return *m_store;
}

void CEditorApp::LoadSettings()
{
    ::LoadSettings(*this, Store());
}

void CEditorApp::SaveSettings()
{
    ::SaveSettings(*this, Store());
}

bool CEditorApp::InitInstance(const QStringList& arguments)
{
    // The settings root: company key, then the application title.
    QCoreApplication::setOrganizationName(QStringLiteral("QX Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Studio"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvane Studio"));
    Store();

    LoadSettings();

    m_mainFrame = std::make_unique<CMainFrame>(Store(), this);
    m_mainFrame->SetClearOutputSource([this] { return clearOutput != 0; });
    m_mainFrame->LoadMenus();
    m_mainFrame->RestoreLayout(true);

    const CommandLineRequest request = ParseCommandLine(arguments);
    switch (request.action) {
    case CommandLineRequest::None:
        break;
    case CommandLineRequest::OpenProject:
    case CommandLineRequest::OpenDocument:
        // Projects and documents arrive with the explorer and the document
        // template; until then a named file is left alone.
        break;
    }

    m_mainFrame->show();
    return true;
}

int CEditorApp::ExitInstance()
{
    SaveSettings();
    kinds.clear();
    m_mainFrame.reset();
    return 0;
}

void CEditorApp::OnAppAbout()
{
    CAboutDialog dialog(m_mainFrame.get());
    ThePrompter().RunDialog(dialog);
}

void CEditorApp::OnAppExit()
{
    if (m_mainFrame)
        m_mainFrame->close();
}
