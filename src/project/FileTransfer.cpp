#include "project/FileTransfer.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

bool CopyFileKeeping(const QString& source, const QString& target)
{
    return QFile::copy(source, target);
}

bool CopyFileReplacing(const QString& source, const QString& target)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString temporary = target + QStringLiteral(".copy")
                                  + QString::number(QRandomGenerator::global()->generate(), 16);
        if (QFile::exists(temporary))
            continue;
        if (!QFile::copy(source, temporary))
            return false;
        if (::rename(QFile::encodeName(temporary).constData(),
                     QFile::encodeName(target).constData()) == 0)
            return true;
        QFile::remove(temporary);
        return false;
    }
    return false;
}

bool MoveFileKeeping(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return true;
    switch (errno) {
    case EXDEV:
        // Another file system: a copy that keeps an existing target, then
        // the source goes.
        if (!QFile::copy(source, target))
            return false;
        if (QFile::remove(source))
            return true;
        QFile::remove(target);
        return false;
    case EINVAL:
    case ENOSYS:
        // A file system without the no-replace rename: a second name fails
        // when the target exists, then the first name goes.
        if (::link(from.constData(), to.constData()) != 0)
            return false;
        if (::unlink(from.constData()) == 0)
            return true;
        ::unlink(to.constData());
        return false;
    default:
        return false;
    }
}

int RenameKeeping(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error != EINVAL && error != ENOSYS)
        return error;
    // A file system without the no-replace rename: look first. EINVAL may
    // also mean a directory into itself, which the plain rename reports.
    struct stat status;
    if (::lstat(to.constData(), &status) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}
