#pragma once
// What documents and their windows use of the application without depending
// on it: the settings, the view kinds, the error row, the owner of dialogs,
// the shared context menus and the project explorer's registration.

#include "app/AppSettings.h"
#include "document/ViewKind.h"

#include <QString>

#include <functional>

class CDocument;
class QPoint;
class QWidget;

struct DocumentServices
{
    AppSettings* settings = nullptr;
    const ViewKindList* kinds = nullptr;
    QWidget* mainWindow = nullptr;
    std::function<void(const QString& text)> reportError;
    // Shows a context menu resource at a screen position; its commands
    // travel the main window's route.
    std::function<void(int menuId, const QPoint& globalPos)> showContextMenu;
    // A new document joins the project explorer.
    std::function<void(CDocument* document)> addOpenDocument;
};

// Filled by the application at start-up; tests fill their own.
DocumentServices& TheDocumentServices();
