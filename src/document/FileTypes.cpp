/*
 * Looks a path's extension up in the file-type table to decide which views and colouring it gets,
 * and keeps a document's own view records. The view and colouring lookups go through
 * MatchFileType, and entry 0 serves as the default for views.
 */
#include "document/FileTypes.h"

#include "framework/PathHelpers.h"

bool ExtensionListContains(const QString& list, const QString& extension)
{
    // Entries are compared whole and with case: "cpp, hpp" becomes "cpp,hpp", which holds "hpp"
    // but not "h".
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
    // Going backwards lets a later entry override an earlier one: if entries 2 and 5 both list the
    // extension, 5 is returned.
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
    // A table that is not empty has an entry 0, so this index is valid without a match.
    return table[size_t(match.value_or(0))].views;
}

bool SourceViewOffered(const FileTypeTable& table, const QString& path)
{
    const QString views = ViewsForPath(table, path);
    return views.isEmpty() || views.at(0) != u'-';
}

int SyntaxKindForPath(const FileTypeTable& table, const QString& path)
{
    const std::optional<int> match = MatchFileType(table, path);
    return match ? table[size_t(*match)].syntaxKind : 0;
}

QStringList OfferedKinds(const FileTypeTable& table, const ViewKindList& kinds,
                         const QString& path)
{
    const QString views = ViewsForPath(table, path);
    QStringList names;
    // Position i in the string belongs to kind i: with three kinds, "s-b" drops the second, while
    // "s" offers all three.
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (qsizetype(i) >= views.size() || views.at(qsizetype(i)) != u'-')
            names.append(kinds[i]->name);
    }
    return names;
}

bool ViewRecords::RegisterViewRecord(const ViewKindList& kinds, const ViewKind& copy)
{
    for (const auto& kind : kinds) {
        if (kind->viewClass != copy.viewClass)
            continue;
        // The first copy registered under a name stays; later ones are refused.
        if (m_records.count(kind->name))
            return false;
        m_records.emplace(kind->name, copy);
        return true;
    }
    return false;
}

void ViewRecords::MarkViewsStale()
{
    for (auto& [name, record] : m_records)
        record.stale = true;
}

ViewKind* ViewRecords::Find(const QString& name)
{
    auto it = m_records.find(name);
    return it == m_records.end() ? nullptr : &it->second;
}
