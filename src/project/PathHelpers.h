#pragma once
// Splitting paths into folder, file name and extension on the native
// separator.

#include <QString>

// s with a separator at its end.
QString AddBackslash(const QString& s);
// s up to and including the last separator; empty when there is none.
QString DirectoryPart(const QString& s);
// s after the last separator; all of s when there is none.
QString FileNamePart(const QString& s);
// s after the last dot when that dot lies after the last separator;
// otherwise empty.
QString ExtensionPart(const QString& s);
