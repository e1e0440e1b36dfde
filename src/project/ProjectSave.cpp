// Loading and saving projects, each with its row on the Application Output
// tab.
#include "project/ProjectItem.h"
#include "project/Workspace.h"

#include "framework/PathHelpers.h"
#include "project/ProjectOperation.h"
#include "project/WorkspaceView.h"

#include <new>

namespace {

// Makes everything below a folder belong to the given project and works out again which subfolders
// are external. SaveProjectAs needs this because a new project directory changes that comparison.
void RehomeFolder(CProjectFolder& folder, CProject& project, WorkspaceView* view)
{
    for (const auto& file : folder.files)
        file->project = &project;
    for (const auto& sub : folder.folders) {
        sub->project = &project;
        // A folder's children are expected under its FullPath, a project's beside its file, under
        // path. A subfolder with path /w/ is internal while the project lies in /w/, and external
        // once the project is saved to /x/.
        const QString parentDir = folder.kind == KindFolder ? folder.FullPath() : folder.path;
        sub->isExternal = sub->path != parentDir;
        if (view && sub->treeNode)
            view->RefreshNode(*sub, false);
        RehomeFolder(*sub, project, view);
    }
}

}  // namespace

bool Workspace::LoadProject(const QString& named)
{
    // A relative name would leave the project's folder empty, and its next
    // save would go to the root folder.
    const QString path = AbsolutePath(named);
    OperationRow row(m_services.output,
                     QStringLiteral("Loading project: \"%1\" (%2)").arg(FileNamePart(path), path));
    BusyScope busy(this);
    try {
        // Until AdoptProject takes it, the project belongs to this function alone, so a failed
        // read discards it and the workspace does not gain it.
        auto loading = std::make_unique<CProject>();
        loading->isSaved = true;
        loading->needsSaveAs = true;
        loading->workspace = this;
        int skipped = 0;
        // The read is handed the row itself, so on failure whatever it wrote there is shown by
        // Redraw, and no Finish replaces it.
        if (!loading->ReadProjectFile(path, row.Row(), &skipped)) {
            row.Redraw();
            return false;
        }
        CProject* project = AdoptProject(std::move(loading));
        if (m_view) {
            m_view->SetRedrawNested(false);
            m_view->ShowSubtree(*project);
            m_view->SetRedrawNested(true);
        }
        SetActiveProject(project);
        // needsSaveAs stays true until the project is in place. It is cleared here so the next
        // save writes to the file it came from instead of asking.
        project->needsSaveAs = false;
        project->MarkModified(false);
        if (m_services.addRecentProject)
            m_services.addRecentProject(project->FullPath());
        SelectItem(project);
        row.Finish(ImageSuccess, QStringLiteral("Success"));
        // Only now: a new row may clear the tab, and the load's row with it.
        if (skipped > 0)
            ReportError(QStringLiteral("The project file %1 holds %2 part(s) that are not files "
                                       "or folders (comments, other elements or text). They were "
                                       "skipped, and are saved back as they were.")
                                .arg(path)
                                .arg(skipped));
        return true;
    } catch (const std::bad_alloc&) {
        row.Finish(ImageError, QStringLiteral("Error (Exception)"));
        return false;
    }
}

bool CProject::SaveProject()
{
    if (isSaved)
        return true;
    BusyScope busy(workspace);
    // SaveProjectAs posts its own row, so this branch comes before the row below is made.
    if (needsSaveAs)
        return SaveProjectAs();
    OperationRow row(workspace ? workspace->Services().output : nullptr,
                     QStringLiteral("Saving project: \"%1\" (%2)").arg(name, FullPath()));
    const bool written = WriteProjectFile(FullPath());
    // After a failed write isSaved stays false, so CloseProject still asks and the next save tries
    // again.
    if (written) {
        MarkModified(false);
        row.Finish(ImageSuccess, QStringLiteral("Success"));
    } else {
        row.Finish(ImageError, QStringLiteral("Error. Project was not saved."));
    }
    return written;
}

bool CProject::SaveProjectAs()
{
    try {
        const Prompter::FileRequest request =
            ProjectFileRequest(QStringLiteral("Save Project ") + name + QStringLiteral(" As"));
        const Prompter::FileAnswer answer = ThePrompter().AskSaveFileName(request);
        // A cancel posts no row and leaves name, path and the save flags as they were.
        if (!answer.accepted || answer.paths.isEmpty()) {
            RehomeNodes();
            return false;
        }
        const QString newPath = WithProjectExtension(answer.paths.front(), request);

        WorkspaceView* view = workspace ? workspace->View() : nullptr;
        OperationRow row(workspace ? workspace->Services().output : nullptr,
                         QStringLiteral("Saving project: \"%1\" as \"%2\" (%3)")
                             .arg(name, FileNamePart(newPath), newPath));
        // The file is written before path and name change, so a failed write leaves the project
        // tied to its former file.
        const bool written = WriteProjectFile(newPath);
        if (written) {
            path = DirectoryPart(newPath);
            name = FileNamePart(newPath);
            needsSaveAs = false;
            isMiscellaneous = false;
            if (view && treeNode)
                view->RefreshNode(*this, true);
            MarkModified(false);
            if (workspace && workspace->Services().addRecentProject)
                workspace->Services().addRecentProject(newPath);
            row.Finish(ImageSuccess, QStringLiteral("Success"));
        } else {
            row.Finish(ImageError, QStringLiteral("Failed. Project was not saved."));
        }
        // Has to follow the change of path, since the isExternal of a subfolder is measured
        // against it.
        RehomeNodes();
        return written;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void CProject::RehomeNodes()
{
    RehomeFolder(*this, *this, workspace ? workspace->View() : nullptr);
}
