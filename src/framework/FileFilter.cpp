/*
 * Turns the string table's bar-separated name and pattern pairs into one filter string for a file
 * dialog.
 */
#include "framework/FileFilter.h"

#include <QRegularExpression>
#include <QStringList>

QString DialogFilterFromTable(const char* tableFilter)
{
    const QStringList parts =
        QString::fromUtf8(tableFilter ? tableFilter : "").split(u'|', Qt::SkipEmptyParts);
    QStringList filters;
    // "C files (*.c;*.h)|*.c;*.h||" gives "C files (*.c *.h)". The empty parts at the end were
    // skipped, and an unpaired last part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Patterns may be separated by ';' or ','; the dialog wants spaces.
        const QString patterns =
            parts[i + 1].split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)
                .join(u' ');
        QString name = parts[i];
        const qsizetype paren = name.lastIndexOf(u'(');
        if (paren >= 0)
            name = name.left(paren).trimmed();
        filters.append(name + QStringLiteral(" (") + patterns + u')');
    }
    return filters.join(QStringLiteral(";;"));
}
