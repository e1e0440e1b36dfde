// The folder of preview copies: private on creation, refused when anyone
// else could have made or entered it, one folder per document, and only this
// process's copies removed at exit.

#include "preview/PreviewFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using PreviewFolder::Check;

namespace {

// The system calls take bytes in the file system's encoding. The array is a temporary, so its
// constData() may be used only within the same statement.
QByteArray Native(const QString& path)
{
    return QFile::encodeName(path);
}

// Uses lstat, so a link is described itself and not its target. The mask drops the file type and
// keeps the permission bits: 040755 becomes 0755. A path that cannot be read gives 0.
mode_t Mode(const QString& path)
{
    struct stat info;
    return ::lstat(Native(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Gives uid_t(-1) when the path cannot be read, so the comparison with our own id fails.
uid_t Owner(const QString& path)
{
    struct stat info;
    return ::lstat(Native(path).constData(), &info) == 0 ? info.st_uid : uid_t(-1);
}

// Points the runtime folder at a private temporary one for the test's span.
class RuntimeFolder
{
public:
    // The old value is read in the initializer list, before the body overwrites the variable.
    RuntimeFolder() : m_old(qgetenv("XDG_RUNTIME_DIR"))
    {
        qputenv("XDG_RUNTIME_DIR", Native(m_dir.path()));
    }
    ~RuntimeFolder()
    {
        // Has to come while the variable still names the temporary folder, and it lets the next
        // test in this process start with a process folder of its own.
        PreviewFolder::RemoveProcessFolder();
        qputenv("XDG_RUNTIME_DIR", m_old);
    }
    QString Path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

} // namespace

TEST(PreviewFolder, IsMadePrivateAndOwnedByUs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copies"));
    ::umask(022);
    // Under the mask of 022 an ordinary new folder would get 0755, so finding 0700 shows that the
    // mode was asked for.
    QString why;
    ASSERT_TRUE(PreviewFolder::MakePrivate(path, &why)) << why.toStdString();
    EXPECT_EQ(Mode(path), mode_t(0700));
    EXPECT_EQ(Owner(path), ::geteuid());
    // A second start finds it and keeps it.
    EXPECT_TRUE(PreviewFolder::MakePrivate(path, &why));
}

TEST(PreviewFolder, RefusesAFolderSomeoneElseCouldHaveMade)
{
    QTemporaryDir dir;
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_EQ(::mkdir(Native(open).constData(), 0700), 0);
    // chmod is not cut by the process's mask, so the folder has exactly this mode whatever an
    // earlier test has set.
    ASSERT_EQ(::chmod(Native(open).constData(), 0755), 0);
    const QString privateOne = dir.filePath(QStringLiteral("private"));
    ASSERT_EQ(::mkdir(Native(privateOne).constData(), 0700), 0);
    // The target is a good private folder, so being a link is the only ground for refusing this
    // one.
    const QString link = dir.filePath(QStringLiteral("link"));
    ASSERT_EQ(::symlink(Native(privateOne).constData(), Native(link).constData()), 0);
    const QString file = dir.filePath(QStringLiteral("file"));
    QFile(file).open(QIODevice::WriteOnly);
    // Root can give a folder away; anyone else finds the root folder owned by another.
    QString foreign = QStringLiteral("/");
    if (::geteuid() == 0) {
        foreign = dir.filePath(QStringLiteral("foreign"));
        ASSERT_EQ(::mkdir(Native(foreign).constData(), 0700), 0);
        // The mode stays 0700, which leaves the owner as the only thing wrong with it.
        ASSERT_EQ(::chown(Native(foreign).constData(), 65534, 65534), 0);
    }

    // The root folder is commonly open to others too, so without root rights its case holds only
    // if the owner is looked at before the mode.
    const struct
    {
        QString path;
        Check check;
    } cases[] = {
        {open, Check::OpenToOthers},
        {link, Check::NotADirectory},
        {file, Check::NotADirectory},
        {foreign, Check::OtherOwner},
        {dir.filePath(QStringLiteral("none")), Check::Missing},
        {privateOne, Check::Private},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PreviewFolder::CheckPrivate(c.path), c.check) << c.path.toStdString();
        // MakePrivate would create the missing folder and accept the private one, so only the
        // other cases must fail and give a reason.
        if (c.check == Check::Missing || c.check == Check::Private)
            continue;
        QString why;
        EXPECT_FALSE(PreviewFolder::MakePrivate(c.path, &why)) << c.path.toStdString();
        EXPECT_FALSE(why.isEmpty()) << c.path.toStdString();
    }
    // Refusing changes nothing it was given.
    EXPECT_EQ(Mode(open), mode_t(0755));
}

TEST(PreviewFolder, GivesEachDocumentItsOwnFolderAndRemovesOnlyThisProcesssAtExit)
{
    // Comes first because the paths below are worked out from the variable it sets.
    RuntimeFolder runtime;
    EXPECT_EQ(PreviewFolder::BaseFolder(), runtime.Path());
    const QString user = PreviewFolder::UserFolder();
    EXPECT_TRUE(user.startsWith(runtime.Path() + u'/'));

    QString why;
    const QString first = PreviewFolder::NewDocumentFolder(&why);
    const QString second = PreviewFolder::NewDocumentFolder(&why);
    ASSERT_FALSE(first.isEmpty()) << why.toStdString();
    ASSERT_FALSE(second.isEmpty()) << why.toStdString();
    EXPECT_NE(first, second);
    // Asked for after the document folders and still the same folder: the layers are base, user,
    // process, document, each directly inside the one before from the user folder down.
    const QString process = PreviewFolder::ProcessFolder(&why);
    for (const QString& folder : {user, process, first, second})
        EXPECT_EQ(PreviewFolder::CheckPrivate(folder), Check::Private) << folder.toStdString();
    EXPECT_EQ(QFileInfo(first).absolutePath(), process);
    EXPECT_EQ(QFileInfo(process).absolutePath(), user);

    // Another running instance's copies beside ours.
    const QString other = user + QStringLiteral("/1-other");
    ASSERT_TRUE(QDir().mkdir(other));
    // A file in each folder, so that removing a tree has to deal with contents and a wrongly
    // removed neighbour is noticed.
    QFile(other + QStringLiteral("/btmp_a.html")).open(QIODevice::WriteOnly);
    QFile(first + QStringLiteral("/btmp_a.html")).open(QIODevice::WriteOnly);

    PreviewFolder::RemoveTree(second);
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(QFileInfo::exists(first));
    PreviewFolder::RemoveProcessFolder();
    EXPECT_FALSE(QFileInfo::exists(process));
    EXPECT_TRUE(QFileInfo::exists(other + QStringLiteral("/btmp_a.html")));
    // A later preview in the same run gets a new folder.
    EXPECT_FALSE(PreviewFolder::NewDocumentFolder(&why).isEmpty());
}

TEST(PreviewFolder, RefusesAUserFolderOthersCanEnter)
{
    RuntimeFolder runtime;
    const QString user = PreviewFolder::UserFolder();
    ASSERT_EQ(::mkdir(Native(user).constData(), 0700), 0);
    // Made first and opened afterwards, because mkdir itself would lose the bits that the mask
    // takes away.
    ASSERT_EQ(::chmod(Native(user).constData(), 0777), 0);
    QString why;
    EXPECT_TRUE(PreviewFolder::NewDocumentFolder(&why).isEmpty());
    EXPECT_TRUE(why.contains(user)) << why.toStdString();
    // The refusal must come before anything is made inside the folder.
    EXPECT_TRUE(QDir(user).isEmpty());
}

TEST(PreviewFolder, FirstUseRemovesTheCopiesOfRunsThatEndedWithoutTheirExit)
{
    RuntimeFolder runtime;
    QString why;
    const QString user = PreviewFolder::UserFolder();
    ASSERT_TRUE(PreviewFolder::MakePrivate(user, &why)) << why.toStdString();
    // Each folder as a run leaves it: with its lock file, and a copy.
    const auto makeRun = [&user](const char* name) {
        const QString folder = user + u'/' + QLatin1String(name);
        EXPECT_TRUE(QDir().mkdir(folder));
        ::chmod(Native(folder).constData(), 0700);
        // The lock file remains after a crash, but the lock does not, as the system drops it when
        // the process ends. Whether the lock is held is thus what tells a running owner from a
        // dead one.
        QFile(folder + QStringLiteral("/.lock")).open(QIODevice::WriteOnly);
        QFile(folder + QStringLiteral("/btmp_a.html")).open(QIODevice::WriteOnly);
        return folder;
    };
    const QString crashed = makeRun("10-crashed");
    const QString running = makeRun("11-running");
    // Another process's hold: a lock on a description of its own.
    const int held = ::open(Native(running + QStringLiteral("/.lock")).constData(), O_RDONLY);
    ASSERT_GE(held, 0);
    // flock locks belong to the open description, so a second open of this file clashes with it
    // even within one process. LOCK_NB makes a clash fail at once and not hang the test.
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    // The first use clears away old folders: the unlocked one goes with its contents, the locked
    // one stays.
    const QString ours = PreviewFolder::ProcessFolder(&why);
    ASSERT_FALSE(ours.isEmpty()) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(crashed));
    EXPECT_TRUE(QFileInfo::exists(running + QStringLiteral("/btmp_a.html")));
    EXPECT_TRUE(QFileInfo::exists(ours));
    ::close(held);
}
