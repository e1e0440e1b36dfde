#pragma once
// File paths as libxml2 takes them as base URLs, and back. Paths are handed
// over percent-encoded, so that a folder with a space or a '%' in its name
// still resolves relative references; libxml2 opens such a URL as a file.

#include <QByteArray>
#include <QString>

// The URL of a file path; empty for an empty path.
QByteArray PathToXmlUrl(const QString& path);
// The path of a URL that libxml2 names (an encoded or plain path, or a
// file: URL); other URLs as they are.
QString XmlUrlToPath(const char* url);
// True for URLs that would need the network (http, https, ftp).
bool IsNetworkUrl(const char* url);
