#pragma once
// Splitting paths into folder, file name and extension on the native
// separator, and matching file names with wildcard patterns.

#include <QString>
#include <QStringList>

#include <string_view>

// s with a separator at its end.
QString AddBackslash(const QString& s);
// s up to and including the last separator; empty when there is none.
QString DirectoryPart(const QString& s);
// s after the last separator; all of s when there is none.
QString FileNamePart(const QString& s);
// s after the last dot when that dot lies after the last separator;
// otherwise empty.
QString ExtensionPart(const QString& s);
// path made absolute against base (the working folder when empty), with
// "." and ".." resolved; a separator at its end stays. Empty stays empty.
QString AbsolutePath(const QString& path, const QString& base = QString());

// The patterns of a file-type list such as "*.xml;*.xsl": the list with ';'
// appended is cut at its first ',' (or, when it has none left, its first
// ';') again and again, so every ',' separates before any ';' does ("a;b,c"
// gives "a;b" and "c"). Empty patterns are kept.
QStringList SplitPatterns(const QString& list);

// Whether a file name matches a wildcard pattern as directory listings do:
// '*' any run of characters, '?' one character, ASCII letters in either
// case; a pattern ending in ".*" also matches names without a dot ("*.*"
// matches every name, "readme.*" matches "readme").
bool MatchesWildcard(const QString& name, const QString& pattern);
// The same for UTF-8 bytes (a name need not be valid UTF-8; '?' takes one
// encoded character).
bool MatchesWildcardUtf8(std::string_view name, std::string_view pattern);
