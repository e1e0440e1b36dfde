#pragma once
// A private copy of a file that is about to be overwritten in place, kept in
// the user's cache folder ($XDG_CACHE_HOME/orvane/backup, folder 0700, file
// 0600) until the new text is safely on disk, and copied back when it is not.

#include "files/PosixFile.h"

#include <QByteArray>

#include <sys/stat.h>

class SaveBackup
{
public:
    SaveBackup() = default;
    // Closes the copy but leaves it on disk unless Remove() was called: after
    // a failed restore it holds the only copy of the original.
    ~SaveBackup() = default;
    SaveBackup(const SaveBackup&) = delete;
    SaveBackup& operator=(const SaveBackup&) = delete;

    // Copies the whole file behind `source` and flushes the copy to disk.
    // 0 or the errno of the failing call; nothing is left behind on failure.
    int Make(int source, const QByteArray& fileName);
    // Puts the copied bytes and modification time back into `target`.
    int RestoreInto(int target);
    void Remove();
    const QByteArray& Path() const { return m_path; }

    static QByteArray Folder();

private:
    UniqueFd m_fd;
    QByteArray m_path;
    struct stat m_original {};
};
