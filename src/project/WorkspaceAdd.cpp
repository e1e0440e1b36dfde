// Attaching files and folders to a project, with the copy or move of a file
// into the destination's directory that the user asked for.
#include "project/Workspace.h"

#include "framework/PathHelpers.h"
#include "framework/Prompter.h"
#include "project/FileTransfer.h"
#include "project/WorkspaceView.h"

#include <new>

namespace {

// The length of the node's FullPath, without building it: most files of a
// folder differ from a newcomer in that alone.
qsizetype FullPathLength(const CProjectItem& node)
{
    // The sum has to agree with what FullPath() builds, or AttachFile would miss a file that is
    // already there. The path "/a/b" with the name "c.xml" gives 4 + 1 + 5 = 10, and "/a/b/" gives
    // 5 + 0 + 5, also 10.
    return node.path.size() + (node.path.endsWith(u'/') ? 0 : 1) + node.name.size();
}

// A folder is a directory of its own, while for any other kind of destination the node's path is
// the directory. The result ends in a separator, because AttachFile appends the bare file name to
// it and compares it with other paths that went through AddBackslash.
QString DestinationDirectory(const CProjectFolder& destination)
{
    return AddBackslash(destination.kind == KindFolder ? destination.FullPath()
                                                        : destination.path);
}

bool AskOverwrite(const QString& name, const QString& directory)
{
    const QString question =
        QStringLiteral("The file \"") + name + QStringLiteral("\" already exists in ") + directory
        + QStringLiteral(". Do you want to overwrite the existing file?\nPress OK to overwrite.\n"
                         "Press Cancel to abort the operation.");
    return ThePrompter().MessageBox(question, Prompter::OKCancel, Prompter::IconExclamation)
           == Prompter::IdOK;
}

}  // namespace

bool Workspace::AddItem(std::unique_ptr<CProjectItem>& node, CProjectFolder* destination,
                        AddMode mode, bool showInTree, bool openIfPresent)
{
    try {
        // A null destination stands for the miscellaneous files. EnsureMiscFiles has to run before
        // MiscFiles is read.
        if (!destination) {
            EnsureMiscFiles();
            destination = MiscFiles;
        }
        CProjectItem* item = node.get();
        // Mode and openIfPresent reach files only; a folder is attached where it lies, with
        // nothing copied or moved on disk.
        const bool attached = item->kind == KindFile
                                  ? AttachFile(node, destination, mode, openIfPresent)
                                  : AttachFolder(node, destination);
        if (!attached)
            return false;
        if (showInTree && m_view)
            m_view->ShowSubtree(*destination);
        // ExpandEntry may be called only for a shown node, hence the treeNode test. It comes after
        // ShowSubtree, which can give the destination its entry.
        if (m_view && destination->treeNode)
            m_view->ExpandEntry(*destination);
        return true;
    } catch (const std::bad_alloc&) {
        ReportError(QStringLiteral("Unexpected Error (Exception)"));
        return false;
    }
}

// Every refusal returns before node is released, so on false the caller still owns the item.
bool Workspace::AttachFile(std::unique_ptr<CProjectItem>& node, CProjectFolder* destination,
                           AddMode mode, bool openIfPresent)
{
    auto* file = static_cast<CProjectFile*>(node.get());
    const QString directory = DestinationDirectory(*destination);
    const QString source = file->FullPath();
    const auto fail = [this](const char* message) {
        ReportError(QString::fromUtf8(message));
        return false;
    };

    // Paths and names compare exactly: a.xml and A.xml are two files here.
    CProjectFile* clash = nullptr;
    const qsizetype sourceLength = source.size();
    for (const auto& existing : destination->files) {
        // The same full path refuses the newcomer and selects the file already there. The same
        // name under another path is only remembered as the clash, to be settled by the mode
        // below.
        if (FullPathLength(*existing) == sourceLength && existing->FullPath() == source) {
            if (openIfPresent)
                OpenItem(existing.get());
            SelectItem(existing.get());
            return false;
        }
        if (existing->name == file->name) {
            clash = existing.get();
            break;
        }
    }

    // A file that already lies in the directory, or that goes to the miscellaneous files, is
    // attached without a copy.
    if (mode == AddCopy && destination != MiscFiles && AddBackslash(file->path) != directory) {
        const QString target = directory + file->name;
        // With a clash the question comes before any copying; otherwise CopyFileKeeping tries
        // first, and only its failure leads to the question.
        if (clash || !CopyFileKeeping(source, target)) {
            if (!AskOverwrite(file->name, directory))
                return fail("User aborted overwrite operation.");
            if (!CopyFileReplacing(source, target))
                return fail("Error occured during copying of file.");
        }
        file->path = directory;
    } else if (mode == AddMove) {
        if (destination == MiscFiles)
            return fail("Moving to Miscellanouse Files is not allowed.");
        if (AddBackslash(file->path) == directory)
            return fail("The destination path is the same as the source.");
        if (clash)
            return fail("Cannot move file because it already exists in the destination path.");
        const QString target = directory + file->name;
        ProjectDocument* document = file->document;
        // The document's watching is off during the move and goes back on whether or not the move
        // worked. The new path is set in between, so that watching resumes on the file's new
        // place.
        if (document)
            document->LinkStopWatching();
        const bool moved = MoveFileKeeping(source, target);
        if (document) {
            if (moved)
                document->LinkSetPathName(target);
            document->LinkStartWatching();
        }
        if (!moved)
            return fail("Cannot move file.");
        file->path = directory;
    }

    // From here the destination owns the file and node is empty; the raw pointer taken at the
    // start still reaches it.
    destination->files.emplace_back(static_cast<CProjectFile*>(node.release()));
    file->parent = destination;
    file->project = destination->project;
    if (clash) {
        // The newcomer takes the place of the file of the same name, and its
        // open document with it.
        if (clash->document)
            LinkDocument(file, clash->document);
        // The removal comes last, since the document is read from the clash just above.
        RemoveItem(clash, true);
    }
    return true;
}

bool Workspace::AttachFolder(std::unique_ptr<CProjectItem>& node, CProjectFolder* destination)
{
    auto* folder = static_cast<CProjectFolder*>(node.get());
    const QString fullPath = folder->FullPath();
    // Only full paths are compared, so folders of the same name from different places can stand
    // side by side.
    for (const auto& existing : destination->folders) {
        if (existing->FullPath() == fullPath) {
            SelectItem(existing.get());
            return false;
        }
    }
    destination->folders.emplace_back(static_cast<CProjectFolder*>(node.release()));
    folder->parent = destination;
    folder->project = destination->project;
    return true;
}
