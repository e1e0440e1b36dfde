/*
 * Ties one text buffer to a file, a window with its views, and a project node. Saving runs from
 * DoFileSave through DoSave to OnSaveDocument: DoSave settles the name, OnSaveDocument checks for
 * conflicts and writes, and SetPathName then moves the title, watch, colouring and view tabs to a
 * new name. diskFile remembers the file as last read or written, so a save can notice another
 * program's change before overwriting it. Frame() may return null, so the window steps check it
 * first.
 */
#include "document/OrvaneDoc.h"

#include "document/ChildFrame.h"
#include "document/DocumentServices.h"
#include "document/GoToLine.h"
#include "xml/XmlValidationRun.h"
#include "framework/DocTemplate.h"
#include "framework/Prompter.h"
#include "framework/View.h"
#include "framework/WaitCursor.h"
#include "framework/PathHelpers.h"
#include "resources/StringTable.h"
#include "resources/commands.h"
#include "settings/FileTypes.h"
#include "textengine/TextView.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <utility>

namespace {

void ReportError(const QString& text)
{
    if (TheDocumentServices().reportError)
        TheDocumentServices().reportError(text);
}

QString tr(const char* text)
{
    return QCoreApplication::translate("COrvaneDoc", text);
}

// A question during a save must not look busy.
struct ArrowCursor
{
    // Qt stacks override cursors, so the wait cursor set by DoSave comes back when this one is
    // restored.
    ArrowCursor() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowCursor() { QGuiApplication::restoreOverrideCursor(); }
};

// Counts up and is not reused, so a late notice cannot reach a newer document that happens to have
// the same address.
quint64 lastSerial = 0;

} // namespace

COrvaneDoc::COrvaneDoc() : textBuffer(this), serial(++lastSerial)
{
    RegisterLive(this, true);
    // Toggling through the buffer is what carries the change on to the caption and the project
    // node, by way of ReadOnlyChanged.
    OnCommand(ID_EDIT_READ_ONLY, [this] { textBuffer.SetReadOnly(!textBuffer.IsReadOnly()); });
    OnUpdate(ID_EDIT_READ_ONLY, [this](CCmdUI& ui) {
        ui.Enable();
        ui.SetCheck(textBuffer.IsReadOnly() ? 1 : 0);
    });
    OnCommand(ID_SEARCH_GOTO_LINE, [this] { OnGoToLine(); });
    OnCommand(ID_TOOLS_VALIDATE_FILE, [this] { OnValidateFile(); });
}

COrvaneDoc::~COrvaneDoc()
{
    // From here on OpenDocument no longer finds this serial, so notices still queued for it are
    // dropped.
    RegisterLive(this, false);
    StopWatching();
    // A run still going ends with its document; its result is dropped.
    if (validation)
        validation->Cancel();
    // The node may go with the document (an untitled file): let go first.
    if (ProjectFileLink* file = std::exchange(projectItem, nullptr))
        file->DocumentClosing();
}

COrvaneDoc* COrvaneDoc::Of(CDocument* document)
{
    return dynamic_cast<COrvaneDoc*>(document);
}

void COrvaneDoc::UpdateColouring()
{
    colouring = ColouringForPath(GetPathName());
}

int COrvaneDoc::FileWatchNotifyType()
{
    // The static registers the type once; sender and receiver must compare against the same
    // number.
    static const int type = QEvent::registerEventType();
    return type;
}

// Null while the document has no window of this class; with several, the first one counts.
CChildFrame* COrvaneDoc::Frame() const
{
    for (CMDIChildFrame* frame : Frames()) {
        if (auto* child = dynamic_cast<CChildFrame*>(frame))
            return child;
    }
    return nullptr;
}

// An untitled document has no extension to look up and gets no colouring function.
ColouringFunction COrvaneDoc::ColouringForPath(const QString& path)
{
    if (path.isEmpty())
        return nullptr;
    return ColouringFunctionFor(SyntaxKindForPath(DocumentFileTypes(), path));
}

void COrvaneDoc::UpdateTitle(const QString& path)
{
    // Without a project node the document's own title names it.
    const QString name = !path.isEmpty() ? FileNamePart(path) : GetTitle();
    if (name.isEmpty())
        return;
    SetTitle(name);
    CChildFrame* frame = Frame();
    if (!frame)
        return;
    // A changed, read-only a.txt shows as "a.txt * (Read Only)".
    QString caption = name;
    if (IsModified())
        caption += QStringLiteral(" *");
    if (textBuffer.IsReadOnly())
        caption += QStringLiteral(" (Read Only)");
    frame->SetCaption(caption);
}

// An empty path means the document's own. The shown view stays if its kind is still offered;
// otherwise, or with no active view, the first tab is shown.
void COrvaneDoc::OfferViews(const QString& path)
{
    CChildFrame* frame = Frame();
    if (!frame)
        return;
    const QStringList offered = OfferedKinds(DocumentFileTypes(), DocumentViewKinds(),
                                             path.isEmpty() ? GetPathName() : path);
    frame->SetViewTabs(offered);
    CView* active = frame->GetActiveView();
    bool activeOffered = false;
    if (active) {
        // The view knows only its class, so the kind list translates that into the name the
        // offered list uses.
        for (const auto& kind : DocumentViewKinds()) {
            if (kind->viewClass == active->ViewClassName() && offered.contains(kind->name))
                activeOffered = true;
        }
    }
    if (!activeOffered)
        frame->ShowFirstTab();
}

// The base call comes first because the steps below read the new name back through GetPathName.
void COrvaneDoc::SetPathName(const QString& path, bool addToRecent)
{
    CDocument::SetPathName(path, addToRecent);
    // The watch follows the document to its new name.
    if (watchedPath != GetPathName()) {
        // StartWatching does nothing while a watch is held, so the old one has to go first.
        StopWatching();
        StartWatching();
    }
    if (addToRecent && TheDocumentServices().addToRecentFileList)
        TheDocumentServices().addToRecentFileList(GetPathName());
    // The new name may have another extension, so the colouring is settled before the views are
    // told to update.
    UpdateColouring();
    UpdateAllViews(nullptr);
    if (CChildFrame* frame = Frame())
        frame->SetFrameIcon(GetPathName());
    UpdateTitle(GetPathName());
    OfferViews();
    if (projectItem)
        projectItem->DocumentPathChanged(GetPathName());
}

void COrvaneDoc::DeleteContents()
{
    CDocument::DeleteContents();
    textBuffer.Clear();
}

bool COrvaneDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    textBuffer.CreateEmpty(LineEndCrLf);
    if (TheDocumentServices().addOpenDocument)
        TheDocumentServices().addOpenDocument(this);
    colouring = ColouringForPath(QString());
    CChildFrame* frame = Frame();
    if (frame)
        frame->SetFrameIcon(QString());
    OfferViews();
    UpdateTitle();
    // OfferViews leaves an active view alone if its kind is offered; a new document starts on the
    // first tab regardless.
    if (frame)
        frame->ShowFirstTab();
    return true;
}

bool COrvaneDoc::OnOpenDocument(const QString& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    // Taken before reading: a change during the load is noticed at the next save.
    const FileIdentity read = FileIdentity::Of(path);
    // On failure diskFile keeps its old value and no watch is started.
    if (!textBuffer.LoadFile(path, -1, SourceViewOffered(DocumentFileTypes(), path)))
        return false;
    diskFile = read;
    // The path is handed over so that the watch does not depend on GetPathName; SetPathName later
    // keeps the watch if the names agree.
    StartWatching(path);
    return true;
}

// True also when there was nothing to write. False means the text was not saved: it is read-only,
// the user declined, or writing failed.
bool COrvaneDoc::OnSaveDocument(const QString& path)
{
    // Nothing changed and the file is still there: nothing to write.
    if (!IsModified() && path == GetPathName() && QFileInfo::exists(path))
        return true;
    // Read-only text keeps its own file as it is; a copy elsewhere is fine.
    if (textBuffer.IsReadOnly() && CDocTemplate::SamePath(path, GetPathName())) {
        ThePrompter().MessageBox(
            tr("\"%1\" is read-only. Save it under another name, or turn Read-Only off first.")
                .arg(FileNamePart(path)),
            Prompter::OK, Prompter::IconExclamation);
        return false;
    }
    const bool ownFile = CDocTemplate::SamePath(path, GetPathName());
    if (ownFile && !ConfirmReplacingChangedFile(path))
        return false;
    // Our own write must not come back as an outside change. A notice already queued is dropped
    // when its id no longer matches the current watch.
    StopWatching();
    // Whatever is there now is what the user agreed to replace; a long save
    // looks again right before it does.
    const FileIdentity agreed = FileIdentity::Of(path);
    bool declined = false;
    const bool saved = textBuffer.SaveFile(path, -1, true, [&] {
        // Compared with the file as it stood after the first question, not with diskFile, so a
        // change already accepted is not asked about twice.
        const FileIdentity now = FileIdentity::Of(path);
        if (!now.known || now == agreed)
            return true;
        ArrowCursor arrow;
        declined = ThePrompter().MessageBox(
                           tr("The file %1 was changed by another program while it was being "
                              "saved. Replace it?")
                                   .arg(path),
                           Prompter::YesNo, Prompter::IconExclamation)
                   != Prompter::IdYes;
        return !declined;
    });
    // Resumed before the result is looked at, so a declined or failed save leaves the document's
    // file watched too.
    StartWatching();
    // The user has just answered No, so no error box follows.
    if (!saved && declined)
        return false;
    if (!saved) {
        ThePrompter().MessageBox(
            tr("Cannot save the file \"%1\":\n%2").arg(path, textBuffer.SaveError()),
            Prompter::OK, Prompter::IconExclamation);
        return false;
    }
    // A copy written elsewhere says nothing about the document's own file, so diskFile is left
    // alone then.
    if (ownFile)
        diskFile = textBuffer.SavedFile();
    return true;
}

bool COrvaneDoc::ConfirmReplacingChangedFile(const QString& path) const
{
    // A file that is gone has nothing to lose.
    const FileIdentity now = FileIdentity::Of(path);
    // Without a known identity on both sides there is nothing to compare, and the save goes ahead
    // unasked.
    if (!diskFile.known || !now.known || now == diskFile)
        return true;
    ArrowCursor arrow;
    return ThePrompter().MessageBox(tr("The file %1 has been changed by another program since "
                                       "it was opened. Save and replace it?")
                                        .arg(path),
                                    Prompter::YesNo, Prompter::IconExclamation)
           == Prompter::IdYes;
}

void COrvaneDoc::OnCloseDocument()
{
    // Done before the base call, since no member may be touched after it.
    StopWatching();
    CDocument::OnCloseDocument();  // destroys this document
}

// Stores the chosen path in name; false when the dialog is cancelled or no dialog service is set.
bool COrvaneDoc::AskSaveName(QString& name, bool replace) const
{
    name = GetPathName();
    if (replace && name.isEmpty()) {
        // An untitled document suggests its title up to the first of these characters: "Notes #2"
        // becomes "Notes".
        name = GetTitle();
        static const QString cutAt = QStringLiteral(" #%;/\\");
        for (int i = 0; i < name.size(); ++i) {
            if (cutAt.contains(name[i])) {
                name.truncate(i);
                break;
            }
        }
    }
    const QString initial = name;
    // The dialog gets the suggestion separately and writes its answer into name, so name starts
    // empty.
    name.clear();
    const auto& ask = TheDocumentServices().askSaveFileName;
    return ask
           && ask(TheDocumentServices().mainWindow, name, initial, QString(), IDS_FILTER_FILES, 6,
                  QString::fromUtf8(Resources::LoadString(IDS_FILTER_FILES + 1)));
}

// An empty path asks for one. With replace the document takes over the new name; without it the
// file is just a copy and the document keeps its own.
bool COrvaneDoc::DoSave(const QString& path, bool replace)
{
    QString name = path;
    if (name.isEmpty() && !AskSaveName(name, replace))
        return false;
    // Two windows on one file would overwrite each other's work.
    if (CDocTemplate* docs = GetDocTemplate()) {
        // Saving under its own name finds this very document, which is no conflict.
        CDocument* other = docs->FindOpenDocument(name);
        if (other && other != this) {
            ThePrompter().MessageBox(
                tr("\"%1\" is open in another window. Close that window first, or choose "
                   "another name.")
                    .arg(FileNamePart(name)),
                Prompter::OK, Prompter::IconExclamation);
            return false;
        }
    }
    bool saved = false;
    {
        // The inner block ends the wait cursor before the document is renamed.
        WaitCursor wait;
        saved = OnSaveDocument(name);
    }
    if (!saved)
        return false;
    if (replace && !CDocTemplate::SamePath(name, GetPathName())) {
        SetPathName(name, true);
        // OnSaveDocument ran while the document still had its old name and so did not record this
        // file's identity.
        diskFile = textBuffer.SavedFile();
    }
    return true;
}

// Asks for a name when the file cannot simply be written again: there is no path, the file is
// missing or not writable, or the text is read-only.
bool COrvaneDoc::DoFileSave()
{
    const QFileInfo file(GetPathName());
    if (GetPathName().isEmpty() || !file.exists() || !file.isWritable()
        || textBuffer.IsReadOnly())
        return DoSave(QString(), true);
    return DoSave(GetPathName(), true);
}

CView* COrvaneDoc::ViewFor(const QString& kindName) const
{
    const ViewKind* record = viewRecords.Find(kindName);
    return record ? record->view : nullptr;
}

// The first view of a class gets the record; the copy made for a second pane is refused because
// the name is taken.
void COrvaneDoc::RegisterView(CView* view)
{
    if (!view)
        return;
    for (const auto& kind : DocumentViewKinds()) {
        if (kind->viewClass != view->ViewClassName())
            continue;
        ViewKind copy(kind->name, view->ViewClassName(), kind->inSplitter);
        copy.view = view;
        viewRecords.RegisterViewRecord(DocumentViewKinds(), copy);
    }
}

// Reading the mark clears it, so one MarkViewsStale leads to one rebuild per kind. A kind without
// a record is not stale.
bool COrvaneDoc::TakeViewStale(const QString& kindName)
{
    ViewKind* record = viewRecords.Find(kindName);
    if (!record || !record->stale)
        return false;
    record->stale = false;
    return true;
}

// Marks the record only if it holds this very view; another pane of the same class changes
// nothing.
void COrvaneDoc::MarkViewStale(const CView* view)
{
    for (const auto& kind : DocumentViewKinds()) {
        if (kind->viewClass != view->ViewClassName())
            continue;
        if (ViewKind* record = viewRecords.Find(kind->name); record && record->view == view)
            record->stale = true;
    }
}

void COrvaneDoc::OnViewRemoved(CView* view)
{
    // A closed pane hands its record to another view of the same class.
    for (const auto& kind : DocumentViewKinds()) {
        ViewKind* record = viewRecords.Find(kind->name);
        if (!record || record->view != view)
            continue;
        record->view = nullptr;
        // Expects the removed view to have left Views() already; otherwise the search could hand
        // the record back to it. With no other view of the class the record keeps a null view.
        for (CView* other : Views()) {
            if (other->ViewClassName() == record->viewClass) {
                record->view = other;
                break;
            }
        }
    }
}

// The first view kind is taken as the source view. Null when there is no window or the frame does
// not show that view.
CTextView* COrvaneDoc::ShowSourceView()
{
    const QString sourceName = DocumentViewKinds().front()->name;
    CChildFrame* frame = Frame();
    if (!frame || !frame->ShowView(this, sourceName))
        return nullptr;
    // In a split window the pane the user works in.
    if (auto* active = dynamic_cast<CTextView*>(frame->GetActiveView());
        active && active->GetDocument() == this)
        return active;
    return dynamic_cast<CTextView*>(ViewFor(sourceName));
}

void COrvaneDoc::OnGoToLine()
{
    const auto& ask = TheDocumentServices().askGoToLine;
    QString lineText;
    if (!ask || !ask(lineText))
        return;
    // The row is clamped to the text, so a number that is too large leads to the last line.
    const int row = GoToLineRow(lineText, textBuffer.LineCount());
    CTextView* view = ShowSourceView();
    if (!view) {
        ReportError(tr("Error occurred while trying to seek to line."));
        return;
    }
    // Column first, then row: typing 12 in a long enough text gives {0, 11}, the start of the
    // twelfth line.
    const TextPoint target{0, row};
    view->SetCursorPos(target);
    // A selection left elsewhere would take the next keystroke.
    view->SetAnchor(target);
    view->SetSelection(target, target);
    view->EnsureVisible(target);
}
