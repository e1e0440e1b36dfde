// Making folders, adding files and folders from disk, and removing nodes.
#include "project/Workspace.h"

#include "project/FolderScan.h"

#include "framework/FileFilter.h"
#include "framework/PathHelpers.h"
#include "framework/Prompter.h"
#include "project/ProjectOperation.h"
#include "project/WorkspaceView.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>

#include <sys/stat.h>

namespace {

// Where new nodes of the current node go: itself, or a file's folder.
CProjectFolder* ContainerOf(CProjectItem* node)
{
    if (!node)
        return nullptr;
    // Every kind other than a file is a CProjectFolder, projects included, which makes the cast
    // valid.
    return node->kind == KindFile ? node->parent : static_cast<CProjectFolder*>(node);
}

// The directory a container stands for: a project's is where its file lies.
QString DirectoryOf(const CProjectFolder& container)
{
    return container.kind == KindFolder ? container.FullPath() : container.path;
}

QString WithoutTrailingSeparator(QString path)
{
    // The size test keeps the root directory: "/" stays as it is, while /a// becomes /a.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}


}  // namespace

CProjectFolder* Workspace::NewFolder()
{
    CProjectFolder* container = ContainerOf(currentItem);
    if (!container)
        return nullptr;
    const QString directory = DirectoryOf(*container);
    auto folder = std::make_unique<CProjectFolder>();
    folder->path = directory;
    for (;;) {
        // The number advances with every try. If NewFolder3 is already on disk, mkdir fails with
        // EEXIST and the next round tries NewFolder4.
        folder->name = QStringLiteral("NewFolder%1").arg(nextFolderNumber++);
        // A container without a directory has no place on disk for a folder; ENOENT sends this
        // case to the error report below.
        if (directory.isEmpty()) {
            errno = ENOENT;
        } else if (::mkdir(QFile::encodeName(folder->FullPath()).constData(), 0777) == 0) {
            break;
        }
        // Only a name already in use is worth another round. Any other error would come back each
        // time and the loop would never end.
        if (errno != EEXIST) {
            ReportError(QStringLiteral("Error creating new folder in ") + directory);
            return nullptr;
        }
    }
    // The move below empties folder, so the pointer needed for the selection is taken first.
    CProjectFolder* made = folder.get();
    std::unique_ptr<CProjectItem> item = std::move(folder);
    if (!AddItem(item, container, AddCopy, true, false))
        return nullptr;
    if (container->project)
        container->project->MarkModified(true);
    SelectItem(made);
    return made;
}

bool Workspace::AddFiles()
{
    // With a selection the files go to the selected container, or to the folder of the selected
    // file; without one they go to the active project.
    CProjectFolder* destination = currentItem ? ContainerOf(currentItem) : activeProject;
    if (!destination)
        return false;
    Prompter::FileRequest request;
    request.title = QStringLiteral("Add Files to Project");
    request.filter = DialogFilterFromTable(Resources::LoadString(IDS_FILTER_FILES));
    request.filterIndex = 6;
    request.multiple = true;
    const Prompter::FileAnswer answer = ThePrompter().AskOpenFileNames(request);
    // A cancelled dialog leaves the project unmarked, as the marking happens in the overload
    // below.
    if (!answer.accepted || answer.paths.isEmpty())
        return false;
    return AddFiles(answer.paths, destination);
}

bool Workspace::AddFiles(const QStringList& paths, CProjectFolder* destination)
{
    if (!destination || paths.isEmpty())
        return false;
    // Turns false when a path is a directory or is refused, but the remaining paths are still
    // tried. Of three paths with one directory among them, the other two can still be added and
    // the result is false.
    bool all = true;
    CProjectItem* last = nullptr;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir()) {
            all = false;
            continue;
        }
        auto file = std::make_unique<CProjectFile>();
        // A node starts out as new, and DocumentClosing removes a new file's node along with its
        // document. A file from disk has to stay in the project when its document closes.
        file->isNew = false;
        file->isClean = true;
        file->path = DirectoryPart(path);
        file->name = FileNamePart(path);
        CProjectItem* added = file.get();
        std::unique_ptr<CProjectItem> item = std::move(file);
        if (AddItem(item, destination, AddCopy, true, false))
            last = added;
        else
            all = false;
    }
    // A single file is selected itself, and after several paths their container is. A single path
    // that was not added leaves the selection alone.
    if (paths.size() == 1 && last)
        SelectItem(last);
    else if (paths.size() > 1)
        SelectItem(destination);
    if (destination->project)
        destination->project->MarkModified(true);
    return all;
}

bool Workspace::AddFolders(const QString& rootPath, const QString& patterns, bool addSubfolders)
{
    const QString root = WithoutTrailingSeparator(rootPath);
    // No scan is made for an empty root, which AddScannedFolder then refuses.
    const std::optional<FolderScan> scan =
            root.isEmpty() ? std::nullopt : ScanFolder(root, patterns, addSubfolders);
    // A null scan still adds the folder's own node, without contents, but the result is then
    // false.
    return AddScannedFolder(AddFoldersDestination(), root, scan ? &*scan : nullptr);
}

CProjectFolder* Workspace::AddFoldersDestination() const
{
    // Unlike AddFiles, this does not fall back on the active project: with nothing selected the
    // result is null, and AddScannedFolder returns false for it.
    return ContainerOf(currentItem);
}

namespace {

// By address only: node may have been freed, and is never read.
bool HoldsIn(const CProjectFolder& folder, const CProjectItem* node)
{
    if (&folder == node)
        return true;
    for (const auto& file : folder.files) {
        if (file.get() == node)
            return true;
    }
    return std::any_of(folder.folders.begin(), folder.folders.end(),
                       [node](const auto& sub) { return HoldsIn(*sub, node); });
}

} // namespace

bool Workspace::Holds(const CProjectItem* node) const
{
    // Lets a pointer kept from earlier be tested before it is used: it is only compared with the
    // nodes now in the projects. Null is never held.
    return node && std::any_of(projects.begin(), projects.end(), [node](const auto& project) {
               return HoldsIn(*project, node);
           });
}

bool Workspace::AddScannedFolder(CProjectFolder* destination, const QString& rootPath,
                                 const FolderScan* scan)
{
    // Trimmed so that the last part of the path is the folder's name: /w/src/ gives src in /w/.
    // Callers may pass a path that AddFolders has not trimmed.
    const QString root = WithoutTrailingSeparator(rootPath);
    if (!destination || root.isEmpty())
        return false;
    BusyScope busy(this);
    const QString base = DirectoryOf(*destination);
    auto folder = std::make_unique<CProjectFolder>();
    folder->name = FileNamePart(root);
    folder->path = DirectoryPart(root);
    // The folder's parent directory is compared with the destination's own. With a destination of
    // /w/, adding /w/src is not external, while adding /opt/lib is, since /opt/ differs.
    folder->isExternal = folder->path.compare(AddBackslash(base), Qt::CaseInsensitive) != 0;
    CProjectFolder* added = folder.get();
    std::unique_ptr<CProjectItem> item = std::move(folder);
    // The top folder goes in first, so a refusal ends the work before any contents are built.
    if (!AddItem(item, destination, AddAttach, true, false))
        return false;
    if (scan)
        AddScannedContents(added, *scan);
    {
        // The subtree is shown in one go once its contents are in place. The block ends the life
        // of redraw before the new folder is selected.
        RedrawOff redraw(m_view);
        if (m_view)
            m_view->ShowSubtree(*added);
    }
    if (activeProject)
        activeProject->MarkModified(true);
    SelectItem(added);
    return scan != nullptr;
}

void Workspace::AddScannedContents(CProjectFolder* folder, const FolderScan& scan)
{
    // All direct children share this directory, so it is worked out once. Each level takes it from
    // its own folder's FullPath: below /w/src/, a found folder ui passes /w/src/ui/ on to its
    // children.
    const QString directory = AddBackslash(folder->FullPath());
    for (const FolderScan& found : scan.folders) {
        auto sub = std::make_unique<CProjectFolder>();
        sub->name = found.name;
        sub->path = directory;
        CProjectFolder* added = sub.get();
        std::unique_ptr<CProjectItem> item = std::move(sub);
        if (!AddItem(item, folder, AddAttach, false, false))
            return;
        // The sub-folder is attached before its contents, as AddItem needs it as their container.
        AddScannedContents(added, found);
    }
    for (const QString& name : scan.files) {
        std::unique_ptr<CProjectItem> file = std::make_unique<CProjectFile>();
        auto* made = static_cast<CProjectFile*>(file.get());
        made->isNew = false;
        made->isClean = true;
        made->name = name;
        made->path = directory;
        AddItem(file, folder, AddAttach, false, false);
    }
}

bool Workspace::RemoveCurrent()
{
    if (!CanRemoveCurrent())
        return false;
    // Lives until RemoveItem has returned, so it spans the whole removal.
    RedrawOff redraw(m_view);
    return RemoveItem(currentItem, false);
}

bool Workspace::CanShowProperties() const
{
    return true;
}
