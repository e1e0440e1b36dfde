#pragma once
// Replaces the contents of a file so that no moment exists without either the
// old or the new text on disk, and nobody gains a look at the new text that
// the old file did not give them.

#include "files/FileIdentity.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>

struct SaveOutcome
{
    int error = 0;        // errno of the call that failed; 0 on success
    QString detail;       // what the user should know beyond the error's text
    FileIdentity written; // the file as the save left it

    static SaveOutcome Failed(int error, QString detail = {})
    {
        SaveOutcome outcome;
        outcome.error = error;
        outcome.detail = std::move(detail);
        return outcome;
    }
};

// Writes the new text to the descriptor it is given; 0 or an errno.
using ContentWriter = std::function<int(int fd)>;

// How far a replace waits for the disk: a user's file is flushed before it
// replaces the old one; a scratch copy another program reads at once and
// nobody needs after a crash is not.
enum class Durability { Flushed, Scratch };

// Asked at the last moment before the new text takes the old one's place
// (the rename, or the in-place truncation), when another program may have
// replaced the file during a long write; false leaves the file as it is and
// the save fails with ECANCELED.
using ReplaceCheck = std::function<bool()>;

// target is the real file (links already followed). Normally a private
// temporary file next to it is written and renamed over it; where that cannot
// work the file is written in place behind a backup copy.
SaveOutcome ReplaceFileContents(const QByteArray& target, const ContentWriter& write,
                                Durability durability = Durability::Flushed,
                                const ReplaceCheck& check = {});

// The in-place half on its own: the old text is copied to a private backup,
// the file is truncated and written, and the backup is copied back on failure.
SaveOutcome WriteInPlace(const QByteArray& target, const ContentWriter& write,
                         const ReplaceCheck& check = {});
