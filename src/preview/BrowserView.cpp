#include "preview/BrowserView.h"

#include "document/DocumentServices.h"
#include "document/OrvaneDoc.h"
#include "preview/PreviewFolder.h"
#include "preview/PreviewScheme.h"
#include "framework/PathHelpers.h"

#include <QCoreApplication>
#include <QWebEnginePage>

namespace {

// Said once a run: every preview after it would only repeat it.
bool g_folderErrorReported = false;

} // namespace

CBrowserView::CBrowserView(QWidget* parent) : QWebEngineView(parent)
{
    setPage(new QWebEnginePage(PreviewScheme::Profile(), this));
    m_key = PreviewScheme::Instance()->NewKey();
}

CBrowserView::~CBrowserView()
{
    ReleaseCopies();
    // The page goes before the view it draws into.
    delete page();
}

COrvaneDoc* CBrowserView::Document() const
{
    return COrvaneDoc::Of(GetDocument());
}

void CBrowserView::OnDocumentClosing()
{
    ReleaseCopies();
}

void CBrowserView::ReleaseCopies()
{
    if (PreviewScheme* scheme = PreviewScheme::Instance())
        scheme->Forget(m_key);
    PreviewFolder::RemoveTree(m_folder);
    m_folder.clear();
}

void CBrowserView::RefreshPreview()
{
    COrvaneDoc* document = Document();
    if (!document)
        return;
    const QString& path = document->GetPathName();
    if (document->IsModified())
        ShowCopy(*document);
    else if (path.isEmpty())
        load(QUrl(QStringLiteral("about:blank")));
    else
        // Under the preview's own address, as a copy would be: a page opened
        // as a file could read every other file.
        load(PreviewScheme::Instance()->Serve(m_key, path, path));
}

void CBrowserView::ShowCopy(COrvaneDoc& document)
{
    QString why;
    // The folder is checked again each time: it may have been swapped.
    if (m_folder.isEmpty()
        || PreviewFolder::CheckPrivate(m_folder) != PreviewFolder::Check::Private)
        m_folder = PreviewFolder::NewDocumentFolder(&why);
    if (m_folder.isEmpty()) {
        ShowFolderError(why);
        return;
    }
    const QString& path = document.GetPathName();
    const QString copyPath = AddBackslash(m_folder) + QStringLiteral("btmp_") + FileNamePart(path);
    // A failed write shows as the engine's page for a missing file. The copy
    // is scratch: waiting for the disk before each look would only slow it.
    document.TextBuffer().WriteCopy(copyPath, -1);
    const QUrl url = PreviewScheme::Instance()->Serve(m_key, path.isEmpty() ? copyPath : path,
                                                      copyPath);
    // A navigation to this scheme always asks its handler again, so the
    // same address shows the new copy; a reload that bypasses the cache
    // took a fifth longer and fetched the page's neighbours again.
    load(url);
}

void CBrowserView::ShowFolderError(const QString& why)
{
    const QString text = tr("The preview folder cannot be used: %1").arg(why);
    if (!g_folderErrorReported && TheDocumentServices().reportError) {
        g_folderErrorReported = true;
        TheDocumentServices().reportError(text);
    }
    setHtml(QStringLiteral("<p>%1</p>").arg(text.toHtmlEscaped()));
}
