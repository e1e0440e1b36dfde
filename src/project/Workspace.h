#pragma once
// The open projects, Miscellaneous Files among them, and the operations
// that keep their trees consistent: attaching and detaching nodes, the
// active project and current node, and documents taken into Miscellaneous
// Files. No window: the explorer shows it through WorkspaceView.

#include "project/ProjectItem.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class OutputSink;
class WorkspaceView;

// What the workspace needs from the rest of the program.
struct WorkspaceServices
{
    // Opens a file as a document, or activates it when open; null on failure.
    std::function<ProjectDocument*(const QString& path)> openDocument;
    // A project path for the recent-project list.
    std::function<void(const QString& path)> addRecentProject;
    // The wait cursor around long operations: true on, false off.
    std::function<void(bool busy)> setBusy;
    OutputSink* output = nullptr;
    // The open documents in the program's document order.
    std::function<std::vector<ProjectDocument*>()> openDocuments = {};
    // The desktop's default program for a file or folder; false on failure.
    std::function<bool(const QString& path)> openWithDesktop = {};
    // The desktop's file manager showing a file or folder; false on failure.
    std::function<bool(const QString& path)> showInFileManager = {};
};

enum AddMode { AddAttach = 0, AddCopy = 1, AddMove = 2 };

// How a rename typed in the explorer ended. Only Refused makes the explorer
// put the old label back.
enum class RenameResult { Renamed, Unchanged, Failed, Refused };

// What File and Project Properties show: a message box's text and icon.
struct ItemProperties
{
    bool shown = false;  // false: there was no node, nothing to show
    QString text;
    int icon = 0;        // a Prompter::Icon
};

struct FolderScan;

class Workspace
{
public:
    explicit Workspace(WorkspaceServices services = {});
    ~Workspace();
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    // The explorer, once it exists; null hides nothing and shows nothing.
    void SetView(WorkspaceView* view);
    WorkspaceView* View() const { return m_view; }
    const WorkspaceServices& Services() const { return m_services; }

    int nextFolderNumber = 1;  // new folder names; never reset while running
    bool expanding = false;    // the explorer is handling an expansion
    CProject* activeProject = nullptr;
    CProjectItem* currentItem = nullptr;
    CProject* MiscFiles = nullptr;
    // In order of opening; Miscellaneous Files among them. Owned.
    std::vector<std::unique_ptr<CProject>> projects;

    // Attaches a file or folder to destination (null: Miscellaneous Files).
    // On false the caller still owns the node: it was a duplicate, or
    // attaching failed and an error row says why.
    bool AddItem(std::unique_ptr<CProjectItem>& node, CProjectFolder* destination, AddMode mode,
                 bool showInTree, bool openIfPresent);
    // Detaches and destroys the node and its subtree, asking to save unsaved
    // documents unless keepDocument; false when the user cancelled. A project
    // leaves the projects list (and the MiscFiles slot) as it goes, and no
    // current or active pointer is left inside what went.
    bool RemoveItem(CProjectItem* node, bool keepDocument);
    // Takes the file out of its parent and the tree without destroying it;
    // the caller owns it.
    std::unique_ptr<CProjectFile> DetachItem(CProjectFile* node);
    void EnsureMiscFiles();
    void SetActiveProject(CProject* project);
    void SelectItem(CProjectItem* node);
    // Takes a just opened or created document into Miscellaneous Files;
    // null when it was there already (that file's document is shown).
    CProjectFile* AddOpenDocument(ProjectDocument* document);
    static void LinkDocument(CProjectFile* node, ProjectDocument* document);
    // Opens the file node's document, or brings it forward.
    bool OpenItem(CProjectFile* node);

    // Adds a project to the open ones (last); the workspace owns it.
    CProject* AdoptProject(std::unique_ptr<CProject> project);
    // Reads a project file into a new open project, with its row on the
    // Application Output tab; false when it could not be read.
    bool LoadProject(const QString& path);
    // The project commands; each posts its own rows and asks its own
    // questions. False when something was not done or the user cancelled.
    bool NewProject();
    bool SaveActiveProjectAs();
    // Modified and untitled documents first, then the projects with files.
    bool SaveAll();
    // Asks to save the project, then closes its documents (asking about
    // unsaved ones); the first remaining project becomes the active one.
    bool CloseProject(CProject* project);
    // At exit: every project, Miscellaneous Files last; stops at a cancel.
    bool CloseAllProjects();
    void RefreshProject();

    // The commands on the current node. Each posts its own rows and asks its
    // own questions.
    // A new directory under the current node, numbered past those on disk;
    // the node it got, for the explorer to start editing its name, or null.
    CProjectFolder* NewFolder();
    // Asks for files and copies those from elsewhere into the destination.
    bool AddFiles();
    // Files dropped on a folder or project: added as if chosen in AddFiles.
    bool AddFiles(const QStringList& paths, CProjectFolder* destination);
    // The Add Folder dialog's answers: a directory with the files matching
    // the patterns, and its sub-folders when addSubfolders.
    bool AddFolders(const QString& rootPath, const QString& patterns, bool addSubfolders);
    // The second half of AddFolders, after a walk on a worker: the folder
    // root, with what scan found (nothing: root was not a folder), into
    // destination. Sub-folders with their subtrees first, then the files.
    bool AddScannedFolder(CProjectFolder* destination, const QString& rootPath,
                          const FolderScan* scan);
    // Where Add Folders puts what it finds: the current node, or its folder.
    CProjectFolder* AddFoldersDestination() const;
    // Whether node is still in one of the projects.
    bool Holds(const CProjectItem* node) const;
    bool RemoveCurrent();
    // Whether an edit of the node's label may start; bareName gets the text
    // the edit box shows.
    bool BeginRename(const CProjectItem* node, QString* bareName = nullptr) const;
    // Renames the node on disk to text, in its own directory.
    RenameResult Rename(CProjectItem* node, const QString& text);
    // Moves the current node to the open project number index (0-based).
    bool MoveToProject(int index);
    // Moves a file (on disk too) or a folder (in the tree only) into
    // destination; projects never move.
    bool MoveItem(CProjectItem* node, CProjectFolder* destination);
    ItemProperties ShowProperties(const CProjectItem* node) const;
    bool OpenInDefaultViewer();
    bool LocateInExplorer();

    // When the commands on projects and the current node are enabled.
    bool CanSaveProject() const;
    bool CanSaveProjectAs() const;
    bool CanSaveAll() const;
    bool CanCloseProject() const;
    bool CanNewFolder() const;
    bool CanAddFiles() const;    // Add Folders alike
    bool CanRemoveCurrent() const;
    bool CanRefreshProject() const;
    bool CanOpenCurrent() const;
    bool CanRenameCurrent() const;
    bool CanOpenInDefaultViewer() const;
    bool CanLocateCurrent() const;
    bool CanShowProperties() const;  // both Properties commands
    // The "Move to" entry of the open project number index (0-based).
    bool CanMoveToProject(int index) const;
    // A file that is not new, a project that is not Miscellaneous Files, or
    // any folder; the explorer's label editing asks it too.
    static bool MayRename(const CProjectItem* node);

    // Gives the documents of from's files to the matching files of to, a
    // clone of from, before from goes away.
    static void TakeOverDocuments(CProjectItem& from, CProjectItem& to);
    // An error row on the Application Output tab.
    void ReportError(const QString& text);
    // The node's explorer entry shows its state again, when it is shown.
    static void RefreshShown(CProjectItem& node);

private:
    void AddScannedContents(CProjectFolder* folder, const FolderScan& scan);
    bool AttachFile(std::unique_ptr<CProjectItem>& node, CProjectFolder* destination,
                    AddMode mode, bool openIfPresent);
    bool AttachFolder(std::unique_ptr<CProjectItem>& node, CProjectFolder* destination);
    // Everything below the folder gets its project again, and the folders
    // whether they lie outside their parent's directory.
    void RehomeBelow(CProjectFolder& folder);
    // The node is about to go: nothing may keep pointing into it.
    void ForgetNode(CProjectItem& node);

    WorkspaceServices m_services;
    WorkspaceView* m_view = nullptr;
    int m_removing = 0;  // RemoveItem calls under way, nested for folders
};
