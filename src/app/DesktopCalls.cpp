/*
 * Hands paths to the desktop as file URLs. Showing an item asks the file manager over the session
 * bus first and falls back to opening a folder, so a desktop without that service still shows the
 * place.
 */
#include "app/DesktopCalls.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool OpenWithDesktop(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool ShowInFileManager(const QString& path)
{
    // The file managers' shared interface on the session bus.
    QDBusInterface manager(QStringLiteral("org.freedesktop.FileManager1"),
                           QStringLiteral("/org/freedesktop/FileManager1"),
                           QStringLiteral("org.freedesktop.FileManager1"),
                           QDBusConnection::sessionBus());
    if (manager.isValid()) {
        const QDBusReply<void> reply = manager.call(
            QStringLiteral("ShowItems"),
            QStringList{QUrl::fromLocalFile(path).toString()}, QString());
        if (reply.isValid())
            return true;
    }
    // Also reached after an error reply. A folder is opened itself, a file through its parent:
    // /a/b.xml opens /a.
    const QFileInfo item(path);
    const QString folder = item.isDir() ? item.absoluteFilePath() : item.absolutePath();
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
