#include "document/PreviewScheme.h"

#include "document/PreviewMime.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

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
        g_scheme = new PreviewScheme(g_profile);
        g_profile->installUrlSchemeHandler(Name(), g_scheme);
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

void PreviewScheme::requestStarted(QWebEngineUrlRequestJob* job)
{
    const QUrl url = job->requestUrl();
    const auto page = m_pages.find(url.host());
    if (page == m_pages.end() || !InitiatorAllowed(job->initiator())) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QString path = url.path();
    const bool isDocument = path == page->second.documentPath;
    const QString file = isDocument ? page->second.copyPath : path;
    if (QFileInfo(file).isDir()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto* device = new QFile(file, job);
    if (!device->open(QIODevice::ReadOnly)) {
        delete device;
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    job->reply(PreviewMimeType(path, file, isDocument).toUtf8(), device);
}
