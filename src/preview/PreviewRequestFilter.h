#pragma once
// Keeps a previewed page's scripts from reading local files: a request whose
// answer goes to a script (fetch, XMLHttpRequest and the like) may reach the
// page itself, never another local file. What a page only shows (images,
// styles, scripts it runs, frames) loads as before.

#include <QWebEngineUrlRequestInterceptor>

#include <functional>

class PreviewRequestFilter : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    // Whether an address is a preview's page itself.
    using PageTest = std::function<bool(const QUrl&)>;

    PreviewRequestFilter(PageTest isPage, QObject* parent);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // Whether the engine only shows or runs what a request of this type loads.
    static bool OnlyShown(QWebEngineUrlRequestInfo::ResourceType type);

private:
    PageTest m_isPage;
};
