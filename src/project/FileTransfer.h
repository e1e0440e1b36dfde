#pragma once
// Copying and moving the files of a project on disk, never replacing a file
// the user has not agreed to lose.

#include <QString>

// Fails when target exists.
bool CopyFileKeeping(const QString& source, const QString& target);
// Replaces target at once: the copy is made beside it and renamed over it,
// so a failed copy leaves the old file.
bool CopyFileReplacing(const QString& source, const QString& target);
// Fails when target exists, also when it appears during the move.
bool MoveFileKeeping(const QString& source, const QString& target);
// Renames a file or directory, failing when target exists; 0 or the
// system's error number.
int RenameKeeping(const QString& source, const QString& target);
