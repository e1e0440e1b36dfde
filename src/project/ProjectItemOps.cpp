// Making folders, adding files and folders from disk, and removing nodes.
#include "project/Workspace.h"

#include "framework/FileFilter.h"
#include "framework/PathHelpers.h"
#include "framework/Prompter.h"
#include "project/ProjectOperation.h"
#include "project/WorkspaceView.h"
#include "resources/StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <set>

namespace {

// Where new nodes of the current node go: itself, or a file's folder.
CProjectFolder* ContainerOf(CProjectItem* node)
{
    if (!node)
        return nullptr;
    return node->kind == KindFile ? node->parent : static_cast<CProjectFolder*>(node);
}

// The directory a container stands for: a project's is where its file lies.
QString DirectoryOf(const CProjectFolder& container)
{
    return container.kind == KindFolder ? container.FullPath() : container.path;
}

QString WithoutTrailingSeparator(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Hidden entries (a leading dot) stay out: version-control and editor
// folders are not project content.
QStringList ListEntries(const QString& directory, QDir::Filters kind)
{
    return QDir(directory).entryList(kind | QDir::NoDotAndDotDot,
                                     QDir::Name | QDir::IgnoreCase);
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
        folder->name = QStringLiteral("NewFolder%1").arg(nextFolderNumber++);
        if (directory.isEmpty()) {
            errno = ENOENT;
        } else if (::mkdir(QFile::encodeName(folder->FullPath()).constData(), 0777) == 0) {
            break;
        }
        if (errno != EEXIST) {
            ReportError(QStringLiteral("Error creating new folder in ") + directory);
            return nullptr;
        }
    }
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
    CProjectFolder* destination = currentItem ? ContainerOf(currentItem) : activeProject;
    if (!destination)
        return false;
    Prompter::FileRequest request;
    request.title = QStringLiteral("Add Files to Project");
    request.filter = DialogFilterFromTable(Resources::LoadString(IDS_FILTER_FILES));
    request.filterIndex = 6;
    request.multiple = true;
    const Prompter::FileAnswer answer = ThePrompter().AskOpenFileNames(request);
    if (!answer.accepted || answer.paths.isEmpty())
        return false;
    return AddFiles(answer.paths, destination);
}

bool Workspace::AddFiles(const QStringList& paths, CProjectFolder* destination)
{
    if (!destination || paths.isEmpty())
        return false;
    bool all = true;
    CProjectItem* last = nullptr;
    for (const QString& path : paths) {
        if (QFileInfo(path).isDir()) {
            all = false;
            continue;
        }
        auto file = std::make_unique<CProjectFile>();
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
    CProjectFolder* destination = ContainerOf(currentItem);
    const QString root = WithoutTrailingSeparator(rootPath);
    if (!destination || root.isEmpty())
        return false;
    BusyScope busy(this);
    const QString base = DirectoryOf(*destination);
    auto folder = std::make_unique<CProjectFolder>();
    folder->name = FileNamePart(root);
    folder->path = DirectoryPart(root);
    folder->isExternal = folder->path.compare(AddBackslash(base), Qt::CaseInsensitive) != 0;
    CProjectFolder* added = folder.get();
    std::unique_ptr<CProjectItem> item = std::move(folder);
    if (!AddItem(item, destination, AddAttach, true, false))
        return false;
    const bool complete = AddFolderContents(added, patterns, addSubfolders);
    {
        RedrawOff redraw(m_view);
        if (m_view)
            m_view->ShowSubtree(*added);
    }
    if (activeProject)
        activeProject->MarkModified(true);
    SelectItem(added);
    return complete;
}

namespace {

// A folder as the file system knows it, whatever name leads to it.
struct FolderId
{
    dev_t device = 0;
    ino_t inode = 0;
    bool operator<(const FolderId& other) const
    {
        return device != other.device ? device < other.device : inode < other.inode;
    }
};

std::optional<FolderId> IdOf(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return std::nullopt;
    return FolderId{info.st_dev, info.st_ino};
}

} // namespace

struct Workspace::FolderWalk
{
    // The folders entered on the way down to the current one.
    std::set<FolderId> onTheWay;
    // The folders reached through a link; each only once.
    std::set<FolderId> linkedTo;
};

bool Workspace::AddFolderContents(CProjectFolder* folder, const QString& patterns, bool recurse)
{
    FolderWalk walk;
    return AddFolderContents(folder, patterns, recurse, walk);
}

bool Workspace::AddFolderContents(CProjectFolder* folder, const QString& patterns, bool recurse,
                                  FolderWalk& walk)
{
    const QString directory = AddBackslash(folder->FullPath());
    const std::optional<FolderId> here = IdOf(directory);
    if (!here)
        return false;
    walk.onTheWay.insert(*here);
    if (recurse) {
        for (const QString& name : ListEntries(directory, QDir::Dirs)) {
            // A link back up the way, or to a folder already reached by a
            // link, would add the same files again, without end for a loop.
            const std::optional<FolderId> id = IdOf(directory + name);
            if (!id || walk.onTheWay.count(*id))
                continue;
            if (QFileInfo(directory + name).isSymLink() && !walk.linkedTo.insert(*id).second)
                continue;
            auto sub = std::make_unique<CProjectFolder>();
            sub->name = name;
            sub->path = directory;
            CProjectFolder* added = sub.get();
            std::unique_ptr<CProjectItem> item = std::move(sub);
            if (!AddItem(item, folder, AddAttach, false, false)) {
                walk.onTheWay.erase(*here);
                return false;
            }
            AddFolderContents(added, patterns, recurse, walk);
        }
    }
    walk.onTheWay.erase(*here);
    const QStringList files = ListEntries(directory, QDir::Files);
    for (const QString& pattern : SplitPatterns(patterns)) {
        for (const QString& name : files) {
            if (!MatchesWildcard(name, pattern))
                continue;
            std::unique_ptr<CProjectItem> file = std::make_unique<CProjectFile>();
            auto* made = static_cast<CProjectFile*>(file.get());
            made->isNew = false;
            made->isClean = true;
            made->name = name;
            made->path = directory;
            AddItem(file, folder, AddAttach, false, false);
        }
    }
    return true;
}

bool Workspace::RemoveCurrent()
{
    if (!CanRemoveCurrent())
        return false;
    RedrawOff redraw(m_view);
    return RemoveItem(currentItem, false);
}

bool Workspace::CanShowProperties() const
{
    return true;
}
