#include "preview/BrowserViewLoader.h"

#include "document/DocumentServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

using Maker = CView* (*)(QWidget* parent);

// Installed as lib/ beside bin/, or in the program's own folder.
QString ModulePath()
{
    const QString dir = QCoreApplication::applicationDirPath();
    const QString name = QStringLiteral("liborvane_browser.so");
    const QString beside = dir + QStringLiteral("/../lib/") + name;
    return QFileInfo::exists(beside) ? beside : dir + u'/' + name;
}

Maker LoadMaker()
{
    static Maker maker = nullptr;
    static bool tried = false;
    if (tried)
        return maker;
    tried = true;
    QLibrary module(ModulePath());
    // Every symbol at once: a missing one fails here, not in the middle of a paint.
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    maker = reinterpret_cast<Maker>(module.resolve("OrvaneCreateBrowserView"));
    if (!maker && TheDocumentServices().reportError)
        TheDocumentServices().reportError(
            QCoreApplication::translate("CBrowserView", "The browser preview cannot be loaded: %1")
                .arg(module.errorString()));
    return maker;
}

} // namespace

bool BrowserViewAvailable()
{
    return QFileInfo::exists(ModulePath());
}

CView* CreateBrowserView(QWidget* parent)
{
    const Maker maker = LoadMaker();
    return maker ? maker(parent) : nullptr;
}
