// Creating, saving, closing and refreshing projects, and when the commands
// that do so are enabled.
#include "project/Workspace.h"

#include "framework/PathHelpers.h"
#include "framework/Prompter.h"
#include "project/ProjectOperation.h"
#include "project/WorkspaceView.h"

#include <new>

namespace {

// A file listed twice in one folder is one file on disk: the later entries
// go, after handing their document to the first so no window closes.
void RemoveDuplicateFiles(Workspace& workspace, CProjectFolder& folder)
{
    // Paths are compared within one folder's list only, so the same file listed in two different
    // folders stays in both.
    for (const auto& sub : folder.folders)
        RemoveDuplicateFiles(workspace, *sub);
    for (size_t i = 0; i < folder.files.size(); ++i) {
        CProjectFile* kept = folder.files[i].get();
        const QString fullPath = kept->FullPath();
        // The size is read afresh each pass and j stands still after a removal, because the next
        // entry slides into its slot. With files a, b, a, a and i at 0, j steps past b to 2,
        // removes there twice, and the list ends as a, b.
        for (size_t j = i + 1; j < folder.files.size();) {
            CProjectFile* twin = folder.files[j].get();
            if (twin->FullPath() != fullPath) {
                ++j;
                continue;
            }
            if (twin->document && !kept->document)
                Workspace::LinkDocument(kept, twin->document);
            // A refused removal leaves the twin in the list; without this step the loop would meet
            // it forever.
            if (!workspace.RemoveItem(twin, false))
                ++j;
        }
    }
}

// A document with a project node is judged by the node's flags, so a new file counts even while
// clean. One without a node counts when it is modified or has no path yet.
bool NeedsSaving(ProjectDocument& document)
{
    if (auto* node = dynamic_cast<CProjectFile*>(document.LinkedFile()))
        return !node->isClean || node->isNew;
    return document.LinkIsModified() || document.LinkPathName().isEmpty();
}

}  // namespace

bool Workspace::NewProject()
{
    const Prompter::FileRequest request =
        ProjectFileRequest(QStringLiteral("New Project (Set Location)"));
    const Prompter::FileAnswer answer = ThePrompter().AskSaveFileName(request);
    if (!answer.accepted || answer.paths.isEmpty())
        return false;
    const QString filePath = WithProjectExtension(answer.paths.front(), request);
    // The row is made outside the try block so the handler can still finish it, and after the
    // question so a cancelled dialog posts nothing.
    OperationRow row(m_services.output, QStringLiteral("Creating new project ") + filePath);
    try {
        auto made = std::make_unique<CProject>();
        made->needsSaveAs = false;
        made->isSaved = true;
        made->isMiscellaneous = false;
        made->path = DirectoryPart(filePath);
        made->name = FileNamePart(filePath);
        // The project joins the workspace before its file is written. From here made is empty, and
        // a failed write has to take the project out again through RemoveItem.
        CProject* project = AdoptProject(std::move(made));
        if (m_view)
            m_view->ShowSubtree(*project);
        if (!project->WriteProjectFile(filePath)) {
            // A project without its file could never be opened again.
            RemoveItem(project, false);
            row.Finish(ImageError, QStringLiteral("Error. Project was not created."));
            return false;
        }
        SetActiveProject(project);
        SelectItem(project);
        if (m_services.addRecentProject)
            m_services.addRecentProject(filePath);
        row.Finish(ImageSuccess, QStringLiteral("Success"));
        return true;
    } catch (const std::bad_alloc&) {
        row.Finish(ImageError, QStringLiteral("Error (Exception)"));
        return false;
    }
}

bool Workspace::SaveActiveProjectAs()
{
    CProject* project = activeProject;
    if (!project)
        return false;
    bool saved = false;
    // SaveProjectAs clears isMiscellaneous on success, so MiscFiles would point at an ordinary
    // project if it were left alone. A cancelled or failed save returns first and keeps the
    // pointer.
    if (project == MiscFiles) {
        if (!project->SaveProjectAs())
            return false;
        // The saved files became a project of their own; loose documents
        // need a new home.
        saved = true;
        MiscFiles = nullptr;
        EnsureMiscFiles();
        SelectItem(project);
    } else {
        saved = project->SaveProjectAs();
    }
    if (m_services.addRecentProject)
        m_services.addRecentProject(project->FullPath());
    return saved;
}

bool Workspace::SaveAll()
{
    // A document that fails to save turns the result false but does not stop the others.
    bool all = true;
    if (m_services.openDocuments) {
        for (ProjectDocument* document : m_services.openDocuments()) {
            if (NeedsSaving(*document) && !document->LinkSave())
                all = false;
        }
    }
    for (size_t i = 0; i < projects.size(); ++i) {
        CProject* project = projects[i].get();
        // Unlike with documents, the first failure ends the run and later projects are not tried.
        // SaveProject returns true at once for a project without changes.
        if (!project->isMiscellaneous && !project->SaveProject())
            return false;
    }
    return all;
}

bool Workspace::CloseProject(CProject* project)
{
    if (!project)
        return false;
    try {
        // Cancel, or Yes followed by a failed save, keeps the project open and returns false. No
        // goes on to close and drops the changes. Miscellaneous Files closes unasked.
        if (!project->isMiscellaneous && !project->isSaved) {
            const int answer = ThePrompter().MessageBox(
                QStringLiteral("Do you want to save the project ") + project->FullPath() + u'?',
                Prompter::YesNoCancel, Prompter::IconQuestion);
            if (answer == Prompter::IdCancel)
                return false;
            if (answer == Prompter::IdYes && !project->SaveProject())
                return false;
        }
        {
            RedrawOff redraw(m_view);
            // Also takes the project out of the list once it is empty.
            if (!RemoveItem(project, false))
                return false;
        }
        if (!projects.empty())
            SetActiveProject(projects.front().get());
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool Workspace::CloseAllProjects()
{
    // Each close shortens the list, so walk a copy.
    std::vector<CProject*> others;
    // Miscellaneous Files is held back for last, so a refusal by another project leaves the loose
    // documents' home in place.
    for (const auto& project : projects) {
        if (project.get() != MiscFiles)
            others.push_back(project.get());
    }
    bool closed = true;
    // With A, B and C open and Cancel given for B, A is already closed, B and C stay, and the
    // result is false.
    for (CProject* project : others) {
        if (!CloseProject(project)) {
            closed = false;
            break;
        }
    }
    if (closed && MiscFiles)
        closed = CloseProject(MiscFiles);
    // The program exits after a full close and keeps running otherwise;
    // running, loose documents need their Miscellaneous Files.
    if (!closed && !MiscFiles)
        EnsureMiscFiles();
    return closed;
}

void Workspace::RefreshProject()
{
    CProject* project = activeProject;
    if (!project)
        return;
    BusyScope busy(this);
    RedrawOff redraw(m_view);
    RemoveDuplicateFiles(*this, *project);
    if (m_view && project->treeNode)
        m_view->RefreshNode(*project, true);
}

bool Workspace::CanSaveProject() const
{
    return activeProject && !activeProject->isMiscellaneous && !activeProject->isSaved;
}

bool Workspace::CanSaveProjectAs() const
{
    return activeProject != nullptr;
}

bool Workspace::CanSaveAll() const
{
    // One open document is enough, changed or not; SaveAll itself picks those that need saving.
    if (m_services.openDocuments && !m_services.openDocuments().empty())
        return true;
    for (const auto& project : projects) {
        if (!project->isSaved)
            return true;
    }
    return false;
}

bool Workspace::CanCloseProject() const
{
    return activeProject && !activeProject->isMiscellaneous;
}

bool Workspace::CanNewFolder() const
{
    return currentItem && activeProject && !activeProject->isMiscellaneous;
}

bool Workspace::CanAddFiles() const
{
    // A file cannot hold other files. Miscellaneous Files accepts them, though CanNewFolder bars
    // new folders there.
    return currentItem && currentItem->kind != KindFile && activeProject;
}

bool Workspace::CanRemoveCurrent() const
{
    // Projects are excluded: they leave through CloseProject, which asks about unsaved changes.
    return currentItem && (currentItem->kind == KindFile || currentItem->kind == KindFolder);
}

bool Workspace::CanRefreshProject() const
{
    return activeProject != nullptr;
}

bool Workspace::CanOpenCurrent() const
{
    return currentItem && currentItem->kind == KindFile;
}

bool Workspace::CanRenameCurrent() const
{
    return MayRename(currentItem);
}

bool Workspace::CanOpenInDefaultViewer() const
{
    return currentItem && currentItem->kind != KindProject;
}

bool Workspace::CanLocateCurrent() const
{
    return currentItem != nullptr;
}

bool Workspace::MayRename(const CProjectItem* node)
{
    if (!node)
        return false;
    switch (node->kind) {
    case KindFile:
        // A new file has no saved name on disk yet; Rename makes the same test and refuses it with
        // a message.
        return !static_cast<const CProjectFile*>(node)->isNew;
    case KindProject:
        return !static_cast<const CProject*>(node)->isMiscellaneous;
    default:
        return true;
    }
}
