#pragma once
// One open file (or unsaved new file): its text, its views by kind and its
// colouring. Opens, saves and closes through the text buffer and keeps the
// window's caption and view tabs in step with its path and states.

#include "document/DocTextBuffer.h"
#include "framework/ProjectLink.h"
#include "document/ViewKind.h"
#include "framework/Document.h"
#include "syntax/Colouring.h"
#include "files/FileIdentity.h"

#include <QString>

#include <memory>
#include <vector>

struct OutputRow;
class CChildFrame;
class XmlValidationRun;
class CTextView;

class COrvaneDoc : public CDocument, public ProjectDocument
{
public:
    COrvaneDoc();
    ~COrvaneDoc() override;

    // The document behind a framework pointer; null for any other kind.
    static COrvaneDoc* Of(CDocument* document);

    CDocTextBuffer& TextBuffer() { return textBuffer; }
    const CDocTextBuffer& TextBuffer() const { return textBuffer; }
    bool IsReadOnly() const { return textBuffer.IsReadOnly(); }
    ColouringFunction Colouring() const { return colouring; }
    // Chooses the colouring anew from the file-type table, which may have changed.
    void UpdateColouring();

    // The document's view of the kind, null until one is made.
    CView* ViewFor(const QString& kindName) const;
    // Registers a new view under its kind, so later switches find it.
    void RegisterView(CView* view);
    // Whether the kind's view must be rebuilt before it shows; the answer
    // is given once per change.
    bool TakeViewStale(const QString& kindName);
    // The view's content must be rebuilt before it shows again, as when
    // its build was stopped half way.
    void MarkViewStale(const CView* view);

    // The event a source view gets when its file changed on disk.
    static int FileWatchNotifyType();

    // Caption: the name, " *" when modified, " (Read Only)" when read-only.
    void UpdateTitle(const QString& path = {});
    // The frame's view tabs become the kinds the file type offers.
    void OfferViews(const QString& path = {});
    // Watches the file (path, or else the document's) for other programs'
    // changes; nothing for an untitled document or one already watched.
    void StartWatching(const QString& path = {});
    void StopWatching();
    // Reads the file again; when it cannot be read the text stays and is
    // marked modified. Carets and scroll positions keep their places.
    void ReloadFromDisk();
    bool IsWatching() const { return watchId != 0; }
    void MarkViewsStale() { viewRecords.MarkViewsStale(); }

    // Tells this document apart from every other opened in this run, closed
    // ones included.
    quint64 Serial() const { return serial; }
    // The open document with that serial; null once it has closed.
    static COrvaneDoc* OpenDocument(quint64 serial);
    // Brings the document forward with the caret at a line and character
    // column counted from 1, each kept within the text; false when the text
    // cannot be shown.
    bool ShowPlace(int line, int column);
    // Shows the text with length bytes from at selected, the caret at at,
    // centred and focused; false when that place is not in the text.
    bool SelectInSource(TextPoint at, int length);
    bool IsValidating() const;

    // The window showing this document, null before it exists.
    CChildFrame* Frame() const;
    // Switches the window to the text and returns the pane to work in; null
    // when that fails.
    CTextView* ShowSourceView();

    void SetPathName(const QString& path, bool addToRecent = true) override;
    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
    bool DoSave(const QString& path, bool replace = true) override;
    bool DoFileSave() override;
    void SetModifiedFlag(bool modified = true) override;
    // Read-only changes reach the project file node too.
    void ReadOnlyChanged();

    // The document as its project file node sees it.
    QString LinkPathName() const override { return GetPathName(); }
    QString LinkTitle() const override { return GetTitle(); }
    bool LinkIsModified() const override { return IsModified(); }
    bool LinkIsReadOnly() const override { return IsReadOnly(); }
    void LinkSetReadOnly(bool readOnly) override;
    bool LinkSaveModified() override { return SaveModified(); }
    bool LinkSave() override { return DoFileSave(); }
    void LinkClose() override;
    void LinkActivate() override;
    void LinkSetPathName(const QString& path) override { SetPathName(path); }
    void LinkRefreshTitle() override { UpdateTitle(); }
    void LinkStopWatching() override { StopWatching(); }
    void LinkStartWatching() override { StartWatching(); }
    ProjectFileLink* LinkedFile() const override { return projectItem; }
    void SetLinkedFile(ProjectFileLink* file) override { projectItem = file; }

protected:
    void OnViewRemoved(CView* view) override;

private:
    static void RegisterLive(COrvaneDoc* document, bool live);
    // On the interface thread: another program changed the watched file.
    static void OnWatchNotice(quint64 documentSerial, int id, const QString& path);
    // Another program deleted or moved the watched file away.
    static void OnFileGone(quint64 documentSerial, int id, const QString& path);
    // The colouring the file-type table gives a path.
    static ColouringFunction ColouringForPath(const QString& path);
    void OnGoToLine();
    void OnValidateFile();
    void ShowValidationBusy(bool running);
    // Marks the lines of this document that rows place an error on.
    void MarkErrorLines(const std::vector<std::unique_ptr<OutputRow>>& rows);
    // The name a Save As chose; false when cancelled.
    bool AskSaveName(QString& name, bool replace) const;
    // False when the file at path is not the one this document knows and the
    // user chose not to replace it.
    bool ConfirmReplacingChangedFile(const QString& path) const;

    CDocTextBuffer textBuffer;
    ViewRecords viewRecords;
    ProjectFileLink* projectItem = nullptr;  // not owned
    ColouringFunction colouring = nullptr;
    int watchId = 0;
    QString watchedPath;
    bool askingReload = false;
    // The file went away and the text was marked changed for that alone.
    bool markedForGoneFile = false;
    // The file as this document last read or wrote it: a save over a file
    // that differs asks first, since another program changed it.
    FileIdentity diskFile;
    quint64 serial;
    std::unique_ptr<XmlValidationRun> validation;
};
