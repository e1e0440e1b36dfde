#include "preview/PreviewFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PreviewFolder {

namespace {

QString g_processFolder;
// Held while this process runs: a folder whose lock nobody holds belongs to
// a run that ended without its exit (a crash, a kill), whatever its pid.
int g_lock = -1;
const QString kLockName = QStringLiteral("/.lock");

QString Tr(const char* text)
{
    return QCoreApplication::translate("PreviewFolder", text);
}

QString CheckText(Check check)
{
    switch (check) {
    case Check::Private:
        return {};
    case Check::Missing:
        return Tr("it does not exist");
    case Check::NotADirectory:
        return Tr("it is not a folder");
    case Check::OtherOwner:
        return Tr("it belongs to another user");
    case Check::OpenToOthers:
        return Tr("other users may open it");
    }
    return {};
}

// mkdtemp with a template inside parent; empty on failure.
QString MakeUnique(const QString& parent, const QString& prefix, QString* why)
{
    QByteArray pattern = QFile::encodeName(parent + u'/' + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    return QFile::decodeName(pattern);
}

// Takes the folder's lock without waiting; -1 when another process holds it
// or there is none.
int TakeLock(const QString& folder, bool create)
{
    const int fd = ::open(QFile::encodeName(folder + kLockName).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Copies left by runs that ended without their exit go; running ones keep theirs.
void SweepEndedRuns(const QString& user)
{
    const QStringList folders = QDir(user).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& name : folders) {
        const QString folder = user + u'/' + name;
        if (folder == g_processFolder || CheckPrivate(folder) != Check::Private)
            continue;
        const int fd = TakeLock(folder, false);
        if (fd < 0)
            continue;
        RemoveTree(folder);
        ::close(fd);
    }
}

} // namespace

Check CheckPrivate(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return Check::Missing;
    if (!S_ISDIR(info.st_mode))
        return Check::NotADirectory;
    if (info.st_uid != ::geteuid())
        return Check::OtherOwner;
    if (info.st_mode & (S_IRWXG | S_IRWXO))
        return Check::OpenToOthers;
    return Check::Private;
}

bool MakePrivate(const QString& path, QString* why)
{
    if (::mkdir(QFile::encodeName(path).constData(), S_IRWXU) != 0 && errno != EEXIST) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    // Also for a folder just made: someone may have put one there first.
    const Check check = CheckPrivate(path);
    if (check != Check::Private && why)
        *why = CheckText(check);
    return check == Check::Private;
}

QString BaseFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)
        && CheckPrivate(runtime) == Check::Private)
        return runtime;
    return QDir::tempPath();
}

QString UserFolder()
{
    return BaseFolder() + QStringLiteral("/orvane-preview-") + QString::number(::geteuid());
}

QString ProcessFolder(QString* why)
{
    // Checked on every use: the folder could have been replaced meanwhile.
    if (!g_processFolder.isEmpty() && CheckPrivate(g_processFolder) == Check::Private)
        return g_processFolder;
    g_processFolder.clear();
    const QString user = UserFolder();
    QString reason;
    if (!MakePrivate(user, &reason)) {
        if (why)
            *why = QDir::toNativeSeparators(user) + QStringLiteral(": ") + reason;
        return {};
    }
    g_processFolder = MakeUnique(user, QString::number(::getpid()) + u'-', &reason);
    if (g_processFolder.isEmpty()) {
        if (why)
            *why = QDir::toNativeSeparators(user) + QStringLiteral(": ") + reason;
        return {};
    }
    if (g_lock >= 0)
        ::close(g_lock);
    g_lock = TakeLock(g_processFolder, true);
    SweepEndedRuns(user);
    return g_processFolder;
}

QString NewDocumentFolder(QString* why)
{
    const QString process = ProcessFolder(why);
    if (process.isEmpty())
        return {};
    QString reason;
    const QString folder = MakeUnique(process, QStringLiteral("doc-"), &reason);
    if (folder.isEmpty() && why)
        *why = QDir::toNativeSeparators(process) + QStringLiteral(": ") + reason;
    return folder;
}

void RemoveTree(const QString& path)
{
    // QDir::removeRecursively removes a link itself, not what it points at.
    if (!path.isEmpty() && CheckPrivate(path) == Check::Private)
        QDir(path).removeRecursively();
}

void RemoveProcessFolder()
{
    RemoveTree(g_processFolder);
    g_processFolder.clear();
    if (g_lock >= 0)
        ::close(std::exchange(g_lock, -1));
}

} // namespace PreviewFolder
