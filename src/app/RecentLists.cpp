// The recent files and recent projects of the File menu: kept in the
// settings between runs, filled as documents get paths and projects names,
// and opened again from the menu.

#include "app/EditorApp.h"

#include "framework/CmdUI.h"
#include "framework/RecentFileList.h"
#include "framework/SettingsStore.h"
#include "resources/commands.h"

namespace {
// Both lists are built with this same value.
constexpr int kDisplayLength = 30;
const char kSettings[] = "Settings";
const char kPreviewPages[] = "PreviewPages";
} // namespace

// Ties the two id ranges to their handlers. The lambdas capture this and look at the list pointers
// on each call, so it makes no difference whether the lists have been created yet; while a list is
// null, its menu entries are greyed.
void CEditorApp::RegisterRecentCommands()
{
    OnCommandRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [this](int id) { OnOpenRecentFile(id); });
    OnUpdateRange(ID_FILE_MRU_FIRST, ID_FILE_MRU_LAST, [this](CCmdUI& ui) {
        if (m_recentFiles)
            m_recentFiles->UpdateMenu(ui);
        else
            ui.Enable(false);
    });
    OnCommandRange(ID_PROJECT_MRU_FIRST, ID_PROJECT_MRU_LAST,
                   [this](int id) { OnOpenRecentProject(id); });
    OnUpdateRange(ID_PROJECT_MRU_FIRST, ID_PROJECT_MRU_LAST, [this](CCmdUI& ui) {
        if (m_recentProjects)
            m_recentProjects->UpdateMenu(ui);
        else
            ui.Enable(false);
    });
}

// With size 0 no list is created, so the null checks in the other methods turn adding, opening and
// saving into no-ops. The preview page count is read either way, and is 0 if nothing is stored.
void CEditorApp::LoadRecentLists(int size)
{
    if (size != 0) {
        m_recentFiles = std::make_unique<CRecentFileList>(
            ID_FILE_MRU_FIRST, QStringLiteral("Recent File List"), QStringLiteral("File%d"), size,
            kDisplayLength);
        m_recentFiles->ReadList(Store());
        m_recentProjects = std::make_unique<CRecentFileList>(
            ID_PROJECT_MRU_FIRST, QStringLiteral("Recent Project List"),
            QStringLiteral("Project%d"), size, kDisplayLength);
        m_recentProjects->ReadList(Store());
    }
    previewPages = Store().GetProfileInt(QString::fromLatin1(kSettings),
                                         QString::fromLatin1(kPreviewPages), 0);
}

void CEditorApp::SaveRecentLists()
{
    // Lives until the end of the function, so it spans all the writes below.
    SettingsStore::Batch batch(Store());
    if (m_recentFiles)
        m_recentFiles->WriteList(Store());
    if (m_recentProjects)
        m_recentProjects->WriteList(Store());
    if (previewPages != 0)
        Store().WriteProfileInt(QString::fromLatin1(kSettings), QString::fromLatin1(kPreviewPages),
                                previewPages);
}

void CEditorApp::AddToRecentFileList(const QString& path)
{
    if (m_recentFiles)
        m_recentFiles->Add(path);
}

void CEditorApp::AddRecentProject(const QString& path)
{
    if (m_recentProjects)
        m_recentProjects->Add(path);
}

// The id's distance from the start of its range is the index in the list: ID_FILE_MRU_FIRST + 2
// opens entry 2.
void CEditorApp::OnOpenRecentFile(int id)
{
    if (!m_recentFiles)
        return;
    // Copied: the list may change while the file opens.
    const QString path = (*m_recentFiles)[id - ID_FILE_MRU_FIRST];
    // A file that fails to open is dropped from the list. It is looked up again by path because
    // its index may have shifted during the attempt.
    if (!OpenDocumentFile(path))
        m_recentFiles->Remove(m_recentFiles->IndexOf(path));
}

void CEditorApp::OnOpenRecentProject(int id)
{
    // Without a project loader the entry stays in the list, since nothing was tried.
    if (!m_recentProjects || !m_loadProject)
        return;
    // Copied for the same reason as in OnOpenRecentFile: loading may reorder the list, and the
    // path is needed afterwards to find the entry.
    const QString path = (*m_recentProjects)[id - ID_PROJECT_MRU_FIRST];
    if (!m_loadProject(path))
        m_recentProjects->Remove(m_recentProjects->IndexOf(path));
}
