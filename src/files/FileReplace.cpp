#include "files/FileReplace.h"

#include "files/PosixFile.h"
#include "files/SaveFileHooks.h"

#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr mode_t kPermissionBits = 01777;
constexpr mode_t kSetIdBits = 06000;

// The folder takes no new file, but the file itself may still be writable.
bool FolderRefusesNewFiles(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

// The name cannot be replaced: a file mounted into place (EBUSY, EXDEV), or a
// sticky folder where the file belongs to someone else (EPERM, EACCES).
bool RenameImpossible(int error)
{
    return error == EBUSY || error == EXDEV || error == EPERM || error == EACCES;
}

mode_t CurrentUmask()
{
    // Reading it through umask() would change it for a moment under other threads.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("Umask:", 0) == 0)
            return mode_t(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A new name next to the target, so the final rename stays on one file
// system. Private from its first moment, whatever the umask.
int CreateTemporary(const QByteArray& folder, QByteArray& path, UniqueFd& fd)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + QByteArrayLiteral("/CRE")
               + QByteArray::number(QRandomGenerator::global()->generate() & 0xFFFFFF, 16)
                     .rightJustified(6, '0')
               + QByteArrayLiteral(".tmp");
        fd.Reset(::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (fd.IsOpen())
            return 0;
        if (errno != EEXIST)
            return errno;
    }
    return EEXIST;
}

// Owner, group and permissions of the file being replaced, before any data:
// the new text is never open to more people than the old one was.
int TakeOverAccess(int fd, const struct stat* old)
{
    if (!old)
        return ::fchmod(fd, 0666 & ~CurrentUmask()) == 0 ? 0 : errno;
    // Only an administrator may give a file away; anyone may keep its group
    // when they belong to it. A refusal leaves the file ours.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
        const int kept = ::fchown(fd, uid_t(-1), old->st_gid);
        (void)kept;
    }
    return ::fchmod(fd, old->st_mode & kPermissionBits) == 0 ? 0 : errno;
}

} // namespace

SaveOutcome ReplaceFileContents(const QByteArray& target, const ContentWriter& write,
                                Durability durability, const ReplaceCheck& check)
{
    const bool flush = durability == Durability::Flushed;
    struct stat old {};
    const bool existed = ::stat(target.constData(), &old) == 0;
    const bool inPlacePossible = existed && S_ISREG(old.st_mode);
    // A rename would give this name a new file and cut it off from the others.
    if (inPlacePossible && old.st_nlink > 1)
        return WriteInPlace(target, write, check);

    const QByteArray folder = FolderOf(target);
    QByteArray tempPath;
    UniqueFd fd;
    if (const int error = CreateTemporary(folder, tempPath, fd)) {
        if (inPlacePossible && FolderRefusesNewFiles(error))
            return WriteInPlace(target, write, check);
        return SaveOutcome::Failed(error);
    }

    SaveOutcome outcome;
    int error = TakeOverAccess(fd.Get(), existed ? &old : nullptr);
    if (!error) {
        RunBeforeFirstWrite(tempPath, fd.Get());
        error = write(fd.Get());
    }
    // A write by anyone but an administrator clears these bits, so they come last.
    if (!error && existed && (old.st_mode & kSetIdBits) != 0
        && ::fchmod(fd.Get(), old.st_mode & 07777) != 0)
        error = errno;
    if (!error && flush && ::fdatasync(fd.Get()) != 0)
        error = errno;
    if (!error)
        outcome.written = FileIdentity::OfDescriptor(fd.Get());
    if (!error)
        error = fd.Close();
    bool renameFailed = false;
    if (!error && check && !check())
        error = ECANCELED;
    if (!error && ::rename(tempPath.constData(), target.constData()) != 0) {
        error = errno;
        renameFailed = true;
    }
    if (error) {
        fd.Close();
        ::unlink(tempPath.constData());
        if (renameFailed && inPlacePossible && RenameImpossible(error))
            return WriteInPlace(target, write, check);
        return SaveOutcome::Failed(error);
    }
    if (flush)
        SyncFolder(folder);
    return outcome;
}
