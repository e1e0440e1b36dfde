/*
 * Looks up a path's extension in the file-type table and derives the views and colouring from the
 * entry found; the lookups share MatchFileType, so they agree on which entry applies.
 */
#include "settings/FileTypes.h"

#include "framework/PathHelpers.h"

bool ExtensionListContains(const QString& list, const QString& extension)
{
    QString compact = list;
    compact.remove(u' ');
    if (compact.isEmpty())
        return false;
    qsizetype pos = 0;
    while (pos < compact.size()) {
        const qsizetype comma = compact.indexOf(u',', pos);
        if (comma < 0) {
            // The rest of the list is the last entry (all of it without a comma).
            return QStringView(compact).mid(pos) == extension;
        }
        // Whole entries are compared, case-sensitively: with "cpp, c" the spaces go first, "cpp"
        // is not equal to "c", and the last entry then matches.
        if (QStringView(compact).mid(pos, comma - pos) == extension)
            return true;
        pos = comma + 1;
    }
    // A comma at the very end adds no entry.
    return false;
}

std::optional<int> MatchFileType(const FileTypeTable& table, const QString& path)
{
    const QString extension = ExtensionPart(path);
    // Stops at 1 to leave out the default entry; an empty table starts at -1 and skips the loop.
    for (int i = int(table.size()) - 1; i >= 1; --i) {
        if (ExtensionListContains(table[size_t(i)].extensions, extension))
            return i;
    }
    return std::nullopt;
}

QString ViewsForPath(const FileTypeTable& table, const QString& path)
{
    if (table.empty())
        return QStringLiteral("sxb");
    const std::optional<int> match = MatchFileType(table, path);
    // Index 0 is valid here because the empty table has already returned.
    return table[size_t(match.value_or(0))].views;
}

bool ViewOffered(const QString& views, int position)
{
    return position >= views.size() || views.at(position) != u'-';
}

bool SourceViewOffered(const FileTypeTable& table, const QString& path)
{
    return ViewOffered(ViewsForPath(table, path), 0);
}

int SyntaxKindForPath(const FileTypeTable& table, const QString& path)
{
    const std::optional<int> match = MatchFileType(table, path);
    // Without a match the default entry's own kind is not consulted, unlike its views.
    return match ? table[size_t(*match)].syntaxKind : 0;
}
