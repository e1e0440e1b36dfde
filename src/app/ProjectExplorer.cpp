// The application's side of projects: the explorer made with what its
// workspace needs, documents taken into it as they open, the window that
// comes forward selecting its file, and the application's project commands.

#include "app/EditorApp.h"

#include "app/AddFoldersRunner.h"
#include "output/OutputBar.h"

#include "app/DesktopCalls.h"
#include "app/FileDialogs.h"
#include "dialogs/AddFolderDialog.h"
#include "framework/Prompter.h"
#include "project/ProjectTreeCtrl.h"
#include "document/DocumentServices.h"
#include "document/OrvaneDoc.h"
#include "framework/DocTemplate.h"
#include "framework/View.h"
#include "mainframe/MainFrame.h"
#include "output/OutputBar.h"
#include "project/ProjectBar.h"
#include "resources/StringTable.h"
#include "resources/commands.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Looked up anew at each call, for callbacks that keep no pointer to the explorer; null once the
// main frame has gone.
CProjectBar* Explorer()
{
    CMainFrame* frame = TheMainFrame();
    return frame ? frame->ProjectBar() : nullptr;
}

} // namespace

// The workspace is reached through the project bar, so it is null until CreateProjectExplorer has
// made the bar. The project commands and the closing of projects both depend on this test.
Workspace* CEditorApp::ProjectWorkspace() const
{
    CProjectBar* bar = m_mainFrame ? m_mainFrame->ProjectBar() : nullptr;
    return bar ? &bar->GetWorkspace() : nullptr;
}

// False without an explorer as well as when the workspace could not load the project.
bool CEditorApp::LoadProject(const QString& path)
{
    Workspace* workspace = ProjectWorkspace();
    return workspace && workspace->LoadProject(path);
}

// Links both sides: the services let the workspace call the application, while addOpenDocument and
// the window signal let documents reach the workspace. The main frame and its output window must
// exist by now, as they are used unchecked.
void CEditorApp::CreateProjectExplorer()
{
    WorkspaceServices services;
    // The explorer links the node to the document itself, so the document
    // is opened without being taken into Miscellaneous Files first.
    services.openDocument = [this](const QString& path) -> ProjectDocument* {
        return m_template ? COrvaneDoc::Of(m_template->OpenDocumentFile(path)) : nullptr;
    };
    services.addRecentProject = [this](const QString& path) { AddRecentProject(path); };
    // Qt stacks override cursors, so every call with true needs exactly one with false, or the
    // wait cursor stays.
    services.setBusy = [](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    };
    services.output = m_mainFrame->OutputWindow();
    services.openWithDesktop = OpenWithDesktop;
    services.showInFileManager = ShowInFileManager;
    // Collected afresh at each call. The template keeps ownership, so the pointers are good only
    // while those documents stay open.
    services.openDocuments = [this] {
        std::vector<ProjectDocument*> documents;
        if (m_template) {
            for (const auto& document : m_template->Documents()) {
                if (COrvaneDoc* orvaneDoc = COrvaneDoc::Of(document.get()))
                    documents.push_back(orvaneDoc);
            }
        }
        return documents;
    };
    CProjectBar* bar = m_mainFrame->CreateProjectBar(std::move(services));
    bar->SetSettings(this);
    bar->RefreshAll();
    // With bar as its context, the connection ends when the bar is destroyed. The window is looked
    // up when the signal arrives, so the focus goes to whichever document is active then.
    QObject::connect(bar, &CProjectBar::FileOpened, bar, [] {
        if (CMainFrame* frame = TheMainFrame()) {
            if (QMdiSubWindow* window = frame->MdiArea()->activeSubWindow())
                window->setFocus(Qt::OtherFocusReason);
        }
    });

    // Reached from CEditorApp::OpenDocumentFile for documents opened by path. It captures nothing
    // and finds the explorer at each call; ExitInstance clears it with the other services.
    TheDocumentServices().addOpenDocument = [](CDocument* document) {
        CProjectBar* explorer = Explorer();
        COrvaneDoc* orvaneDoc = COrvaneDoc::Of(document);
        if (explorer && orvaneDoc)
            explorer->GetWorkspace().AddOpenDocument(orvaneDoc);
    };
    SetLoadProjectHook([this](const QString& path) { return LoadProject(path); });
    // The document window that comes forward selects its file in the tree.
    QObject::connect(m_mainFrame->MdiArea(), &QMdiArea::subWindowActivated, bar,
                     [](QMdiSubWindow* window) {
                         // The area also signals a null window when none is active any more. The
                         // cast then gives null, so does the document, and the selection in the
                         // tree stays as it was.
                         auto* frame = dynamic_cast<CMDIChildFrame*>(window);
                         COrvaneDoc* document =
                             frame ? COrvaneDoc::Of(frame->GetActiveDocument()) : nullptr;
                         CProjectBar* explorer = Explorer();
                         if (!document || !explorer)
                             return;
                         // A document linked to no file node leaves the selection alone.
                         if (auto* file = dynamic_cast<CProjectFile*>(document->LinkedFile()))
                             explorer->GetWorkspace().SelectItem(file);
                     });
    RegisterProjectCommands();
}

void CEditorApp::RegisterProjectCommands()
{
    OnCommand(ID_PROJECT_OPEN, [this] { OnOpenProject(); });
    // Each project command runs on the workspace when its rule allows it.
    auto command = [this](int id, std::function<void(Workspace&)> run,
                          std::function<bool(const Workspace&)> enabled) {
        // The handlers keep their own copies of run and enabled, as the arguments are gone by the
        // time a command arrives. The rule is consulted only in the update handler, so functions
        // like Save, which uses activeProject unchecked, rely on it holding when they run.
        OnCommand(id, [this, run] {
            if (Workspace* workspace = ProjectWorkspace())
                run(*workspace);
        });
        OnUpdate(id, [this, enabled](CCmdUI& ui) {
            const Workspace* workspace = ProjectWorkspace();
            // A null rule, as for New Project, leaves the command enabled whenever there is a
            // workspace.
            ui.Enable(workspace && (!enabled || enabled(*workspace)));
        });
    };
    command(ID_PROJECT_NEW, [](Workspace& w) { w.NewProject(); }, nullptr);
    command(ID_PROJECT_SAVE, [](Workspace& w) { w.activeProject->SaveProject(); },
            [](const Workspace& w) { return w.CanSaveProject(); });
    command(ID_PROJECT_SAVE_AS, [](Workspace& w) { w.SaveActiveProjectAs(); },
            [](const Workspace& w) { return w.CanSaveProjectAs(); });
    command(ID_FILE_SAVE_ALL, [](Workspace& w) { w.SaveAll(); },
            [](const Workspace& w) { return w.CanSaveAll(); });
    command(ID_PROJECT_CLOSE, [](Workspace& w) { w.CloseProject(w.activeProject); },
            [](const Workspace& w) { return w.CanCloseProject(); });
    command(ID_PROJECT_REFRESH, [](Workspace& w) { w.RefreshProject(); },
            [](const Workspace& w) { return w.CanRefreshProject(); });
    // The cast is unchecked: CanOpenCurrent must hold only when the current item really is a
    // CProjectFile.
    command(
        ID_EXPLORER_OPEN,
        [](Workspace& w) { w.OpenItem(static_cast<CProjectFile*>(w.currentItem)); },
        [](const Workspace& w) { return w.CanOpenCurrent(); });

    // The commands on the current node.
    command(ID_PROJECT_NEW_FOLDER,
            [](Workspace& w) {
                // The user names the new folder at once.
                if (CProjectFolder* folder = w.NewFolder()) {
                    if (CProjectBar* explorer = Explorer())
                        explorer->Tree()->EditLabel(*folder);
                }
            },
            [](const Workspace& w) { return w.CanNewFolder(); });
    command(ID_PROJECT_ADD_FILES, [](Workspace& w) { w.AddFiles(); },
            [](const Workspace& w) { return w.CanAddFiles(); });
    command(ID_PROJECT_ADD_FOLDERS, [this](Workspace& w) { OnAddFolders(w); },
            [](const Workspace& w) { return w.CanAddFiles(); });
    command(ID_PROJECT_REMOVE, [](Workspace& w) { w.RemoveCurrent(); },
            [](const Workspace& w) { return w.CanRemoveCurrent(); });
    // Three commands share one action, which edits the label of whatever node is current.
    for (int id : {ID_EXPLORER_RENAME_FILE, ID_EXPLORER_RENAME_FOLDER, ID_EXPLORER_RENAME_PROJECT}) {
        command(id,
                [](Workspace& w) {
                    if (CProjectBar* explorer = Explorer(); explorer && w.currentItem)
                        explorer->Tree()->EditLabel(*w.currentItem);
                },
                [](const Workspace& w) { return w.CanRenameCurrent(); });
    }
    // The command's distance from the first id is the project's index: first + 2 moves to project
    // 2. The ids must therefore stay consecutive. Each lambda captures i by value, as the loop is
    // long over when the command runs.
    for (int i = 0; i < kMoveToProjectCommands; ++i) {
        command(ID_EXPLORER_MOVE_TO_PROJECT_FIRST + i, [i](Workspace& w) { w.MoveToProject(i); },
                [i](const Workspace& w) { return w.CanMoveToProject(i); });
    }
    command(ID_TOOLS_OPEN_IN_DEFAULT_VIEWER, [](Workspace& w) { w.OpenInDefaultViewer(); },
            [](const Workspace& w) { return w.CanOpenInDefaultViewer(); });
    command(ID_TOOLS_LOCATE_IN_EXPLORER, [](Workspace& w) { w.LocateInExplorer(); },
            [](const Workspace& w) { return w.CanLocateCurrent(); });
    // The workspace supplies the text and icon, and this shows them; with shown false no box
    // appears. The icon is cast, so its values must match those of Prompter::Icon.
    auto showProperties = [](const ItemProperties& properties) {
        if (properties.shown)
            ThePrompter().MessageBox(properties.text, Prompter::OK,
                                     Prompter::Icon(properties.icon));
    };
    command(ID_FILE_PROPERTIES,
            [showProperties](Workspace& w) { showProperties(w.ShowProperties(w.currentItem)); },
            [](const Workspace& w) { return w.CanShowProperties(); });
    // Differs from the command above only in its item: the current node's project, or null when
    // there is no current node.
    command(ID_PROJECT_PROPERTIES,
            [showProperties](Workspace& w) {
                showProperties(
                    w.ShowProperties(w.currentItem ? w.currentItem->project : nullptr));
            },
            [](const Workspace& w) { return w.CanShowProperties(); });
}

void CEditorApp::OnAddFolders(Workspace& workspace)
{
    if (!workspace.currentItem)
        return;
    CAddFolderDialog dialog(m_mainFrame.get());
    // An empty path counts as a cancel.
    if (ThePrompter().RunDialog(dialog) != QDialog::Accepted || dialog.RootPath().isEmpty())
        return;
    // One runner serves every later use. The main frame is its parent, so the QPointer turns null
    // when the frame deletes it.
    if (!m_addFolders) {
        COutputBar* output = m_mainFrame->OutputWindow();
        // The placer is called once, inside the runner's constructor, and is not kept.
        m_addFolders = new AddFoldersRunner(
                *output, [output](QToolButton* stop) { output->AddStripWidget(stop); },
                m_mainFrame.get());
    }
    // Returns while the walk goes on in the worker; if an earlier walk is still going, Start stops
    // it, and nothing from that one is added.
    m_addFolders->Start(workspace, dialog.RootPath(), dialog.Patterns(), dialog.AddSubfolders());
}

void CEditorApp::OnOpenProject()
{
    QStringList names;
    // Single choice, so names receives one full path and no folder entry; the null pointer keeps
    // the read-only box off the dialog.
    if (!AskOpenFileNames(m_mainFrame.get(), names, false, QString(), QCoreApplication::translate("CEditorApp", "Open Project"),
                          IDS_FILTER_PROJECTS, 1,
                          QString::fromUtf8(Resources::LoadString(IDS_DEFAULT_EXT_PROJECTS)),
                          nullptr)
        || names.isEmpty())
        return;
    LoadProject(names.front());
}
