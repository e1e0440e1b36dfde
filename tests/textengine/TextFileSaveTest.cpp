// Saves as a hostile world sees them: another user looking at the new file
// while it is written, folders that take no new file, files with several
// names or mounted into place, and writes that fail half-way.

#include "files/SaveBackup.h"
#include "files/SaveFileHooks.h"
#include "textengine/TextBuffer.h"

#include "FileBytes.h"
#include "ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

// Serves as both user id and group id: files are handed to it with chown, and SaveAsBoundUser
// takes it as the file-system identity of its thread.
constexpr uid_t kNobody = 65534;
const std::string kNewText = "new\ntext";

struct stat StatOf(const QString& path)
{
    struct stat st {};
    // The result of stat goes unchecked, so a path that does not exist shows up as a link count of
    // 0, which no file with a name has.
    st.st_nlink = 0;
    ::stat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Drops the file type and keeps the permission, set-id and sticky bits: a regular file's 0104755
// becomes 04755, which compares directly with the modes in the case tables.
unsigned ModeOf(const struct stat& st)
{
    return st.st_mode & 07777;
}

// Modes are compared as text so that a failure prints 0640 and not the decimal 416.
std::string Octal(unsigned mode)
{
    char text[16];
    std::snprintf(text, sizeof text, "0%o", mode);
    return text;
}

std::string Reason(int error)
{
    return std::strerror(error);
}

class TextFileSaveTest : public testing::Test
{
protected:
    // The cache folder moves below the test folder, because backup copies are made under
    // XDG_CACHE_HOME. Leftovers can then find them, and they vanish with the temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_oldCache = qgetenv("XDG_CACHE_HOME");
        // qgetenv gives an empty array both for an unset variable and for an empty one. TearDown
        // needs this flag to tell whether to put a value back or remove the variable.
        m_hadCache = qEnvironmentVariableIsSet("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));
        buffer.CreateEmpty(LineEndLf);
        int endLine = 0, endChar = 0;
        // InsertRaw takes the CR as a line break, whatever the buffer's own style. The two lines
        // are saved with the buffer's LF, which gives the bytes of kNewText.
        ASSERT_TRUE(buffer.InsertRaw(nullptr, 0, 0, "new\rtext", endLine, endChar));
        // Set by hand so that the tests can tell a save that clears the flag from one that leaves
        // it.
        buffer.SetModified(true);
    }

    void TearDown() override
    {
        // The hooks outlive a single test, while the lambdas put there capture locals of the test
        // body by reference. Without the reset a later save would call into variables that are
        // gone.
        TheSaveFileHooks() = {};
        if (m_hadCache)
            qputenv("XDG_CACHE_HOME", m_oldCache);
        else
            qunsetenv("XDG_CACHE_HOME");
    }

    QString Write(const QString& name, const std::string& bytes)
    {
        const QString path = dir.filePath(name);
        WriteBytes(path, bytes);
        return path;
    }

    static std::string Read(const QString& path) { return ReadBytes(path); }

    // Temporary files and backup copies left anywhere below the test folder.
    QStringList Leftovers() const
    {
        // Walks the folders from a work list and does not enter symbolic links, so a link back up
        // the tree cannot make it run forever. Outside the backup folder a file counts by its CRE
        // name; inside it a file counts whatever its name. Folders themselves are not reported, so
        // an empty backup folder is no leftover.
        QStringList found;
        QStringList folders{dir.path()};
        const QString backups = QFile::decodeName(SaveBackup::Folder());
        while (!folders.isEmpty()) {
            const QString folder = folders.takeFirst();
            const QFileInfoList entries = QDir(folder).entryInfoList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QFileInfo& entry : entries) {
                if (entry.isDir() && !entry.isSymLink())
                    folders.push_back(entry.filePath());
                else if (entry.fileName().startsWith(QLatin1String("CRE")) || folder == backups)
                    found.push_back(entry.filePath());
            }
        }
        return found;
    }

    // Saves as a user whom the folder's permissions bind. Root passes every
    // permission check, so root saves as "nobody" for the length of the save
    // (the file-system identity is per thread), with the files handed over.
    bool SaveAsBoundUser(const QString& path, int& error)
    {
        // An ordinary user is already bound by the permissions and can save on the calling thread.
        // Here errno is read straight after the save, before another call can change it.
        if (::geteuid() != 0) {
            const bool saved = buffer.SaveFile(path, -1, true);
            error = saved ? 0 : errno;
            return saved;
        }
        bool saved = false;
        // The identity change ends with the thread, so the test itself stays root for its later
        // chmod and stat calls. On Linux, leaving file-system user 0 also takes away the thread's
        // right to pass file permission checks. errno belongs to a thread too, so it has to be
        // read in here and handed out through the reference.
        std::thread user([&] {
            ::setfsgid(kNobody);
            ::setfsuid(kNobody);
            saved = buffer.SaveFile(path, -1, true);
            error = saved ? 0 : errno;
        });
        // Must come before the return: saved and error are written by the other thread, and both
        // are locals or references of a caller still waiting for them.
        user.join();
        return saved;
    }

    // Lets "nobody" reach the test folder and keep backups in its cache.
    void OpenToNobody()
    {
        // QTemporaryDir makes its folder with access for its owner alone, so without this the
        // other user could not even reach the files inside.
        ASSERT_EQ(0, ::chmod(QFile::encodeName(dir.path()).constData(), 0755));
        const QString cache = dir.filePath(QStringLiteral("cache"));
        ASSERT_TRUE(QDir().mkpath(cache));
        if (::geteuid() == 0) {
            ASSERT_EQ(0, ::chown(QFile::encodeName(cache).constData(), kNobody, kNobody));
        }
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;  // no save asks anything
    CTextBuffer buffer;

private:
    QByteArray m_oldCache;
    bool m_hadCache = false;
};

// The hook looks at the new file just before its first byte is written, and the loop compares that
// view with the old file's mode and owner. Checking the finished file alone would miss a moment in
// which a 0600 text lay in a file open to others.
TEST_F(TextFileSaveTest, NewTextIsNeverOpenToMoreUsersThanTheOldWas)
{
    const bool root = ::geteuid() == 0;
    struct Case
    {
        unsigned mode;
        unsigned atFirstWrite;  // set-id bits come after the data
    };
    const Case cases[] = {
        {0600, 0600}, {0640, 0640}, {0444, 0444}, {0604, 0604}, {0400, 0400}, {04755, 0755},
    };
    struct stat seen {};
    QByteArray seenPath;
    TheSaveFileHooks().beforeFirstWrite = [&](const QByteArray& path, int) {
        seenPath = path;
        // By name, as another process would look at it.
        seen = StatOf(QFile::decodeName(path));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Octal(c.mode));
        const QString path = Write(QStringLiteral("private.txt"), "old");
        // An administrator's save keeps the file's owner from the start.
        if (root) {
            ASSERT_EQ(0, ::chown(QFile::encodeName(path).constData(), kNobody, kNobody));
        }
        ASSERT_EQ(0, ::chmod(QFile::encodeName(path).constData(), c.mode));
        const struct stat before = StatOf(path);
        // Cleared in each round so that a hook that was not called leaves an empty path, which
        // fails the CRE check below. Otherwise the path of the round before would pass it.
        seenPath.clear();
        ASSERT_TRUE(buffer.SaveFile(path, -1, true));
        ASSERT_TRUE(QFileInfo(QFile::decodeName(seenPath)).fileName().startsWith("CRE"))
            << seenPath.toStdString();
        // A size of 0 shows that the mode and owner checked next were in place before the data.
        // For 04755 the mode at this point is 0755, and the full 04755 is expected only after the
        // save.
        EXPECT_EQ(0, seen.st_size);
        EXPECT_EQ(Octal(c.atFirstWrite), Octal(ModeOf(seen)));
        EXPECT_EQ(before.st_uid, seen.st_uid);
        EXPECT_EQ(before.st_gid, seen.st_gid);
        const struct stat after = StatOf(path);
        EXPECT_EQ(kNewText, Read(path));
        EXPECT_EQ(Octal(c.mode), Octal(ModeOf(after)));
        EXPECT_EQ(before.st_uid, after.st_uid);
        // The next round starts from a new file. Writing over this one would fail for an ordinary
        // user after the 0444 case, which has no write bit.
        ASSERT_EQ(0, ::unlink(QFile::encodeName(path).constData()));
    }
    // A new file gets the usual permissions, also before its first byte.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // The hook is still set, so seen now describes the file written for this name. With a umask of
    // 022 both checks expect 0644.
    const QString fresh = dir.filePath(QStringLiteral("fresh.txt"));
    ASSERT_TRUE(buffer.SaveFile(fresh, -1, true));
    EXPECT_EQ(Octal(0666u & ~unsigned(mask)), Octal(ModeOf(seen)));
    EXPECT_EQ(Octal(0666u & ~unsigned(mask)), Octal(ModeOf(StatOf(fresh))));
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

// Replacing a file needs a new name in its folder, which mode 0555 refuses. The writable file must
// then be rewritten through its own inode, while the 0444 file can be neither replaced nor opened
// for writing and has to keep its old text.
TEST_F(TextFileSaveTest, WritableFileInAFolderThatTakesNoNewFileIsWrittenInPlace)
{
    OpenToNobody();
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(folder));
    struct Case
    {
        const char* name;
        unsigned mode;
        bool saves;
        std::string reason;
    };
    const Case cases[] = {
        {"writable.txt", 0644, true, ""},
        {"read-only.txt", 0444, false, Reason(EACCES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QStringLiteral("locked/") + QString::fromLatin1(c.name), "old");
        ASSERT_EQ(0, ::chmod(QFile::encodeName(path).constData(), c.mode));
        if (::geteuid() == 0) {
            ASSERT_EQ(0, ::chown(QFile::encodeName(path).constData(), kNobody, kNobody));
        }
        const struct stat before = StatOf(path);
        // A successful save clears the flag, so it is set anew for each case; otherwise the check
        // of IsModified after the failing case would prove nothing.
        buffer.SetModified(true);
        // Comes after the file has been written and handed over, since the folder takes no new
        // file from here on.
        ASSERT_EQ(0, ::chmod(QFile::encodeName(folder).constData(), 0555));
        int error = 0;
        const bool saved = SaveAsBoundUser(path, error);
        // Opened again before the first check on the result, because a failed ASSERT leaves the
        // test at once and would leave a folder whose contents an ordinary user cannot delete.
        ASSERT_EQ(0, ::chmod(QFile::encodeName(folder).constData(), 0755));
        ASSERT_EQ(c.saves, saved) << Reason(error);
        EXPECT_EQ(c.saves ? kNewText : "old", Read(path));
        EXPECT_EQ(c.reason, buffer.SaveError().toStdString());
        const struct stat after = StatOf(path);
        // The same inode number means the bytes went into the existing file; a new file renamed
        // over the path would have a number of its own.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(Octal(c.mode), Octal(ModeOf(after)));
        EXPECT_EQ(!c.saves, buffer.IsModified());
    }
    // The in-place save made a backup here. The folder stays, closed to other users, while the
    // Leftovers check wants the copy inside it gone.
    const struct stat backups = StatOf(QFile::decodeName(SaveBackup::Folder()));
    EXPECT_TRUE(S_ISDIR(backups.st_mode));
    EXPECT_EQ(Octal(0700), Octal(ModeOf(backups)));
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

// The sticky bit lets the user add files to the folder, but renaming over an entry needs ownership
// of that entry or of the folder. A test for a writable folder is therefore not enough to choose
// replacement: the save has to end up in place and leave no temporary file behind.
TEST_F(TextFileSaveTest, AnotherUsersFileInASharedStickyFolderIsWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a file that belongs to another user, so root";
    OpenToNobody();
    const QString folder = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(0, ::chmod(QFile::encodeName(folder).constData(), 01777));
    // Root's file, writable for all: nobody may write it but not rename over it.
    const QString path = Write(QStringLiteral("shared/common.txt"), "old");
    ASSERT_EQ(0, ::chmod(QFile::encodeName(path).constData(), 0666));
    const struct stat before = StatOf(path);

    int error = 0;
    ASSERT_TRUE(SaveAsBoundUser(path, error)) << Reason(error);
    EXPECT_EQ(kNewText, Read(path));
    const struct stat after = StatOf(path);
    EXPECT_EQ(before.st_ino, after.st_ino);
    // A replacement made by the other user would belong to 65534, so owner 0 is a second sign that
    // the file itself was rewritten.
    EXPECT_EQ(0u, after.st_uid);
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

// Renaming a new file over one name would leave the other name on the old text and split the pair.
// The save must therefore write into the shared inode, which both names then show.
TEST_F(TextFileSaveTest, HardLinkedFileIsWrittenInPlaceAndKeepsItsLinks)
{
    const QString path = Write(QStringLiteral("one.txt"), "old");
    const QString other = dir.filePath(QStringLiteral("other.txt"));
    ASSERT_EQ(0,
              ::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()));
    QByteArray written;
    TheSaveFileHooks().beforeFirstWrite = [&](const QByteArray& file, int) { written = file; };
    const struct stat before = StatOf(path);

    ASSERT_TRUE(buffer.SaveFile(path, -1, true)) << buffer.SaveError().toStdString();
    // For a save in place the hook receives the target's own path, where a replacing save gives it
    // the path of a CRE file.
    EXPECT_EQ(QFile::encodeName(path), written);
    EXPECT_EQ(kNewText, Read(path));
    EXPECT_EQ(kNewText, Read(other));
    const struct stat after = StatOf(path);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(2u, after.st_nlink);
    EXPECT_EQ(ModeOf(before), ModeOf(after));
    EXPECT_FALSE(buffer.IsModified());
    // After the save the buffer holds the identity of the file as it now is on disk, not the one
    // from before the write.
    EXPECT_TRUE(buffer.SavedFile() == FileIdentity::Of(path));
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

TEST_F(TextFileSaveTest, FileMountedIntoPlaceIsWrittenInPlace)
{
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("shown"))));
    const QString source = Write(QStringLiteral("source.txt"), "old");
    // A bind mount of a file needs an existing file to cover. Its text differs from the source, so
    // the checks cannot pass by reading the file underneath.
    const QString shown = Write(QStringLiteral("shown/file.txt"), "covered");
    if (::geteuid() != 0)
        GTEST_SKIP() << "binding a file into place needs root";
    if (::mount(QFile::encodeName(source).constData(), QFile::encodeName(shown).constData(),
                nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "mount --bind is not allowed here: " << Reason(errno);
    // Unmounts at the end of the test body, also when an ASSERT returns early, and so before the
    // fixture removes its folder. MNT_DETACH takes the mount out of the tree even if something
    // still has it open.
    struct Unmount
    {
        QByteArray path;
        ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
    } unmount{QFile::encodeName(shown)};

    ASSERT_TRUE(buffer.SaveFile(shown, -1, true)) << buffer.SaveError().toStdString();
    EXPECT_EQ(kNewText, Read(shown));
    EXPECT_EQ(kNewText, Read(source));
    EXPECT_EQ(StatOf(source).st_ino, StatOf(shown).st_ino);
    EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

// The new text comes to 102,890 bytes and the limit is 65,536, so the save gets a good way in
// before it fails. Both ways of saving are tried: replacing, where the target has not been touched
// yet, and writing in place, where the old bytes have to be put back.
TEST_F(TextFileSaveTest, WriteFailingHalfWayLeavesTheOriginal)
{
    // A file-size limit makes the write fail part-way, as a full disk would.
    std::string longText;
    for (int i = 0; i < 4000; ++i)
        longText += "line " + std::to_string(i) + " of the new text\n";
    buffer.Clear();
    buffer.CreateEmpty(LineEndLf);
    int endLine = 0, endChar = 0;
    ASSERT_TRUE(buffer.InsertRaw(nullptr, 0, 0, longText, endLine, endChar));
    // At 3000 bytes the original lies far below the limit, so a backup copy and the restored file
    // can still be written while the limit holds.
    const std::string original(3000, 'o');
    struct Case
    {
        const char* name;
        bool linked;  // a second name makes the save write in place
        std::string message;
    };
    const Case cases[] = {
        {"replaced.txt", false, Reason(EFBIG)},
        {"in-place.txt", true, Reason(EFBIG) + "\nThe file was restored as it was."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(QString::fromLatin1(c.name), original);
        if (c.linked) {
            ASSERT_EQ(0, ::link(QFile::encodeName(path).constData(),
                                QFile::encodeName(path + QStringLiteral(".link")).constData()));
        }
        const struct stat before = StatOf(path);

        rlimit limit {};
        ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &limit));
        const rlimit saved = limit;
        // Only the soft limit is lowered. Raising it again up to the unchanged hard limit needs no
        // privilege.
        limit.rlim_cur = 64 * 1024;
        // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, so it has
        // to be set before the limit takes effect.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
        const bool ok = buffer.SaveFile(path, -1, true);
        // Read before setrlimit and signal, which may change errno.
        const int error = errno;
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_FALSE(ok);
        EXPECT_EQ(Reason(EFBIG), Reason(error));
        EXPECT_EQ(c.message, buffer.SaveError().toStdString());
        EXPECT_TRUE(Read(path) == original) << "the original changed";
        const struct stat after = StatOf(path);
        // Holds for both cases: the replacing save fails before its rename, and the save in place
        // puts the old bytes back into the same inode.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_nlink, after.st_nlink);
        // Still the file the document knows, so the next save asks nothing.
        EXPECT_EQ(before.st_mtim.tv_sec, after.st_mtim.tv_sec);
        EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
        EXPECT_TRUE(buffer.IsModified());
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
    }
}

// The second name makes the save choose writing in place, and the blocked cache folder makes the
// backup impossible. The save must stop before it touches the file, since a failed write could
// then not be undone.
TEST_F(TextFileSaveTest, NoOverwriteInPlaceWithoutABackup)
{
    const QString path = Write(QStringLiteral("one.txt"), "old");
    ASSERT_EQ(0, ::link(QFile::encodeName(path).constData(),
                        QFile::encodeName(dir.filePath(QStringLiteral("two.txt"))).constData()));
    // The cache folder's place is taken by a file.
    const QString blocked = Write(QStringLiteral("blocked"), "");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(blocked));

    EXPECT_FALSE(buffer.SaveFile(path, -1, true));
    // ENOTDIR arises because a folder is to be made below a path that is a plain file. The message
    // names the full backup path, so it also shows that the changed variable was used.
    EXPECT_EQ(Reason(ENOTDIR) + "\nNo backup copy of the file could be made in " +
                  blocked.toStdString() + "/orvane/backup, so it was left as it was.",
              buffer.SaveError().toStdString());
    EXPECT_EQ("old", Read(path));
    EXPECT_TRUE(buffer.IsModified());
}

} // namespace
