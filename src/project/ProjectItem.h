#pragma once
// The nodes of a project: files, folders and projects, each naming a place
// on disk. A folder owns its sub-folders and files in the order they were
// attached; a file may be linked to the open document that shows it.

#include "framework/ProjectLink.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CProject;
class CProjectFolder;
class Workspace;
struct OutputRow;

// Numeric: the explorer's sort and the menus test them.
enum ItemKind { KindFile = 1, KindProject = 2, KindFolder = 3 };

// What a view shows a node as. The model only holds it for the view, which
// knows its own kind of entry.
class ProjectViewEntry
{
protected:
    ~ProjectViewEntry() = default;
};

class CProjectItem
{
public:
    virtual ~CProjectItem() = default;
    CProjectItem(const CProjectItem&) = delete;
    CProjectItem& operator=(const CProjectItem&) = delete;

    // A file's name with its extension, a folder's own name, a project
    // file's name (site.xpr); for a new untitled file the document's title.
    QString name;
    // The directory holding the node, absolute and ending in '/'; empty for
    // Miscellaneous Files and new untitled files.
    QString path;
    // The explorer's entry for the node; null while not shown. Not owned.
    ProjectViewEntry* treeNode = nullptr;
    CProjectFolder* parent = nullptr;  // null for a project
    CProject* project = nullptr;       // a project points to itself
    int kind = KindFile;

    // Where the node lies on disk: a folder's ends in '/'.
    virtual QString FullPath() const;
    // Copies name, path, parent, project and kind; the copy is not shown.
    void AssignBase(const CProjectItem& other);
    virtual void CopyFrom(const CProjectItem& other) = 0;
    // A new node of the same kind with CopyFrom applied; its project still
    // points at the source's project until the caller moves it elsewhere.
    // A clone starts without documents: a document has one node, and the
    // caller moves links over (Workspace::TakeOverDocuments) once the clone
    // has its place.
    virtual std::unique_ptr<CProjectItem> Clone() const = 0;

protected:
    explicit CProjectItem(int itemKind) : kind(itemKind) {}
};

class CProjectFile : public CProjectItem, public ProjectFileLink
{
public:
    CProjectFile() : CProjectItem(KindFile) {}
    ~CProjectFile() override;

    bool isClean = true;      // the linked document has no unsaved changes
    bool isNew = true;        // an untitled document never saved
    bool isReadOnly = false;  // mirrors the linked document's read-only state
    ProjectDocument* document = nullptr;  // not owned

    QString FullPath() const override;
    void CopyFrom(const CProjectItem& other) override;
    std::unique_ptr<CProjectItem> Clone() const override;

    void DocumentModifiedChanged(bool modified) override;
    void DocumentReadOnlyChanged(bool readOnly) override;
    void DocumentPathChanged(const QString& path) override;
    void DocumentClosing() override;
};

class CProjectFolder : public CProjectItem
{
public:
    CProjectFolder() : CProjectItem(KindFolder) {}

    // The folder's directory is not its parent's (it came from elsewhere
    // on disk); the explorer marks it.
    bool isExternal = false;
    std::vector<std::unique_ptr<CProjectFolder>> folders;
    std::vector<std::unique_ptr<CProjectFile>> files;
    // What the project file held here that is not a file or a folder
    // (comments, other elements), as it was written: saved back after them.
    QStringList keptXml;

    QString FullPath() const override;
    void CopyFrom(const CProjectItem& other) override;
    std::unique_ptr<CProjectItem> Clone() const override;

protected:
    explicit CProjectFolder(int itemKind) : CProjectItem(itemKind) {}
};

// Whether item is root or lies below it.
bool IsWithin(const CProjectItem* item, const CProjectItem& root);

class CProject : public CProjectFolder
{
public:
    CProject();

    bool isSaved = true;        // no unsaved changes
    bool needsSaveAs = false;   // no file yet: saving asks for a name
    bool isMiscellaneous = false;

    QString FullPath() const override;
    void CopyFrom(const CProjectItem& other) override;
    std::unique_ptr<CProjectItem> Clone() const override;

    // The workspace holding the project; set when it is added there.
    Workspace* workspace = nullptr;

    void MarkModified(bool modified) { isSaved = !modified; }

    // The project file: written whole through the XML library, replacing the
    // old file at once; read into this (empty) project, the row getting the
    // reason of a failure. skipped: how many parts of the file were not files
    // or folders (kept in keptXml, to be written back).
    bool WriteProjectFile(const QString& filePath);
    bool ReadProjectFile(const QString& filePath, OutputRow& row, int* skipped = nullptr);
    // Writes when there are unsaved changes; asks for a name when the
    // project has no file yet.
    bool SaveProject();
    bool SaveProjectAs();

private:
    // Sets every node's project to this one and works out again which
    // folders lie outside their parent's directory.
    void RehomeNodes();
};
