#pragma once
// The address a document's preview is shown under. Its path is the
// document's own path, so the page's relative links resolve beside the
// document: the page itself is served from a copy of the current text (or
// from the file while it is unchanged), every other address is sent on to
// the real file, which the engine loads as any local file: shown, never
// readable by the page's scripts. Works at any size, unlike content handed
// to the engine directly.

#include "preview/PreviewMime.h"

#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

#include <map>

class QWebEngineProfile;

class PreviewScheme : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    static QByteArray Name() { return QByteArray(kPreviewScheme); }
    // Before the application object exists, as the engine requires.
    static void Register();

    // The private profile every preview shows in: nothing kept on disk,
    // this scheme installed, local files closed to scripts. Lives as long as the application object.
    static QWebEngineProfile* Profile();
    // The handler of that profile; null before the profile is made.
    static PreviewScheme* Instance();

    // A new page key: the address's host, so each view serves its own copy.
    QString NewKey();
    // The address under which key serves copyPath for documentPath.
    QUrl Serve(const QString& key, const QString& documentPath, const QString& copyPath);
    void Forget(const QString& key);
    // Whether url is the page itself of one of the served addresses.
    bool IsDocument(const QUrl& url) const;


    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    struct Page
    {
        QString documentPath;
        QString copyPath;
    };
    std::map<QString, Page> m_pages;
    int m_nextKey = 1;
};
