/*
 * Mirrors the workspace's projects, folders and files in a tree widget and turns what the user
 * does there into workspace calls. A node's treeNode links it to its entry, and NodeOf leads back
 * from the entry; EnsureEntry makes entries, ApplyLook sets their text and icon, and DeleteEntry
 * clears the links before the entries go. A parent's entry must exist before its children's can be
 * made. While m_selecting is set, selection changes caused by this class are not passed back to
 * the workspace.
 */
#include "project/ProjectBar.h"

#include "document/DocumentServices.h"
#include "framework/PathHelpers.h"
#include "project/ProjectTreeCtrl.h"
#include "resources/commands.h"
#include "settings/AppSettings.h"

#include <QContextMenuEvent>
#include <QFont>

CProjectBar::CProjectBar(WorkspaceServices services, QWidget* parent)
    : QDockWidget(tr("Project Explorer"), parent), m_workspace(std::move(services))
{
    m_tree = new CProjectTreeCtrl(this);
    setWidget(m_tree);
    // A scroll area's context menu events arrive at its viewport, so the filter sits there rather
    // than on the tree.
    m_tree->viewport()->installEventFilter(this);
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { OnCurrentChanged(current); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* entry) { OnActivated(entry); });
    connect(m_tree, &CProjectTreeCtrl::EntryActivated, this, [this](QTreeWidgetItem* entry) {
        OnActivated(entry);
        // Enter opens and closes what a double-click would.
        if (const CProjectItem* node = CProjectTreeCtrl::NodeOf(entry);
            node && node->kind != KindFile)
            entry->setExpanded(!entry->isExpanded());
    });
    connect(m_tree, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* entry) { OnExpandedOrCollapsed(entry); });
    connect(m_tree, &QTreeWidget::itemCollapsed, this,
            [this](QTreeWidgetItem* entry) { OnExpandedOrCollapsed(entry); });
    connect(m_tree, &CProjectTreeCtrl::LabelEdited, this,
            [this](CProjectItem* node, const QString& text) {
                m_workspace.Rename(node, text);
                // The label shows the name the node has now, whatever happened.
                RefreshNode(*node, false);
            });
    connect(m_tree, &CProjectTreeCtrl::DeletePressed, this,
            [this] { m_workspace.RemoveCurrent(); });
    connect(m_tree, &CProjectTreeCtrl::MoveRequested, this,
            [this](CProjectItem* node, CProjectItem* target) {
                // A file cannot hold others, so a drop on one does nothing; the other kinds are
                // folders or projects, for which the cast holds.
                if (target->kind != KindFile)
                    m_workspace.MoveItem(node, static_cast<CProjectFolder*>(target));
            });
    connect(m_tree, &CProjectTreeCtrl::FilesDropped, this,
            [this](const QStringList& paths, CProjectItem* target) {
                if (target->kind != KindFile)
                    m_workspace.AddFiles(paths, static_cast<CProjectFolder*>(target));
            });
    // The view is set after the tree exists and before EnsureMiscFiles, so a call back into this
    // view finds a widget to work on.
    m_workspace.SetView(this);
    m_workspace.EnsureMiscFiles();
}

CProjectBar::~CProjectBar()
{
    // The tree is still alive here: child widgets are deleted by the base class after this body
    // has run.
    m_workspace.SetView(nullptr);
}

QString CProjectBar::LabelOf(const CProjectItem& node) const
{
    // Without settings, paths are shown for all three kinds.
    const bool files = !m_settings || m_settings->showFilePaths;
    const bool folders = !m_settings || m_settings->showFolderPaths;
    const bool projects = !m_settings || m_settings->showProjectPaths;
    bool withPath = false;
    switch (node.kind) {
    case KindFile:
        withPath = files && !static_cast<const CProjectFile&>(node).isNew;
        break;
    case KindFolder:
        withPath = folders;
        break;
    case KindProject:
        withPath = projects && !static_cast<const CProject&>(node).isMiscellaneous;
        break;
    }
    // A name "src/a.cpp" with path "/p" gives "a.cpp - /p", or "a.cpp" alone when the path is left
    // out.
    const QString name = FileNamePart(node.name);
    return withPath ? name + QStringLiteral(" - ") + node.path : name;
}

int CProjectBar::ImageOf(const CProjectItem& node)
{
    switch (node.kind) {
    case KindProject:
        return ProjectIcons::ImageProject;
    case KindFolder:
        // The icon depends on the entry's state, so ApplyLook has to run again whenever a folder
        // opens or closes.
        return IsExpanded(node) ? ProjectIcons::ImageFolderOpen : ProjectIcons::ImageFolderClosed;
    default: {
        // A negative index means there is no icon for the path; the file is then drawn as new or
        // as missing.
        const int image = m_icons.GetFileIconIndex(node.FullPath());
        if (image >= 0)
            return image;
        return static_cast<const CProjectFile&>(node).isNew ? ProjectIcons::ImageFileNew
                                                            : ProjectIcons::ImageFileMissing;
    }
    }
}

void CProjectBar::ApplyLook(CProjectItem& node)
{
    QTreeWidgetItem* entry = CProjectTreeCtrl::EntryOf(node);
    if (!entry)
        return;
    entry->setText(0, LabelOf(node));
    const int image = ImageOf(node);
    const bool external = node.kind == KindFolder && static_cast<CProjectFolder&>(node).isExternal;
    entry->setIcon(0, external ? m_icons.WithOverlay(image) : m_icons.Icon(image));
}

QTreeWidgetItem* CProjectBar::EnsureEntry(CProjectItem& node)
{
    if (QTreeWidgetItem* entry = CProjectTreeCtrl::EntryOf(node))
        return entry;
    auto* entry = new ProjectEntry(node);
    if (node.kind == KindProject) {
        // Newer projects above older ones; Miscellaneous Files stays last.
        if (static_cast<CProject&>(node).isMiscellaneous)
            m_tree->addTopLevelItem(entry);
        else
            m_tree->insertTopLevelItem(0, entry);
        // SetBold does nothing without an entry, so a project that was active before its entry
        // existed gets its bold font here.
        if (&node == m_workspace.activeProject) {
            QFont bold = entry->font(0);
            bold.setBold(true);
            entry->setFont(0, bold);
        }
    } else if (QTreeWidgetItem* parent =
                   node.parent ? CProjectTreeCtrl::EntryOf(*node.parent) : nullptr) {
        parent->addChild(entry);
    } else {
        // With no parent entry to hang it on, the new entry goes again; the node's link is cleared
        // first so that it never points at a deleted entry.
        node.treeNode = nullptr;
        delete entry;
        return nullptr;
    }
    ApplyLook(node);
    return entry;
}

void CProjectBar::ShowSubtree(CProjectItem& node)
{
    QTreeWidgetItem* entry = EnsureEntry(node);
    if (!entry)
        return;
    // EnsureEntry returns an existing entry unchanged, so its look is brought up to date here.
    ApplyLook(node);
    if (node.kind == KindFile)
        return;
    auto& folder = static_cast<CProjectFolder&>(node);
    // The node's own entry is in place by now, which each child needs as its parent.
    for (const auto& sub : folder.folders)
        ShowSubtree(*sub);
    for (const auto& file : folder.files)
        ShowSubtree(*file);
    m_tree->SortChildren(entry);
}

void CProjectBar::RefreshNode(CProjectItem& node, bool recursive)
{
    if (!CProjectTreeCtrl::EntryOf(node))
        return;
    RefreshLooks(node, recursive);
    // A new label can change the node's place among its siblings, so the parent's entries are
    // sorted again; a node without a parent keeps its position.
    if (node.parent)
        m_tree->SortChildren(CProjectTreeCtrl::EntryOf(*node.parent));
}

void CProjectBar::RefreshLooks(CProjectItem& node, bool recursive)
{
    ApplyLook(node);
    if (!recursive || node.kind == KindFile)
        return;
    // Each folder's entries are sorted once, after all of them changed.
    auto& folder = static_cast<CProjectFolder&>(node);
    for (const auto& sub : folder.folders) {
        // Nodes without an entry are passed over: a refresh updates entries but makes none.
        if (CProjectTreeCtrl::EntryOf(*sub))
            RefreshLooks(*sub, true);
    }
    for (const auto& file : folder.files) {
        if (CProjectTreeCtrl::EntryOf(*file))
            ApplyLook(*file);
    }
    m_tree->SortChildren(CProjectTreeCtrl::EntryOf(node));
}

void CProjectBar::DeleteEntry(CProjectItem& node)
{
    QTreeWidgetItem* entry = CProjectTreeCtrl::EntryOf(node);
    if (!entry)
        return;
    // The nodes below lose their entries with it.
    std::vector<QTreeWidgetItem*> pending{entry};
    // The links are cleared before the delete, which frees the child entries too and would leave
    // treeNode pointers dangling.
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        if (CProjectItem* shown = CProjectTreeCtrl::NodeOf(item))
            shown->treeNode = nullptr;
        for (int i = 0; i < item->childCount(); ++i)
            pending.push_back(item->child(i));
    }
    // Deleting the current entry makes the widget choose another; the flag keeps OnCurrentChanged
    // from selecting that one in the workspace.
    m_selecting = true;
    delete entry;
    m_selecting = false;
}

void CProjectBar::SelectEntry(CProjectItem& node)
{
    QTreeWidgetItem* entry = CProjectTreeCtrl::EntryOf(node);
    if (!entry)
        return;
    // setCurrentItem emits currentItemChanged before it returns, which without the flag would come
    // back as a SelectItem call.
    m_selecting = true;
    m_tree->setCurrentItem(entry);
    m_selecting = false;
    // A file's folder shows whether it is open.
    CProjectItem* folder = node.kind == KindFile ? node.parent : &node;
    // Only a folder's icon depends on being open, so a file directly under a project needs no
    // update here.
    if (folder && folder->kind == KindFolder)
        ApplyLook(*folder);
}

void CProjectBar::ExpandEntry(CProjectItem& node)
{
    if (QTreeWidgetItem* entry = CProjectTreeCtrl::EntryOf(node))
        entry->setExpanded(true);
}

void CProjectBar::SetBold(CProject& project, bool bold)
{
    QTreeWidgetItem* entry = CProjectTreeCtrl::EntryOf(project);
    if (!entry)
        return;
    QFont font = entry->font(0);
    font.setBold(bold);
    entry->setFont(0, font);
}

bool CProjectBar::IsExpanded(const CProjectItem& node) const
{
    const QTreeWidgetItem* entry = CProjectTreeCtrl::EntryOf(node);
    return entry && entry->isExpanded();
}

void CProjectBar::SetRedrawNested(bool on)
{
    m_tree->SetRedrawNested(on);
}

void CProjectBar::RefreshAll()
{
    // Redrawing is held back until all projects are done; each call with false needs its matching
    // call with true.
    SetRedrawNested(false);
    // Set before the refresh, so that the sorting done there already follows the new order.
    m_tree->SetFoldersFirst(!m_settings || m_settings->foldersFirst);
    for (const auto& project : m_workspace.projects)
        RefreshNode(*project, true);
    SetRedrawNested(true);
}

void CProjectBar::OnCurrentChanged(QTreeWidgetItem* entry)
{
    if (m_selecting)
        return;
    if (CProjectItem* node = CProjectTreeCtrl::NodeOf(entry))
        m_workspace.SelectItem(node);
}

void CProjectBar::OnActivated(QTreeWidgetItem* entry)
{
    CProjectItem* node = CProjectTreeCtrl::NodeOf(entry);
    if (!node)
        return;
    m_workspace.SelectItem(node);
    // A folder or project is only selected; FileOpened goes out only when OpenItem reports success
    // for a file.
    if (node->kind == KindFile && m_workspace.OpenItem(static_cast<CProjectFile*>(node)))
        Q_EMIT FileOpened();
}

void CProjectBar::OnExpandedOrCollapsed(QTreeWidgetItem* entry)
{
    CProjectItem* node = CProjectTreeCtrl::NodeOf(entry);
    if (!node)
        return;
    // The flag is up only during this SelectItem call, marking it as caused by opening or closing
    // an entry.
    m_workspace.expanding = true;
    m_workspace.SelectItem(node);
    m_workspace.expanding = false;
    // The entry has already changed state when the signal arrives, so ImageOf now picks the
    // matching open or closed icon.
    ApplyLook(*node);
}

bool CProjectBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree->viewport() && event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // The event's position is relative to the viewport, which is what itemAt expects;
        // returning true ends the event's handling here.
        ShowContextMenu(menuEvent->pos(), menuEvent->globalPos());
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

void CProjectBar::ShowContextMenu(const QPoint& at, const QPoint& globalAt)
{
    QTreeWidgetItem* entry = m_tree->itemAt(at);
    // A position that hits no entry, such as the empty space below the last one, falls back to the
    // current entry.
    if (!entry)
        entry = m_tree->currentItem();
    CProjectItem* node = CProjectTreeCtrl::NodeOf(entry);
    if (!node)
        return;
    // Selected before the menu opens, so the workspace already has this node as its selection when
    // a command is chosen.
    m_workspace.SelectItem(node);
    int menu = IDR_CONTEXT_FILE;
    if (node->kind == KindProject)
        menu = IDR_CONTEXT_PROJECT;
    else if (node->kind == KindFolder)
        menu = IDR_CONTEXT_FOLDER;
    // The menu is shown through a callback that may be unset; then the node is selected and no
    // menu appears.
    if (const auto& show = TheDocumentServices().showContextMenu)
        show(menu, globalAt);
}
