// A document's watch on its file: noticing another program's change,
// asking or reloading on the interface thread, and reloading without ever
// losing the text in the window.

#include "document/OrvaneDoc.h"

#include "document/ChildFrame.h"
#include "document/DocumentServices.h"
#include "framework/Prompter.h"
#include "settings/FileTypes.h"
#include "textengine/TextView.h"
#include "watcher/FileWatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kGoneFileSettleMs = 300;

QString tr(const char* text)
{
    return QCoreApplication::translate("COrvaneDoc", text);
}

// Documents by serial, so a notice queued by the worker or a row of the
// output window finds its document only while it is open.
std::unordered_map<quint64, COrvaneDoc*>& LiveDocuments()
{
    static std::unordered_map<quint64, COrvaneDoc*> documents;
    return documents;
}

struct ViewPlace
{
    CTextView* view;
    TextPoint caret;
    int topLine;
};

} // namespace

void COrvaneDoc::RegisterLive(COrvaneDoc* document, bool live)
{
    if (live)
        LiveDocuments()[document->serial] = document;
    else
        LiveDocuments().erase(document->serial);
}

COrvaneDoc* COrvaneDoc::OpenDocument(quint64 serial)
{
    const auto found = LiveDocuments().find(serial);
    return found == LiveDocuments().end() ? nullptr : found->second;
}

void COrvaneDoc::StartWatching(const QString& path)
{
    const QString watched = path.isEmpty() ? GetPathName() : path;
    if (watchId != 0 || watched.isEmpty())
        return;
    const quint64 documentSerial = serial;
    watchId = TheFileWatcher().AddWatch(
        watched, [documentSerial](int id, const QString& changed, bool gone) {
            // On the worker: the question and the reload belong to the interface thread.
            if (QCoreApplication* app = QCoreApplication::instance()) {
                QMetaObject::invokeMethod(
                    app,
                    [documentSerial, id, changed, gone] {
                        if (gone)
                            OnFileGone(documentSerial, id, changed);
                        else
                            OnWatchNotice(documentSerial, id, changed);
                    },
                    Qt::QueuedConnection);
            }
        });
    if (watchId != 0) {
        watchedPath = watched;
        markedForGoneFile = false;
    }
}

void COrvaneDoc::OnFileGone(quint64 documentSerial, int id, const QString& path)
{
    // A program that saves by moving the old file aside and writing a new
    // one makes it vanish for a moment: only a file still missing a little
    // later is gone.
    QTimer::singleShot(kGoneFileSettleMs, QCoreApplication::instance(), [=] {
        COrvaneDoc* document = OpenDocument(documentSerial);
        if (!document || document->watchId != id || QFileInfo::exists(path))
            return;
        // The window holds the only copy now: closing must ask.
        if (!document->IsModified()) {
            document->textBuffer.SetModified(true);
            document->markedForGoneFile = true;
        }
        if (const auto& report = TheDocumentServices().reportError)
            report(tr("The file %1 was deleted or moved by another program.").arg(path));
    });
}

void COrvaneDoc::StopWatching()
{
    TheFileWatcher().RemoveWatch(std::exchange(watchId, 0));
    watchedPath.clear();
}

void COrvaneDoc::OnWatchNotice(quint64 documentSerial, int id, const QString& path)
{
    COrvaneDoc* document = OpenDocument(documentSerial);
    // A notice for a watch given up since (a save, a close) is old news.
    if (!document || document->watchId != id || document->askingReload)
        return;
    const AppSettings* settings = TheDocumentServices().settings;
    // Automatic reloading never throws away edits without asking; a text
    // marked changed only because its file went away has none.
    const bool edited = document->IsModified()
        && !(document->markedForGoneFile
             && document->textBuffer.UndoPosition() == document->textBuffer.SavedPosition());
    const bool ask = !settings || !settings->reloadFiles || edited;
    if (ask) {
        document->askingReload = true;
        const int answer = ThePrompter().MessageBox(
            QStringLiteral("%1\n\n%2").arg(
                path, tr("This file has been modified outside. Do you want to reload it and "
                         "possibly lose the changes you made?")),
            Prompter::YesNo, Prompter::IconQuestion);
        document = OpenDocument(documentSerial);
        if (!document)
            return;
        document->askingReload = false;
        if (answer != Prompter::IdYes)
            return;
    }
    // The first view reloads, as when it is told directly; a document whose
    // first view cannot reloads itself.
    if (CView* first = document->GetFirstView(); first && first->ViewWidget()) {
        QEvent notice(static_cast<QEvent::Type>(FileWatchNotifyType()));
        if (QCoreApplication::sendEvent(first->ViewWidget(), &notice))
            return;
    }
    document->ReloadFromDisk();
}

void COrvaneDoc::ReloadFromDisk()
{
    const QString path = GetPathName();
    if (path.isEmpty())
        return;
    std::vector<ViewPlace> places;
    for (CView* view : Views()) {
        if (auto* text = dynamic_cast<CTextView*>(view))
            places.push_back({text, text->CursorPos(), text->TopLine()});
    }
    // Taken before reading: a change during the load is noticed at the next save.
    const FileIdentity read = FileIdentity::Of(path);
    if (!textBuffer.ReloadFile(path, SourceViewOffered(DocumentFileTypes(), path))) {
        // The window's text is all that is left of the file: it must be saved.
        textBuffer.SetModified(true);
        if (TheDocumentServices().reportError)
            TheDocumentServices().reportError(
                tr("Cannot reload \"%1\": %2. The text in the window is kept and marked as "
                   "changed.")
                    .arg(path, textBuffer.LoadError()));
        return;
    }
    diskFile = read;
    markedForGoneFile = false;
    // Lines split on the way in leave the text changed.
    SetModifiedFlag(textBuffer.IsModified());
    const int lastLine = textBuffer.LineCount() - 1;
    for (const ViewPlace& place : places) {
        TextPoint caret;
        caret.y = std::clamp(place.caret.y, 0, std::max(lastLine, 0));
        caret.x = std::clamp(place.caret.x, 0, std::max(textBuffer.LineLength(caret.y), 0));
        place.view->SetCursorPos(caret);
        place.view->SetAnchor(caret);
        place.view->SetSelection(caret, caret);
        place.view->ScrollToLine(std::clamp(place.topLine, 0, std::max(lastLine, 0)));
    }
    MarkViewsStale();
    UpdateAllViews(nullptr);
    UpdateTitle();
    if (CChildFrame* frame = Frame())
        frame->RefreshShownView();
}
