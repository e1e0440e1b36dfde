#pragma once
// Which views and which colouring a file gets, looked up by its extension in
// the user's file-type table.

#include "app/AppSettings.h"
#include "document/ViewKind.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

// Whether the comma-separated list (spaces ignored) holds the extension as
// one of its entries. An empty list holds nothing.
bool ExtensionListContains(const QString& list, const QString& extension);

// Index of the entry whose list holds the path's extension, trying the last
// entry first; the first (default) entry is never matched.
std::optional<int> MatchFileType(const FileTypeTable& table, const QString& path);
// The views string of the matching entry, or of the default entry.
QString ViewsForPath(const FileTypeTable& table, const QString& path);
// False only when the views string starts with '-'.
bool SourceViewOffered(const FileTypeTable& table, const QString& path);
// The matching entry's colouring; 0 when no entry matches.
int SyntaxKindForPath(const FileTypeTable& table, const QString& path);
// Names of the view kinds offered, in kind order. A position past the end
// of the views string counts as offered.
QStringList OfferedKinds(const FileTypeTable& table, const ViewKindList& kinds,
                         const QString& path);

// A document's own copies of the view kinds, by kind name.
class ViewRecords
{
public:
    // Stores a copy under the name of the global kind with the same view
    // class; nothing when no kind has that class or the name is taken.
    bool RegisterViewRecord(const ViewKindList& kinds, const ViewKind& copy);
    // Every copy must be rebuilt before it is shown again.
    void MarkViewsStale();

    ViewKind* Find(const QString& name);
    int Count() const { return int(m_records.size()); }

private:
    std::map<QString, ViewKind> m_records;
};
