/*
 * Carries out changes to the project trees so that four things stay in step: the owning vectors,
 * the raw pointers currentItem, activeProject and MiscFiles, the explorer's entries, and the links
 * between files and documents. Nodes are owned through unique_ptr, so a removal drops the view
 * entry, moves the node out of its list and clears the pointers into it before it is destroyed.
 * Selecting a node also makes its project active, and most other operations end in a selection.
 * The view and the output sink may both be absent; the tree logic then runs without them.
 */
#include "project/Workspace.h"

#include "framework/OutputSink.h"
#include "framework/PathHelpers.h"
#include "framework/Prompter.h"
#include "project/WorkspaceView.h"

#include <algorithm>
#include <new>

namespace {

// Finds the element by address and moves it out before erasing the slot, since erasing first would
// destroy the item. The order of the rest is kept. An item that is not in the list gives an empty
// pointer and leaves the list alone.
template <class T>
std::unique_ptr<T> TakeOut(std::vector<std::unique_ptr<T>>& list, const T* item)
{
    const auto it = std::find_if(list.begin(), list.end(),
                                 [item](const std::unique_ptr<T>& p) { return p.get() == item; });
    if (it == list.end())
        return {};
    std::unique_ptr<T> owned = std::move(*it);
    list.erase(it);
    return owned;
}


}  // namespace

Workspace::Workspace(WorkspaceServices services) : m_services(std::move(services)) {}

Workspace::~Workspace()
{
    // Nothing is shown any more while the nodes go.
    m_view = nullptr;
    currentItem = nullptr;
    activeProject = nullptr;
    MiscFiles = nullptr;
    // Cleared here, after the raw pointers, so nodes are destroyed while the other members still
    // exist.
    projects.clear();
}

void Workspace::SetView(WorkspaceView* view)
{
    m_view = view;
}

void Workspace::ReportError(const QString& text)
{
    if (!m_services.output)
        return;
    auto row = std::make_unique<OutputRow>();
    row->tab = TabApplication;
    row->image = ImageError;
    row->text = text;
    m_services.output->AddRow(std::move(row));
}

void Workspace::RefreshShown(CProjectItem& node)
{
    // The view is reached through the node's project, which lets static callers such as
    // LinkDocument use this. A node without a project or a tree entry is passed over.
    Workspace* workspace = node.project ? node.project->workspace : nullptr;
    if (workspace && workspace->m_view && node.treeNode)
        workspace->m_view->RefreshNode(node, false);
}

CProject* Workspace::AdoptProject(std::unique_ptr<CProject> project)
{
    project->workspace = this;
    project->parent = nullptr;
    // A project is its own project, so code reading node->project needs no special case for it.
    // The returned address stays valid when the vector grows, because only the unique_ptr moves.
    project->project = project.get();
    projects.push_back(std::move(project));
    return projects.back().get();
}

void Workspace::ForgetNode(CProjectItem& node)
{
    if (IsWithin(currentItem, node))
        currentItem = nullptr;
    if (activeProject == &node)
        activeProject = nullptr;
}

bool Workspace::RemoveItem(CProjectItem* node, bool keepDocument)
{
    // A folder's nodes go one by one, but the tree is redrawn, the former
    // parent selected and the project marked once, for the whole folder.
    struct Nesting
    {
        Workspace& workspace;
        explicit Nesting(Workspace& w) : workspace(w)
        {
            // Removing a folder with two files takes m_removing through 1, 2, 1, 2, 1, 0: redraw
            // goes off at the first step and on at the last.
            if (workspace.m_removing++ == 0 && workspace.m_view)
                workspace.m_view->SetRedrawNested(false);
        }
        ~Nesting()
        {
            if (--workspace.m_removing == 0 && workspace.m_view)
                workspace.m_view->SetRedrawNested(true);
        }
    } nesting(*this);
    const bool outermost = m_removing == 1;
    try {
        CProjectFolder* formerParent = node->parent;
        CProject* owner = node->project;
        std::unique_ptr<CProjectItem> owned;
        if (node->kind == KindFile) {
            auto* file = static_cast<CProjectFile*>(node);
            if (!formerParent)
                return false;
            if (ProjectDocument* document = file->document; document && !keepDocument) {
                if (document->LinkIsModified() && !document->LinkSaveModified())
                    return false;
                // Unlinked first, so the closing document does not send an
                // untitled node away while it is being removed here.
                document->SetLinkedFile(nullptr);
                // Cleared by hand because the document is already unlinked, and before LinkClose
                // so the node holds no pointer to a closing document.
                file->document = nullptr;
                document->LinkClose();
            }
            if (m_view && node->treeNode)
                m_view->DeleteEntry(*node);
            // Holding the node in owned keeps it alive for the steps below. It is destroyed when
            // the try block ends, before nesting turns redraw on again.
            owned = TakeOut(formerParent->files, file);
        } else {
            auto* folder = static_cast<CProjectFolder*>(node);
            // Each success shortens the vector, which ends the loop. A false from below stops the
            // whole removal: this folder stays, while nodes already taken out are gone.
            while (!folder->files.empty()) {
                if (!RemoveItem(folder->files.back().get(), false))
                    return false;
            }
            while (!folder->folders.empty()) {
                if (!RemoveItem(folder->folders.back().get(), false))
                    return false;
            }
            if (m_view && node->treeNode)
                m_view->DeleteEntry(*node);
            if (node->kind == KindProject) {
                if (MiscFiles == node)
                    MiscFiles = nullptr;
                owned = TakeOut(projects, static_cast<CProject*>(node));
            } else if (formerParent) {
                owned = TakeOut(formerParent->folders, folder);
            }
        }
        ForgetNode(*node);
        // Nested calls stop here; selecting and marking are left to the outermost call.
        if (!outermost)
            return true;
        if (formerParent)
            SelectItem(formerParent);
        // A removed project is its own owner and is about to be destroyed, so it is not marked.
        if (owner && owner != node)
            owner->MarkModified(true);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

std::unique_ptr<CProjectFile> Workspace::DetachItem(CProjectFile* node)
{
    if (!node || !node->parent)
        return {};
    if (m_view && node->treeNode)
        m_view->DeleteEntry(*node);
    ForgetNode(*node);
    std::unique_ptr<CProjectFile> owned = TakeOut(node->parent->files, node);
    // Cleared only after TakeOut, which needs the parent's list. The document link is left as it
    // was.
    node->parent = nullptr;
    return owned;
}

void Workspace::EnsureMiscFiles()
{
    if (!MiscFiles) {
        auto misc = std::make_unique<CProject>();
        misc->isMiscellaneous = true;
        misc->needsSaveAs = true;
        misc->isSaved = true;
        misc->name = QStringLiteral("Miscellaneous Files");
        MiscFiles = AdoptProject(std::move(misc));
        if (m_view)
            m_view->ShowSubtree(*MiscFiles);
    }
    SelectItem(MiscFiles);
}

void Workspace::SetActiveProject(CProject* project)
{
    if (project == activeProject)
        return;
    // After ForgetNode activeProject may be null, and then there is no old entry to make plain.
    if (m_view && activeProject && activeProject->treeNode)
        m_view->SetBold(*activeProject, false);
    if (m_view && project && project->treeNode)
        m_view->SetBold(*project, true);
    activeProject = project;
}

void Workspace::SelectItem(CProjectItem* node)
{
    if (!node)
        return;
    if (m_view && node->treeNode)
        m_view->SelectEntry(*node);
    currentItem = node;
    // A folder's image tells whether it is open.
    CProjectItem* imaged = node;
    // A file inside a folder refreshes that folder; a file directly under a project refreshes
    // itself.
    if (node->kind == KindFile && node->parent && node->parent->kind == KindFolder)
        imaged = node->parent;
    if (m_view && imaged->treeNode)
        m_view->RefreshNode(*imaged, false);
    SetActiveProject(node->project);
}

CProjectFile* Workspace::AddOpenDocument(ProjectDocument* document)
{
    try {
        auto node = std::make_unique<CProjectFile>();
        const QString pathName = document->LinkPathName();
        if (pathName.isEmpty()) {
            node->isNew = true;
            node->name = document->LinkTitle();
        } else {
            node->isNew = false;
            node->name = FileNamePart(pathName);
            node->path = DirectoryPart(pathName);
        }
        CProjectFile* file = node.get();
        // AddItem takes a reference to a base-class pointer, hence the move; file keeps the
        // derived address. If AddItem refuses, item still owns the node and destroys it on return.
        std::unique_ptr<CProjectItem> item = std::move(node);
        if (!AddItem(item, nullptr, AddAttach, true, true))
            return nullptr;
        LinkDocument(file, document);
        file->isReadOnly = document->LinkIsReadOnly();
        SelectItem(file);
        SetActiveProject(MiscFiles);
        MiscFiles->MarkModified(true);
        return file;
    } catch (const std::bad_alloc&) {
        ThePrompter().MessageBox(QStringLiteral("Error in LoadFile()"), Prompter::OK,
                                 Prompter::IconExclamation);
        return nullptr;
    }
}

// Keeps the link one to one in both directions. If a document is linked to file A and is given to
// B, A loses its document and counts as clean, B takes it, and the document points to B.
void Workspace::LinkDocument(CProjectFile* node, ProjectDocument* document)
{
    if (!node)
        return;
    // The old document is unlinked only if it still points back here; it may already belong to
    // another file.
    if (node->document && node->document != document && node->document->LinkedFile() == node)
        node->document->SetLinkedFile(nullptr);
    if (!document) {
        node->document = nullptr;
        node->isClean = true;
        RefreshShown(*node);
        return;
    }
    ProjectFileLink* previous = document->LinkedFile();
    if (previous && previous != node) {
        // The link is an interface, so only a real CProjectFile has fields to reset.
        if (auto* old = dynamic_cast<CProjectFile*>(previous)) {
            old->document = nullptr;
            old->isClean = true;
            RefreshShown(*old);
        }
    }
    node->document = document;
    node->isClean = !document->LinkIsModified();
    document->SetLinkedFile(node);
    document->LinkRefreshTitle();
    RefreshShown(*node);
}

void Workspace::TakeOverDocuments(CProjectItem& from, CProjectItem& to)
{
    if (from.kind == KindFile && to.kind == KindFile) {
        auto& source = static_cast<CProjectFile&>(from);
        if (source.document)
            LinkDocument(&static_cast<CProjectFile&>(to), source.document);
        return;
    }
    if (from.kind == KindFile || to.kind == KindFile)
        return;
    auto& source = static_cast<CProjectFolder&>(from);
    auto& target = static_cast<CProjectFolder&>(to);
    // Files are paired by position, so both trees must list them in the same order. With three
    // source files and two targets, the third keeps its document.
    for (size_t i = 0; i < source.files.size() && i < target.files.size(); ++i)
        TakeOverDocuments(*source.files[i], *target.files[i]);
    for (size_t i = 0; i < source.folders.size() && i < target.folders.size(); ++i)
        TakeOverDocuments(*source.folders[i], *target.folders[i]);
}

bool Workspace::OpenItem(CProjectFile* node)
{
    if (ProjectDocument* document = node->document) {
        document->LinkActivate();
        return true;
    }
    // An unset service counts as a failed open and gives the same error row.
    ProjectDocument* document =
        m_services.openDocument ? m_services.openDocument(node->FullPath()) : nullptr;
    if (!document) {
        ReportError(QStringLiteral("Error occured during loading of document window for ")
                    + node->FullPath() + u'!');
        return false;
    }
    LinkDocument(node, document);
    // The node's read-only flag goes to the document here; AddOpenDocument copies it the other
    // way.
    document->LinkSetReadOnly(node->isReadOnly);
    document->LinkRefreshTitle();
    document->LinkActivate();
    return true;
}
