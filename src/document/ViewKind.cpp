/*
 * Builds the list of view kinds, filters it by the views string of a file's type, and keeps a
 * document's own copies by kind name. A kind's index in the list is also its position in that
 * string, so reordering MakeViewKinds changes which views files are offered.
 */
#include "document/ViewKind.h"

#include "settings/FileTypes.h"

ViewKindList MakeViewKinds()
{
    ViewKindList kinds;
    kinds.push_back(std::make_unique<ViewKind>(QStringLiteral("Source"),
                                               QStringLiteral("CSourceView"), true));
    kinds.push_back(std::make_unique<ViewKind>(QStringLiteral("XML Tree"),
                                               QStringLiteral("CXMLTreeView"), false));
    kinds.push_back(std::make_unique<ViewKind>(QStringLiteral("Browser"),
                                               QStringLiteral("CBrowserView"), false));
    return kinds;
}

QStringList OfferedKinds(const FileTypeTable& table, const ViewKindList& kinds,
                         const QString& path)
{
    const QString views = ViewsForPath(table, path);
    QStringList names;
    for (size_t i = 0; i < kinds.size(); ++i) {
        if (ViewOffered(views, int(i)))
            names.append(kinds[i]->name);
    }
    return names;
}

// Matches by view class but stores under the global kind's name, whatever name the copy carries.
// An earlier record under that name stays as it is.
bool ViewRecords::RegisterViewRecord(const ViewKindList& kinds, const ViewKind& copy)
{
    for (const auto& kind : kinds) {
        if (kind->viewClass != copy.viewClass)
            continue;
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

// Map entries do not move, so the pointer stays good while other records are added.
ViewKind* ViewRecords::Find(const QString& name)
{
    auto it = m_records.find(name);
    return it == m_records.end() ? nullptr : &it->second;
}

const ViewKind* ViewRecords::Find(const QString& name) const
{
    auto it = m_records.find(name);
    return it == m_records.end() ? nullptr : &it->second;
}
