#include "preview/PreviewScheme.h"

#include "preview/PreviewMime.h"
#include "preview/PreviewRequestFilter.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

#include <sys/stat.h>

namespace {

QPointer<QWebEngineProfile> g_profile;
PreviewScheme* g_scheme = nullptr;

bool InitiatorAllowed(const QUrl& initiator)
{
    // Only our own pages and local files may ask; a page from the network
    // must not read the user's files through us.
    if (!initiator.isValid() || initiator.isEmpty())
        return true;
    const QString scheme = initiator.scheme();
    return scheme.isEmpty() || scheme == QLatin1String(PreviewScheme::Name())
            || scheme == QLatin1String("file");
}

enum class FileKind { Missing, Regular, Folder, Other };

FileKind Kind(const QString& path)
{
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return FileKind::Missing;
    if (S_ISREG(info.st_mode))
        return FileKind::Regular;
    return S_ISDIR(info.st_mode) ? FileKind::Folder : FileKind::Other;
}

} // namespace

void PreviewScheme::Register()
{
    QWebEngineUrlScheme scheme(Name());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setDefaultPort(QWebEngineUrlScheme::PortUnspecified);
    // Local like file: pages from the network can neither load nor link it.
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}

QWebEngineProfile* PreviewScheme::Profile()
{
    if (!g_profile) {
        // Without a storage name the profile is off the record.
        g_profile = new QWebEngineProfile(QCoreApplication::instance());
        // A page opened as a file reads any file: ours are never opened so.
        g_profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls,
                                            false);
        g_scheme = new PreviewScheme(g_profile);
        g_profile->installUrlSchemeHandler(Name(), g_scheme);
        g_profile->setUrlRequestInterceptor(new PreviewRequestFilter(
                [](const QUrl& url) { return g_scheme && g_scheme->IsDocument(url); },
                g_profile));
    }
    return g_profile;
}

PreviewScheme* PreviewScheme::Instance()
{
    // Null once the application object has taken the profile with it.
    return g_profile ? g_scheme : nullptr;
}

QString PreviewScheme::NewKey()
{
    return QStringLiteral("page%1").arg(m_nextKey++);
}

QUrl PreviewScheme::Serve(const QString& key, const QString& documentPath,
                          const QString& copyPath)
{
    m_pages[key] = Page{documentPath, copyPath};
    QUrl url;
    url.setScheme(QString::fromLatin1(Name()));
    url.setHost(key);
    url.setPath(documentPath);
    return url;
}

void PreviewScheme::Forget(const QString& key)
{
    m_pages.erase(key);
}

bool PreviewScheme::IsDocument(const QUrl& url) const
{
    const auto page = m_pages.find(url.host());
    return page != m_pages.end() && url.path() == page->second.documentPath;
}

void PreviewScheme::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    const auto page = m_pages.find(url.host());
    if (page == m_pages.end() || !InitiatorAllowed(job->initiator())) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = url.path();
    if (path != page->second.documentPath) {
        // A request that hands what it gets to a script (a module, a font)
        // carries the page's origin; a browser refuses those for local
        // files, and so do we.
        if (job->requestHeaders().contains("Origin")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        // A FIFO or a device would hold the engine's read, and the program's
        // end with it, for as long as its writer likes.
        if (Kind(path) == FileKind::Other) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        // Everything else beside the page comes from the file itself, which
        // the engine loads as any local file.
        job->redirect(QUrl::fromLocalFile(path));
        return;
    }
    auto* device = new QFile(page->second.copyPath, job);
    if (Kind(page->second.copyPath) != FileKind::Regular || !device->open(QIODevice::ReadOnly)) {
        delete device;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(PreviewMimeType(path, page->second.copyPath).toUtf8(), device);
}
