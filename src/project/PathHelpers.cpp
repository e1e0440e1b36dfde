/*
 * Cuts paths at the last native separator as plain text, without looking at the disk.
 */
#include "project/PathHelpers.h"

#include <QDir>

namespace {
const QChar kSeparator = QDir::separator();
}

QString AddBackslash(const QString& s)
{
    return s.endsWith(kSeparator) ? s : s + kSeparator;
}

QString DirectoryPart(const QString& s)
{
    return s.left(s.lastIndexOf(kSeparator) + 1);
}

QString FileNamePart(const QString& s)
{
    return s.mid(s.lastIndexOf(kSeparator) + 1);
}

QString ExtensionPart(const QString& s)
{
    const qsizetype dot = s.lastIndexOf(u'.');
    // For "/a.b/c" the dot at 2 lies before the separator at 4, so there is no extension.
    if (dot < 0 || dot < s.lastIndexOf(kSeparator))
        return {};
    return s.mid(dot + 1);
}
