#pragma once
// Where the preview's copies of modified documents go: a folder only this
// user can enter, one folder per running process inside it and one per
// document inside that, so no other user can read or plant a copy and two
// documents never share one.

#include <QString>

namespace PreviewFolder {

enum class Check { Private, Missing, NotADirectory, OtherOwner, OpenToOthers };

// Looks at path itself, never through a symbolic link.
Check CheckPrivate(const QString& path);
// Makes path with mode 0700 unless it is there; true when it then passes the
// check, otherwise why says what is wrong.
bool MakePrivate(const QString& path, QString* why);

// The user's runtime folder when it is usable, else the system's temporary one.
QString BaseFolder();
// The private folder of this user under the base.
QString UserFolder();
// This process's folder inside the user's, made on first use (when the
// folders of runs that ended without their exit are removed); empty with why
// set when the user's folder cannot be trusted.
QString ProcessFolder(QString* why);
// A new empty folder for one document; empty with why set on failure.
QString NewDocumentFolder(QString* why);
// Removes a folder and everything in it, never following links out of it.
void RemoveTree(const QString& path);
// At exit: this process's copies go; another running instance keeps its own.
void RemoveProcessFolder();

} // namespace PreviewFolder
