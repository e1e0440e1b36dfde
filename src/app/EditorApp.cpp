/*
 * Runs the application from start-up to exit. The constructor registers commands; InitInstance
 * builds the settings, the template, the main frame, the document services and the explorer, in
 * that order, and ExitInstance saves and takes them down. Files from the command line, the Open
 * dialog and output rows go through OpenDocumentFile to the one template, whose callbacks make the
 * document and its window.
 */
#include "app/EditorApp.h"

#include "app/CommandLine.h"
#include "app/DocumentDialogs.h"
#include "app/FileDialogs.h"
#include "dialogs/AboutDialog.h"
#include "preview/BrowserViewLoader.h"
#include "document/ChildFrame.h"
#include "document/DocumentServices.h"
#include "document/OrvaneDoc.h"
#include "preview/PreviewFolder.h"
#include "document/SourceView.h"
#include "document/ViewFactory.h"
#include "project/Workspace.h"
#include "xmltree/XmlTreeView.h"
#include "framework/DocTemplate.h"
#include "framework/OutputSink.h"
#include "framework/Prompter.h"
#include "framework/SettingsStore.h"
#include "framework/WaitCursor.h"
#include "mainframe/MainFrame.h"
#include "mainframe/WindowArrangement.h"
#include "output/OutputBar.h"
#include "framework/PathHelpers.h"
#include "framework/RecentFileList.h"
#include "resources/StringTable.h"
#include "resources/commands.h"
#include "settings/StyleColours.h"

#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QMdiArea>

#include <cstdio>

// Constructed before main runs, so work that needs the QApplication belongs in InitInstance, not
// in the constructor.
CEditorApp theApp;

namespace {
const char kRootKey[] = "HKEY_CURRENT_USER\\Software\\QX Software\\Orvane Studio";

QString SettingsWriteFailure(const QString& where, const QString& why)
{
    return QCoreApplication::translate("CEditorApp", "Cannot save the settings to %1: %2")
            .arg(where, why);
}

void PrintSettingsWriteFailure(const QString& where, const QString& why)
{
    std::fprintf(stderr, "%s\n", qPrintable(SettingsWriteFailure(where, why)));
}

} // namespace

// Null until InitInstance has finished constructing the frame, so code run from the frame's own
// constructor gets null here.
CMainFrame* TheMainFrame()
{
    return theApp.MainFrame();
}

CEditorApp::CEditorApp() : kinds(MakeViewKinds())
{
    SetDefaultEditorStyle(&editor);
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
    OnCommand(ID_FILE_NEW, [this] { OpenDocumentFile(QString()); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_WINDOW_CLOSE_ALL, [this] {
        // Documents only: the projects stay open.
        checkProjectsOnSaveAll = false;
        // SaveAllModified reads the flag after closing the documents and returns before it reaches
        // the projects. The flag must be set back afterwards, because the main window's close
        // query uses the same method and has to close the projects too.
        SaveAllModified();
        checkProjectsOnSaveAll = true;
    });
    RegisterViewOptions();
    RegisterOptionsCommand();
    RegisterRecentCommands();
}

CEditorApp::~CEditorApp()
{
    // The store's last retry comes after the window has gone, and after
    // ExitInstance has told of any failure.
    if (m_store)
        m_store->SetWriteFailureHandler({});
}

// Call this before InitInstance: the main frame and the shared settings pointer are given the
// store that exists then, and replacing it later would leave them with a destroyed one.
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
    Settings::Load(*this, Store());
}

void CEditorApp::SaveSettings()
{
    Settings::Save(*this, Store());
}

void CEditorApp::RegisterDocumentTemplate()
{
    RegisterViewClass(CSourceView::ClassName(),
                      [](QWidget* parent) -> CView* { return new CSourceView(parent); });
    RegisterViewClass(CXMLTreeView::ClassName(),
                      [](QWidget* parent) -> CView* { return new CXMLTreeView(parent); });
    // Without its module the preview gets no tab.
    if (BrowserViewAvailable())
        RegisterViewClass(QStringLiteral("CBrowserView"), CreateBrowserView);
    // The template gets two makers, one for an empty document and one for the window around it.
    // The window maker returns null without a main frame, for a document that is not a COrvaneDoc,
    // and when the frame cannot create its contents.
    m_template = std::make_unique<CDocTemplate>(
        QStringLiteral("Untitled"), [] { return std::make_unique<COrvaneDoc>(); },
        [this](CDocument& document) -> CMDIChildFrame* {
            COrvaneDoc* orvaneDoc = COrvaneDoc::Of(&document);
            if (!m_mainFrame || !orvaneDoc)
                return nullptr;
            auto* frame = new CChildFrame(*orvaneDoc);
            QMdiArea* area = m_mainFrame->MdiArea();
            // Before the main window is first shown its area has no size yet.
            if (!m_mainFrame->isVisible() && m_mainFrame->layout())
                m_mainFrame->layout()->activate();
            area->addSubWindow(frame);
            PlaceNewWindow(*area, *frame);
            // The area already holds the frame at this point; deleting it takes it out again, so a
            // failure leaves no empty window behind.
            if (!frame->Create()) {
                delete frame;
                return nullptr;
            }
            return frame;
        });
}

bool CEditorApp::InitInstance(const QStringList& arguments)
{
    // The settings root: company key, then the application title.
    QCoreApplication::setOrganizationName(QStringLiteral("QX Software"));
    // No display name: the platform would add it to every window's caption.
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Studio"));
    SetTheSettingsStore(&Store());
    // The constructor filled the list, but ExitInstance clears it; this lets a second start in the
    // same process have its kinds again.
    if (kinds.empty())
        kinds = MakeViewKinds();

    LoadRecentLists(4);
    LoadSettings();
    RegisterDocumentTemplate();

    m_mainFrame = std::make_unique<CMainFrame>(Store(), this);
    // Asked through a callback at each use, so a changed setting counts at once without telling
    // the frame.
    m_mainFrame->SetClearOutputSource([this] { return clearOutput != 0; });
    m_mainFrame->SetCloseQuery([this] { return SaveAllModified(); });
    m_mainFrame->SetOpenFileHandler([this](const QString& path) { OpenDocumentFile(path); });
    m_mainFrame->OutputWindow()->SetSeekHandler([this](const OutputRow& row) { SeekToRow(row); });
    // The handler uses m_mainFrame unchecked, so it is set once the frame exists, and ExitInstance
    // replaces it before the frame is destroyed.
    Store().SetWriteFailureHandler([this](const QString& where, const QString& why) {
        m_mainFrame->ReportError(SettingsWriteFailure(where, why));
    });

    // Filled before the command line is read, since the documents opened there use these services.
    // The callbacks that need the frame look it up at each call and do nothing once it has gone.
    DocumentServices& services = TheDocumentServices();
    services.settings = this;
    services.kinds = &kinds;
    services.addToRecentFileList = [this](const QString& path) { AddToRecentFileList(path); };
    services.mainWindow = m_mainFrame.get();
    InstallDocumentDialogs(services);
    services.reportError = [](const QString& text) {
        if (CMainFrame* frame = TheMainFrame())
            frame->ReportError(text);
    };
    services.output = m_mainFrame->OutputWindow();
    services.showBusy = [](const void* owner, const QString& text) {
        if (CMainFrame* frame = TheMainFrame())
            frame->SetBusyMessage(owner, text);
    };
    services.showContextMenu = [](int menuId, const QPoint& at) {
        if (CMainFrame* frame = TheMainFrame())
            frame->ShowContextMenu(menuId, at);
    };

    // Has to come before the command line is read: without the explorer there is no workspace, and
    // LoadProject would return false.
    CreateProjectExplorer();

    m_mainFrame->LoadMenus();
    m_mainFrame->RestoreLayout(true);

    // Every file named opens; start-up ends only when none of the documents
    // asked for could be opened and nothing else was.
    bool opened = false;
    bool failed = false;
    for (const CommandLineRequest& request : ParseCommandLine(arguments)) {
        if (request.action == CommandLineRequest::OpenProject) {
            // A project that cannot be read says so in its row; start-up goes on.
            LoadProject(request.path);
            opened = true;
        } else if (OpenDocumentFile(request.path)) {
            opened = true;
        } else {
            failed = true;
        }
    }
    // No arguments leave both flags false, and start-up goes on without a document. If a.xml fails
    // and b.xml opens, it goes on as well; if a.xml was the only argument, it ends here before the
    // window is shown.
    if (failed && !opened)
        return false;

    m_mainFrame->show();
    return true;
}

int CEditorApp::ExitInstance()
{
    // The window is closed: only the terminal can still tell, even of a
    // failure the window showed.
    Store().SetWriteFailureHandler(PrintSettingsWriteFailure);
    // Saving comes first, while the settings, the recent lists and the store are still whole.
    // Documents close before the frame that holds their windows is destroyed. The shared services
    // are then emptied, as their pointers and callbacks lead to objects that are gone.
    SaveSettings();
    SaveRecentLists();
    if (m_template)
        m_template->CloseAllDocuments();
    PreviewFolder::RemoveProcessFolder();
    m_mainFrame.reset();
    m_template.reset();
    TheDocumentServices() = DocumentServices();
    SetTheSettingsStore(nullptr);
    kinds.clear();
    m_recentProjects.reset();
    m_recentFiles.reset();
    return 0;
}

// Null without a template, that is before start-up and after exit. The explorer's openDocument
// service calls the template directly and so skips the registration done here.
CDocument* CEditorApp::OpenDocumentFile(const QString& path)
{
    if (!m_template)
        return nullptr;
    CDocument* document = m_template->OpenDocumentFile(path);
    // New documents register themselves.
    if (document && !path.isEmpty() && TheDocumentServices().addOpenDocument)
        TheDocumentServices().addOpenDocument(document);
    return document;
}

// Works in two stages. A cancel while saving documents leaves them all open; a refusal from the
// projects comes when the documents are closed already. Without a template or a workspace there is
// nothing to ask, and the answer is true.
bool CEditorApp::SaveAllModified()
{
    if (!m_template)
        return true;
    if (!m_template->SaveAllModified())
        return false;
    m_template->CloseAllDocuments();
    // Close All Windows leaves the projects open.
    if (!checkProjectsOnSaveAll)
        return true;
    Workspace* workspace = ProjectWorkspace();
    return !workspace || workspace->CloseAllProjects();
}

void CEditorApp::OnFileOpen()
{
    QStringList names;
    bool readOnly = false;
    if (!AskOpenFileNames(m_mainFrame.get(), names, true, QString(), QString(), IDS_FILTER_FILES,
                          6, QString::fromUtf8(Resources::LoadString(IDS_DEFAULT_EXT_FILES)),
                          &readOnly, m_mainFrame->StartFolder())
        || names.isEmpty())
        return;
    QStringList paths;
    // One name is a full path. Otherwise the first entry is the folder: "/d", "a.xml", "b.xml"
    // stand for two files in /d, which is why the loop starts at 1.
    if (names.size() == 1) {
        paths.append(names.front());
    } else {
        for (qsizetype i = 1; i < names.size(); ++i)
            paths.append(AddBackslash(names.front()) + names[i]);
    }
    WaitCursor wait;
    for (const QString& path : paths) {
        COrvaneDoc* document = COrvaneDoc::Of(OpenDocumentFile(path));
        // The single read-only answer applies to each chosen file, even one that was open before.
        if (document && readOnly)
            document->TextBuffer().SetReadOnly(true);
    }
}

void CEditorApp::SeekToRow(const OutputRow& row)
{
    if (row.tab == TabXmlOutput) {
        SeekToXmlError(row);
        return;
    }
    if (row.tab != TabFindInFiles || row.image == ImageNone)
        return;
    COrvaneDoc* document = COrvaneDoc::Of(OpenDocumentFile(row.text));
    if (!document || row.line < 0)
        return;
    // The file changed since the search: say so rather than select
    // something else.
    if (!document->SelectInSource({row.column - 1, row.line - 1}, row.length))
        ReportSeekFailed();
}

void CEditorApp::ReportSeekFailed()
{
    auto error = std::make_unique<OutputRow>();
    error->tab = TabApplication;
    error->image = ImageError;
    error->text =
        QCoreApplication::translate("CEditorApp", "Error occurred while trying to seek to line.");
    m_mainFrame->OutputWindow()->AddRow(std::move(error));
}

void CEditorApp::SeekToXmlError(const OutputRow& row)
{
    if (row.image != ImageError || row.line <= 0 || !m_template)
        return;
    // A document number takes precedence over the path: it is looked up among the open documents
    // and never opens a file. A row without a number opens its path, provided that is still a
    // file.
    COrvaneDoc* document = nullptr;
    if (row.document != 0) {
        // Only the document that was validated: once closed, its rows lead nowhere.
        document = COrvaneDoc::OpenDocument(row.document);
    } else if (!row.path.isEmpty() && QFileInfo(row.path).isFile()) {
        document = COrvaneDoc::Of(OpenDocumentFile(row.path));
    }
    // No document ends the seek quietly; the failure row is for a document that is there but no
    // longer has the place.
    if (document && !document->ShowPlace(row.line, row.column))
        ReportSeekFailed();
}

void CEditorApp::OnAppAbout()
{
    CAboutDialog dialog(m_mainFrame.get());
    ThePrompter().RunDialog(dialog);
}

void CEditorApp::OnAppExit()
{
    // Closing sends the window a close event, which it can refuse, so leaving the program can
    // still be cancelled.
    if (m_mainFrame)
        m_mainFrame->close();
}
