// Renaming a file, folder or project on disk from its label in the explorer.
#include "project/Workspace.h"

#include "framework/PathHelpers.h"
#include "project/FileTransfer.h"
#include "project/ProjectOperation.h"
#include "project/WorkspaceView.h"

#include <cerrno>
#include <cstring>

namespace {

// Gathers files at every depth, so a folder rename can pause and retarget each open document
// beneath it.
void CollectDocuments(CProjectFolder& folder, std::vector<CProjectFile*>& linked)
{
    for (const auto& file : folder.files) {
        if (file->document)
            linked.push_back(file.get());
    }
    for (const auto& sub : folder.folders)
        CollectDocuments(*sub, linked);
}

// Everything below a renamed folder lies under its new directory now.
void RehomePaths(CProjectFolder& folder, const QString& oldDirectory, const QString& newDirectory)
{
    // The old directory ends in a slash, so with /w/old/ renamed to /w/new/ a node at /w/old/sub/
    // moves to /w/new/sub/, while /w/older/ does not match. Nodes kept elsewhere stay as they are.
    const auto rehome = [&](CProjectItem& node) {
        if (node.path.startsWith(oldDirectory))
            node.path = newDirectory + node.path.mid(oldDirectory.size());
    };
    for (const auto& file : folder.files)
        rehome(*file);
    for (const auto& sub : folder.folders) {
        rehome(*sub);
        RehomePaths(*sub, oldDirectory, newDirectory);
    }
}

}  // namespace

bool Workspace::BeginRename(const CProjectItem* node, QString* bareName) const
{
    if (!MayRename(node))
        return false;
    if (bareName)
        *bareName = node->name;
    return true;
}

RenameResult Workspace::Rename(CProjectItem* node, const QString& text)
{
    OperationRow row(m_services.output,
                     QStringLiteral("Renaming %1 to %2").arg(node->name, text));
    auto* file = node->kind == KindFile ? static_cast<CProjectFile*>(node) : nullptr;
    if (file && file->isNew) {
        row.Finish(ImageError, QStringLiteral("Cannot rename a new, unsaved file"));
        return RenameResult::Refused;
    }
    const QString oldPath = node->FullPath();
    QString newPath = AddBackslash(node->path) + text;
    if (node->kind == KindFolder)
        newPath = AddBackslash(newPath);
    // Leaves before any watch is stopped, so there is nothing to resume.
    if (oldPath == newPath) {
        row.Finish(ImageSuccess, QStringLiteral("User cancelled operation"));
        RefreshShown(*node);
        return RenameResult::Unchanged;
    }

    // The watch would take the vanished old name for a deletion.
    std::vector<CProjectFile*> linked;
    if (file && file->document)
        linked.push_back(file);
    else if (node->kind == KindFolder)
        CollectDocuments(static_cast<CProjectFolder&>(*node), linked);
    std::vector<ProjectDocument*> watched;
    for (CProjectFile* each : linked) {
        watched.push_back(each->document);
        each->document->LinkStopWatching();
    }
    // Each way out below has to call this, or the documents stay unwatched.
    const auto resumeWatching = [&watched] {
        for (ProjectDocument* document : watched)
            document->LinkStartWatching();
    };

    // A name, not a path: the node stays in its directory.
    if (text.isEmpty() || text.contains(u'/')) {
        row.Finish(ImageError, QString::fromLocal8Bit(std::strerror(EINVAL)));
        resumeWatching();
        return RenameResult::Failed;
    }
    // A folder's path ends in a slash; the rename gets both names without it, while oldPath and
    // newPath keep it for the matching in RehomePaths.
    const QString from = node->kind == KindFolder ? oldPath.chopped(1) : oldPath;
    const QString to = node->kind == KindFolder ? newPath.chopped(1) : newPath;
    // The disk is renamed first, and nodes and documents change only once that worked, so a
    // failure leaves the tree as it was.
    if (const int error = RenameKeeping(from, to)) {
        row.Finish(ImageError, QString::fromLocal8Bit(std::strerror(error)));
        resumeWatching();
        return RenameResult::Failed;
    }

    // Set before the branches below, because FullPath is read there and must already give the new
    // name.
    node->name = text;
    if (file && file->document) {
        // The document tells the node its new name and directory.
        file->document->LinkSetPathName(newPath);
    } else if (file) {
        file->name = FileNamePart(newPath);
        file->path = DirectoryPart(newPath);
        file->isNew = false;
        RefreshShown(*file);
    } else if (node->kind == KindProject) {
        if (m_services.addRecentProject)
            m_services.addRecentProject(node->FullPath());
        RefreshShown(*node);
    } else {
        // Paths go first: each document is then told its node's FullPath, which would still name
        // the old directory otherwise.
        RehomePaths(static_cast<CProjectFolder&>(*node), oldPath, newPath);
        for (CProjectFile* each : linked)
            each->document->LinkSetPathName(each->FullPath());
        if (m_view && node->treeNode)
            m_view->RefreshNode(*node, true);
    }
    // Renaming a project moves its own file but leaves its entries alone, so only files and
    // folders mark their project modified.
    if (node->kind != KindProject && node->project)
        node->project->MarkModified(true);
    row.Finish(ImageSuccess, QStringLiteral("Success"));
    // Watching resumes after the documents have their new paths, so the old name is not watched
    // again.
    resumeWatching();
    return RenameResult::Renamed;
}
