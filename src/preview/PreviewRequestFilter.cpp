/*
 * Blocks a local request, by file address or preview scheme, unless its type is one the engine
 * only shows or its address passes the page test; requests to other schemes pass through
 * untouched.
 */
#include "preview/PreviewRequestFilter.h"

#include "preview/PreviewMime.h"

#include <utility>

PreviewRequestFilter::PreviewRequestFilter(PageTest isPage, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_isPage(std::move(isPage))
{
}

bool PreviewRequestFilter::OnlyShown(QWebEngineUrlRequestInfo::ResourceType type)
{
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeMainFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeSubFrame:
    case QWebEngineUrlRequestInfo::ResourceTypeStylesheet:
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
    case QWebEngineUrlRequestInfo::ResourceTypeFontResource:
    case QWebEngineUrlRequestInfo::ResourceTypeObject:
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
    case QWebEngineUrlRequestInfo::ResourceTypeFavicon:
        return true;
    // Types not listed, including any a newer engine may add, count as readable by scripts and so
    // are refused for local addresses other than the page.
    default:
        return false;
    }
}

void PreviewRequestFilter::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    const bool local = url.isLocalFile() || url.scheme() == QLatin1String(kPreviewScheme);
    if (local && !OnlyShown(info.resourceType()) && !m_isPage(url))
        info.block(true);
}
