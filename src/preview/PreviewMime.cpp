/*
 * Picks the type from the name's extension first and reads the file's bytes only when the
 * extension is unknown, so an unreadable file ends as text/plain.
 */
#include "preview/PreviewMime.h"

#include <QFile>
#include <QMimeDatabase>

QString PreviewMimeType(const QString& name, const QString& file)
{
    static const QMimeDatabase database;
    QMimeType type = database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (type.isDefault()) {
        QFile data(file);
        if (data.open(QIODevice::ReadOnly))
            type = database.mimeTypeForData(&data);
    }
    if (type.isDefault() || !type.isValid())
        return QStringLiteral("text/plain");
    return type.name();
}
