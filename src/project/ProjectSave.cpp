// Loading and saving projects, each with its row on the Application Output
// tab.
#include "project/ProjectItem.h"
#include "project/Workspace.h"

#include "framework/FileFilter.h"
#include "framework/OutputSink.h"
#include "framework/PathHelpers.h"
#include "framework/Prompter.h"
#include "project/WorkspaceView.h"
#include "resources/StringTable.h"

namespace {

// The row of a long operation: busy until its result is set. Without an
// output window the row is kept here and shown nowhere.
class OperationRow
{
public:
    OperationRow(OutputSink* output, const QString& text) : m_output(output)
    {
        auto row = std::make_unique<OutputRow>();
        row->tab = TabApplication;
        row->image = ImageBusy;
        row->text = text;
        if (m_output) {
            m_row = m_output->AddRow(std::move(row));
        } else {
            m_own = std::move(row);
            m_row = m_own.get();
        }
    }
    OutputRow& Row() { return *m_row; }
    void Finish(int image, const QString& result)
    {
        m_row->image = image;
        m_row->result = result;
        Redraw();
    }
    void Redraw()
    {
        if (m_output)
            m_output->UpdateRow();
    }

private:
    OutputSink* m_output;
    std::unique_ptr<OutputRow> m_own;
    OutputRow* m_row = nullptr;
};

// The wait cursor for the length of a scope.
class BusyScope
{
public:
    explicit BusyScope(Workspace* workspace)
        : m_set(workspace ? workspace->Services().setBusy : nullptr)
    {
        if (m_set)
            m_set(true);
    }
    ~BusyScope()
    {
        if (m_set)
            m_set(false);
    }

private:
    std::function<void(bool)> m_set;
};

void RehomeFolder(CProjectFolder& folder, CProject& project, WorkspaceView* view)
{
    for (const auto& file : folder.files)
        file->project = &project;
    for (const auto& sub : folder.folders) {
        sub->project = &project;
        const QString parentDir = folder.kind == KindFolder ? folder.FullPath() : folder.path;
        sub->isExternal = sub->path != parentDir;
        if (view && sub->treeNode)
            view->RefreshNode(*sub, false);
        RehomeFolder(*sub, project, view);
    }
}

}  // namespace

bool Workspace::LoadProject(const QString& path)
{
    OperationRow row(m_services.output,
                     QStringLiteral("Loading project: \"%1\" (%2)").arg(FileNamePart(path), path));
    BusyScope busy(this);
    try {
        auto loading = std::make_unique<CProject>();
        loading->isSaved = true;
        loading->needsSaveAs = true;
        loading->workspace = this;
        if (!loading->ReadProjectFile(path, row.Row())) {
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
        project->needsSaveAs = false;
        project->MarkModified(false);
        if (m_services.addRecentProject)
            m_services.addRecentProject(project->FullPath());
        SelectItem(project);
        row.Finish(ImageSuccess, QStringLiteral("Success"));
        return true;
    } catch (...) {
        row.Finish(ImageError, QStringLiteral("Error (Exception)"));
        return false;
    }
}

bool CProject::SaveProject()
{
    if (isSaved)
        return true;
    BusyScope busy(workspace);
    if (needsSaveAs)
        return SaveProjectAs();
    OperationRow row(workspace ? workspace->Services().output : nullptr,
                     QStringLiteral("Saving project: \"%1\" (%2)").arg(name, FullPath()));
    const bool written = WriteProjectFile(FullPath());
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
        Prompter::FileRequest request;
        request.title = QStringLiteral("Save Project ") + name + QStringLiteral(" As");
        request.filter = DialogFilterFromTable(Resources::LoadString(IDS_FILTER_PROJECTS));
        request.filterIndex = 1;
        request.defaultExtension = QString::fromUtf8(
            Resources::LoadString(IDS_DEFAULT_EXT_PROJECTS));
        const Prompter::FileAnswer answer = ThePrompter().AskSaveFileName(request);
        if (!answer.accepted || answer.paths.isEmpty()) {
            RehomeNodes();
            return false;
        }
        QString newPath = answer.paths.front();
        if (ExtensionPart(FileNamePart(newPath)).isEmpty() && !newPath.endsWith(u'.'))
            newPath += u'.' + request.defaultExtension;

        WorkspaceView* view = workspace ? workspace->View() : nullptr;
        OperationRow row(workspace ? workspace->Services().output : nullptr,
                         QStringLiteral("Saving project: \"%1\" as \"%2\" (%3)")
                             .arg(name, FileNamePart(newPath), newPath));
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
        RehomeNodes();
        return written;
    } catch (...) {
        return false;
    }
}

void CProject::RehomeNodes()
{
    RehomeFolder(*this, *this, workspace ? workspace->View() : nullptr);
}
