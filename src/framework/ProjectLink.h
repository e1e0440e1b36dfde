#pragma once
// The two sides of the link between an open document and the file node of a
// project that stands for it. Documents know nodes only as ProjectFileLink
// and the project model knows documents only as ProjectDocument, so neither
// needs the other's code: the project layer sits above this one.

#include <QString>

class ProjectFileLink;

// What a project asks of an open document.
class ProjectDocument
{
public:
    virtual ~ProjectDocument() = default;

    // Empty for a new untitled document.
    virtual QString LinkPathName() const = 0;
    virtual QString LinkTitle() const = 0;
    virtual bool LinkIsModified() const = 0;
    virtual bool LinkIsReadOnly() const = 0;
    virtual void LinkSetReadOnly(bool readOnly) = 0;
    // The save question for unsaved changes; false when the user cancelled.
    virtual bool LinkSaveModified() = 0;
    // Saves as File > Save does, asking for a name when it has none; false
    // when it was not saved.
    virtual bool LinkSave() = 0;
    // Closes the document and its windows without asking.
    virtual void LinkClose() = 0;
    // Brings the document's window forward with the keyboard in its view.
    virtual void LinkActivate() = 0;
    // Gives the document another path, as after its file moved.
    virtual void LinkSetPathName(const QString& path) = 0;
    virtual void LinkRefreshTitle() = 0;
    // Watching the file for outside changes, paused around a move or rename.
    virtual void LinkStopWatching() = 0;
    virtual void LinkStartWatching() = 0;

    virtual ProjectFileLink* LinkedFile() const = 0;
    // Only the project model calls this; null unlinks.
    virtual void SetLinkedFile(ProjectFileLink* file) = 0;
};

// What a document tells the project file node it is linked to.
class ProjectFileLink
{
public:
    virtual ~ProjectFileLink() = default;

    virtual void DocumentModifiedChanged(bool modified) = 0;
    virtual void DocumentReadOnlyChanged(bool readOnly) = 0;
    // The document was saved under a new path (a Save As or a move).
    virtual void DocumentPathChanged(const QString& path) = 0;
    // The document is going away; the node lets go of it, and the node of a
    // new untitled file leaves its project.
    virtual void DocumentClosing() = 0;
};
