#pragma once
// The address a modified document's preview is shown under. Its path is the
// document's own path, so the page's relative links resolve beside the
// document: the page itself is served from the copy of the current text,
// every other address from the real file. Works at any size, unlike content
// handed to the engine directly.

#include "document/PreviewMime.h"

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
    // this scheme installed. Lives as long as the application object.
    static QWebEngineProfile* Profile();
    // The handler of that profile; null before the profile is made.
    static PreviewScheme* Instance();

    // A new page key: the address's host, so each view serves its own copy.
    QString NewKey();
    // The address under which key serves copyPath for documentPath.
    QUrl Serve(const QString& key, const QString& documentPath, const QString& copyPath);
    void Forget(const QString& key);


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
