/*
 * Builds the nodes' paths, clones subtrees, and carries a linked document's changes into its file
 * node, which then asks for its display to be refreshed. Cloning runs down the tree through
 * CopyFrom, each copied child getting its new parent but keeping the source's project. A file node
 * and its document refer to each other, so whichever goes first has to end the link.
 */
#include "project/ProjectItem.h"

#include "framework/PathHelpers.h"
#include "project/Workspace.h"

QString CProjectItem::FullPath() const
{
    return AddBackslash(path) + name;
}

void CProjectItem::AssignBase(const CProjectItem& other)
{
    name = other.name;
    path = other.path;
    parent = other.parent;
    project = other.project;
    kind = other.kind;
    treeNode = nullptr;
}

CProjectFile::~CProjectFile()
{
    // The document may meanwhile be linked to another node, such as a clone that took it over;
    // that link must survive this node's end.
    if (document && document->LinkedFile() == this)
        document->SetLinkedFile(nullptr);
}

QString CProjectFile::FullPath() const
{
    return CProjectItem::FullPath();
}

void CProjectFile::CopyFrom(const CProjectItem& other)
{
    AssignBase(other);
    const auto& file = static_cast<const CProjectFile&>(other);
    isClean = file.isClean;
    isNew = file.isNew;
    isReadOnly = file.isReadOnly;
    // Not the document: it is linked to one node, and sharing it would leave
    // this clone pointing at a document the source's removal closes.
    document = nullptr;
}

std::unique_ptr<CProjectItem> CProjectFile::Clone() const
{
    auto copy = std::make_unique<CProjectFile>();
    copy->CopyFrom(*this);
    return copy;
}

void CProjectFile::DocumentModifiedChanged(bool modified)
{
    isClean = !modified;
    Workspace::RefreshShown(*this);
}

void CProjectFile::DocumentReadOnlyChanged(bool readOnly)
{
    isReadOnly = readOnly;
    Workspace::RefreshShown(*this);
}

void CProjectFile::DocumentPathChanged(const QString& newPath)
{
    name = FileNamePart(newPath);
    path = DirectoryPart(newPath);
    isNew = false;
    // A moved document may still hold unsaved changes; a saved one not.
    isClean = !document || !document->LinkIsModified();
    Workspace::RefreshShown(*this);
}

void CProjectFile::DocumentClosing()
{
    // Cleared before the node can be detached, so that the destructor does not reach back into the
    // closing document.
    document = nullptr;
    isClean = true;
    Workspace* workspace = project ? project->workspace : nullptr;
    if (isNew && parent && workspace) {
        // An untitled file exists only as its document: it goes with it.
        // The returned owner destroys this node; nothing may follow.
        workspace->DetachItem(this);
        return;
    }
    Workspace::RefreshShown(*this);
}

QString CProjectFolder::FullPath() const
{
    // A folder src in /w/ gives /w/src/, which can serve directly as the path of its children.
    return AddBackslash(AddBackslash(path) + name);
}

void CProjectFolder::CopyFrom(const CProjectItem& other)
{
    AssignBase(other);
    const auto& folder = static_cast<const CProjectFolder&>(other);
    isExternal = folder.isExternal;
    // Copies are appended and nothing is cleared, so the target has to start empty, as it does in
    // Clone. Clone leaves each child's parent at the source folder, hence the new parent set here.
    for (const auto& sub : folder.folders) {
        std::unique_ptr<CProjectItem> copy = sub->Clone();
        copy->parent = this;
        folders.emplace_back(static_cast<CProjectFolder*>(copy.release()));
    }
    for (const auto& file : folder.files) {
        std::unique_ptr<CProjectItem> copy = file->Clone();
        copy->parent = this;
        files.emplace_back(static_cast<CProjectFile*>(copy.release()));
    }
}

std::unique_ptr<CProjectItem> CProjectFolder::Clone() const
{
    auto copy = std::make_unique<CProjectFolder>();
    copy->CopyFrom(*this);
    return copy;
}

CProject::CProject() : CProjectFolder(KindProject)
{
    // Nodes read from a project file take their project from their container, so the top container
    // has to name itself from the start.
    project = this;
}

QString CProject::FullPath() const
{
    // A project is a folder in the tree but a file on disk, so it passes over the folder's
    // version, which would end in '/': /w/ and site.xpr give /w/site.xpr.
    return CProjectItem::FullPath();
}

void CProject::CopyFrom(const CProjectItem& other)
{
    CProjectFolder::CopyFrom(other);
    const auto& source = static_cast<const CProject&>(other);
    // The workspace pointer is not copied: a cloned project has none until it is added to one.
    isSaved = source.isSaved;
    needsSaveAs = source.needsSaveAs;
    isMiscellaneous = source.isMiscellaneous;
}

std::unique_ptr<CProjectItem> CProject::Clone() const
{
    auto copy = std::make_unique<CProject>();
    copy->CopyFrom(*this);
    return copy;
}

bool IsWithin(const CProjectItem* item, const CProjectItem& root)
{
    // Climbs the parent links, so the cost is the item's depth. A null item gives false.
    for (; item; item = item->parent) {
        if (item == &root)
            return true;
    }
    return false;
}
