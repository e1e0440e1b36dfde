#pragma once
// What documents and their windows use of the application without depending
// on it: the settings, the view kinds, the error row, the owner of dialogs,
// the questions asked in the application's own dialogs, the shared context
// menus, the project explorer's registration and the recent files.

#include "document/ViewKind.h"
#include "settings/AppSettings.h"

#include <QString>

#include <functional>

class CDocument;
class OutputSink;
class QPoint;
class QWidget;

struct DocumentServices
{
    AppSettings* settings = nullptr;
    const ViewKindList* kinds = nullptr;
    QWidget* mainWindow = nullptr;
    std::function<void(const QString& text)> reportError;
    // The save question with the program's filters; on OK stores the path.
    std::function<bool(QWidget* owner, QString& path, const QString& initialName,
                       const QString& title, int filterId, int filterIndex,
                       const QString& defaultExtension)>
        askSaveFileName;
    // The Go To Line question; on OK stores the line number as typed.
    std::function<bool(QString& lineText)> askGoToLine;
    // Shows a context menu resource at a screen position; its commands
    // travel the main window's route.
    std::function<void(int menuId, const QPoint& globalPos)> showContextMenu;
    // A new document joins the project explorer.
    std::function<void(CDocument* document)> addOpenDocument;
    // A document's new path goes to the top of the recent files.
    std::function<void(const QString& path)> addToRecentFileList;
    // The output window.
    OutputSink* output = nullptr;
    // Shows text in the status bar while owner works; an empty text ends it.
    std::function<void(const void* owner, const QString& text)> showBusy;
};

// Filled by the application at start-up; tests fill their own.
DocumentServices& TheDocumentServices();

// The one answer for documents, frames and views: the application's view
// kinds, or the three fixed ones before it set its own.
const ViewKindList& DocumentViewKinds();
// The file-type table in use; before the application set its settings an
// empty one, which offers every view and colours nothing.
const FileTypeTable& DocumentFileTypes();
