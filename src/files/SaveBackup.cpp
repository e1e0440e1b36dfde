#include "files/SaveBackup.h"

#include <QStringBuilder>

#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Room for the unique suffix within the 255-byte limit of a name.
constexpr qsizetype kNameKept = 200;

// Creates the missing folders of path, each private to this user.
int MakePrivateFolder(const QByteArray& path)
{
    for (qsizetype slash = path.indexOf('/', 1); ; slash = path.indexOf('/', slash + 1)) {
        const QByteArray part = slash < 0 ? path : path.left(slash);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return errno;
        if (slash < 0)
            break;
    }
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    // Others must not read the copies even in a folder made by someone else.
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return errno;
    return 0;
}

} // namespace

QByteArray SaveBackup::Folder()
{
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!cache.startsWith('/')) {
        QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) {
            const passwd* user = ::getpwuid(::geteuid());
            home = user && user->pw_dir ? QByteArray(user->pw_dir) : QByteArray("/tmp");
        }
        cache = home + QByteArrayLiteral("/.cache");
    }
    while (cache.size() > 1 && cache.endsWith('/'))
        cache.chop(1);
    return cache + QByteArrayLiteral("/orvane/backup");
}

int SaveBackup::Make(int source, const QByteArray& fileName)
{
    const QByteArray folder = Folder();
    if (const int error = MakePrivateFolder(folder))
        return error;
    if (::fstat(source, &m_original) != 0)
        return errno;
    QByteArray name = folder + '/' + fileName.left(kNameKept) + QByteArrayLiteral("-XXXXXX");
    // Made 0600 and exclusively, whatever the umask.
    m_fd.Reset(::mkostemp(name.data(), O_CLOEXEC));
    if (!m_fd.IsOpen())
        return errno;
    m_path = name;
    int error = CopyContents(source, m_fd.Get());
    if (!error && ::fdatasync(m_fd.Get()) != 0)
        error = errno;
    if (error) {
        Remove();
        return error;
    }
    // The copy must survive a crash during the overwrite that follows.
    SyncFolder(folder);
    return 0;
}

int SaveBackup::RestoreInto(int target)
{
    if (::ftruncate(target, 0) != 0)
        return errno;
    if (const int error = CopyContents(m_fd.Get(), target))
        return error;
    // The old time too, so the restored file still counts as unchanged.
    const timespec times[2] = {m_original.st_atim, m_original.st_mtim};
    ::futimens(target, times);
    return ::fsync(target) == 0 ? 0 : errno;
}

void SaveBackup::Remove()
{
    m_fd.Close();
    if (!m_path.isEmpty())
        ::unlink(m_path.constData());
    m_path.clear();
}
