/*
 * Converts between file paths and the percent-encoded URLs libxml2 works with, and recognises
 * network URLs by their scheme, ignoring case.
 */
#include "xml/XmlUrl.h"

#include <QUrl>

#include <cstring>
#include <strings.h>

QByteArray PathToXmlUrl(const QString& path)
{
    // '/' stays, so libxml2 still sees the folders to resolve against.
    return QUrl::toPercentEncoding(path, "/");
}

QString XmlUrlToPath(const char* url)
{
    if (!url || !*url)
        return QString();
    const char* text = url;
    if (strncasecmp(text, "file://localhost/", 17) == 0)
        text += 16;
    else if (strncasecmp(text, "file:///", 8) == 0)
        text += 7;
    else if (std::strstr(text, "://"))
        return QString::fromUtf8(text);
    return QString::fromUtf8(QByteArray::fromPercentEncoding(QByteArray(text)));
}

bool IsNetworkUrl(const char* url)
{
    return url
        && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0
            || strncasecmp(url, "ftp://", 6) == 0);
}
