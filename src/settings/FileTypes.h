#pragma once
// Which views and which colouring a file gets, looked up by its extension in
// the user's file-type table.

#include "settings/AppSettings.h"

#include <QString>

#include <optional>

// Whether the comma-separated list (spaces ignored) holds the extension as
// one of its entries. An empty list holds nothing.
bool ExtensionListContains(const QString& list, const QString& extension);

// Index of the entry whose list holds the path's extension, trying the last
// entry first; the first (default) entry is never matched.
std::optional<int> MatchFileType(const FileTypeTable& table, const QString& path);
// The views string of the matching entry, or of the default entry.
QString ViewsForPath(const FileTypeTable& table, const QString& path);
// Whether a views string offers the view kind at position; a position past
// its end counts as offered.
bool ViewOffered(const QString& views, int position);
// False only when the views string starts with '-'.
bool SourceViewOffered(const FileTypeTable& table, const QString& path);
// The matching entry's colouring; 0 when no entry matches.
int SyntaxKindForPath(const FileTypeTable& table, const QString& path);
