/*
 * Reads a file's stamp with one stat call, and sorts paths by their slashes alone, without
 * touching the disk.
 */
#include "watcher/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

std::optional<FileStamp> ReadFileStamp(const QString& path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    FileStamp stamp;
    stamp.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.size = st.st_size;
    stamp.inode = st.st_ino;
    stamp.device = st.st_dev;
    return stamp;
}

QString DirectoryOf(const QString& path)
{
    // Without a slash lastIndexOf gives -1, so left(0) is empty; "/a/b" gives "/a/".
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool IsDirectoryPath(const QString& path)
{
    return path.endsWith(QLatin1Char('/'));
}
