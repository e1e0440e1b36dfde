// Saving where a rename cannot replace the file: a folder that takes no new
// file, a file mounted into place, a file with several names. The file is
// overwritten where it is, behind a private backup copy of its old text.

#include "files/FileReplace.h"

#include "files/PosixFile.h"
#include "files/SaveBackup.h"
#include "files/SaveFileHooks.h"

#include <QCoreApplication>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("CTextBuffer", text);
}

} // namespace

SaveOutcome WriteInPlace(const QByteArray& target, const ContentWriter& write,
                         const ReplaceCheck& check)
{
    UniqueFd fd(::open(target.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.IsOpen())
        return SaveOutcome::Failed(errno);
    struct stat st {};
    if (::fstat(fd.Get(), &st) != 0)
        return SaveOutcome::Failed(errno);
    if (!S_ISREG(st.st_mode))
        return SaveOutcome::Failed(EINVAL);

    if (check && !check())
        return SaveOutcome::Failed(ECANCELED);
    SaveBackup backup;
    if (const int error = backup.Make(fd.Get(), FileNameOf(target))) {
        return SaveOutcome::Failed(
            error, tr("No backup copy of the file could be made in %1, so it was left as it was.")
                       .arg(QFile::decodeName(SaveBackup::Folder())));
    }
    int error = ::ftruncate(fd.Get(), 0) == 0 ? 0 : errno;
    if (!error && ::lseek(fd.Get(), 0, SEEK_SET) < 0)
        error = errno;
    if (!error) {
        RunBeforeFirstWrite(target, fd.Get());
        error = write(fd.Get());
    }
    if (!error && ::fsync(fd.Get()) != 0)
        error = errno;
    if (!error) {
        SaveOutcome outcome;
        outcome.written = FileIdentity::OfDescriptor(fd.Get());
        backup.Remove();
        return outcome;
    }

    // The new text did not make it to disk whole: the old one goes back.
    if (backup.RestoreInto(fd.Get()) == 0) {
        backup.Remove();
        return SaveOutcome::Failed(error, tr("The file was restored as it was."));
    }
    return SaveOutcome::Failed(
        error, tr("The file could not be restored; its original text is kept in %1.")
                   .arg(QFile::decodeName(backup.Path())));
}
