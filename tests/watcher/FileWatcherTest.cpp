// The watcher against real files in a temporary folder, changed from another
// thread or another process the way editors, git and sed change them.

#include "watcher/FileWatcher.h"

#include "FileBytes.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Counts the callbacks per id, changes and disappearances apart; they arrive
// on the worker thread.
class Calls
{
public:
    // The callback writes into this object's maps through the captured this. Counts are keyed by
    // id, so one Calls can serve many watches, and the path argument is not needed.
    FileWatcher::Notify Recorder()
    {
        return [this](int id, const QString&, bool gone) {
            std::lock_guard lock(m_lock);
            // Both maps are lvalues of one type, so the conditional picks the map itself, not a
            // copy. The index operator starts an unseen id at 0, so its first call leaves 1.
            ++(gone ? m_gone : m_counts)[id];
        };
    }
    int Count(int id) const { return Find(m_counts, id); }
    int Gone(int id) const { return Find(m_gone, id); }

private:
    // Looks up with find, so an id that was never reported reads as 0 and no entry is added. It
    // takes m_lock itself, and the mutex is not recursive, so a caller must not hold it already.
    int Find(const std::map<int, int>& counts, int id) const
    {
        std::lock_guard lock(m_lock);
        const auto it = counts.find(id);
        return it == counts.end() ? 0 : it->second;
    }

    // Mutable so that the const readers can lock it against the worker thread.
    mutable std::mutex m_lock;
    std::map<int, int> m_counts;
    std::map<int, int> m_gone;
};

void OnOtherThread(const std::function<void()>& change)
{
    // The join means the change is complete on disk when this returns. Only the watcher's callback
    // is still to come, which is why tests wait for counts and not for the change.
    std::thread(change).join();
}

// Keeps the inode and whatever lies past the written bytes: "<b>" over "<a>one</a>\n" leaves
// "<b>one</a>\n". The buffered bytes reach the file at the latest when the QFile closes at the end
// of the scope.
void WriteInPlace(const QString& path, QByteArrayView bytes)
{
    QFile file(path);
    // ReadWrite does not truncate, whereas WriteOnly alone would empty the file first and make
    // this the same case as a rewrite.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(bytes.data(), bytes.size()), bytes.size());
}

// Kernel file times advance in ticks; waits until a file written now gets a
// time other than the file's, so an unnoticed change is the watcher's fault.
// The probe sits in a folder nobody watches.
// Read here with stat, not through the code under test.
std::optional<timespec> FileTime(const QString& path)
{
    struct stat st;
    // A file that cannot be read gives no time at all, so it can't be mistaken for one with a zero
    // time.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st.st_mtim;
}

bool WaitForNewFileTime(const QString& path, const QString& probe)
{
    // Read once, before the loop: this is the time to get away from. If the file is missing it
    // stays empty and the wait can only time out and return false.
    const std::optional<timespec> old = FileTime(path);
    return WaitUntil([&] {
        // Written anew in each round, so that the probe carries the time a write would get at this
        // moment.
        WriteBytes(probe, "x");
        const std::optional<timespec> now = FileTime(probe);
        // Any difference in seconds or nanoseconds is enough. The test is for another time, not
        // for a later one.
        return old && now && (now->tv_sec != old->tv_sec || now->tv_nsec != old->tv_nsec);
    });
}

class FileWatcherTest : public ::testing::Test
{
protected:
    // Makes the missing parent folders too, so a test can name a nested path directly. The default
    // text matters to callers that edit it, such as the sed case, which looks for "one".
    QString MakeFile(const QString& relative, QByteArrayView bytes = "<a>one</a>\n")
    {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(DirectoryOf(path));
        EXPECT_TRUE(WriteBytes(path, bytes));
        return path;
    }
    // Every watch made here reports to the same m_calls, told apart by id. A failed watch marks
    // the test as failed but still returns its id, so the test runs on.
    int Watch(const QString& path)
    {
        const int id = m_watcher.AddWatch(path, m_calls.Recorder());
        EXPECT_GT(id, 0) << path.toStdString();
        return id;
    }
    bool WaitForNewFileTime(const QString& path)
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("unwatched")));
        // The leading colons are needed: the member of the same name hides the free function, and
        // an unqualified call would find only the member with one parameter.
        return ::WaitForNewFileTime(path, m_dir.filePath(QStringLiteral("unwatched/tick")));
    }
    // The worker handles events in order: once a later change to a watched
    // probe in the same folder is reported, every earlier one has been.
    void Settle(const QString& folder)
    {
        // An empty folder means the temporary folder itself. "docs" gives "docs/probe.txt".
        const QString relative =
            folder.isEmpty() ? QStringLiteral("probe.txt") : folder + QStringLiteral("/probe.txt");
        // The first call for a folder makes its probe and watches it; later calls reuse both, so
        // the probe's count goes on from where it was.
        if (!m_probes.count(relative))
            m_probes[relative] = Watch(MakeFile(relative));
        const int id = m_probes[relative];
        const QString probe = m_dir.filePath(relative);
        // Taken before the write, so that before + 1 can only be reached by the change made below.
        const int before = m_calls.Count(id);
        // The write below puts the same "p" in the same place each time. From the second call on
        // the bytes don't change, so the probe needs a new file time to count as changed.
        ASSERT_TRUE(WaitForNewFileTime(probe));
        OnOtherThread([&] { WriteInPlace(probe, "p"); });
        ASSERT_TRUE(WaitUntil([&] { return m_calls.Count(id) == before + 1; }));
    }

    // Declared before the watcher, so destroyed after it: the folder is still there while the
    // watcher goes.
    QTemporaryDir m_dir;
    FileWatcher m_watcher;
    Calls m_calls;
    // From a probe's relative path to its watch id, one entry for each folder that was settled.
    std::map<QString, int> m_probes;
};

// One way to change a file. The function gets the path of an existing, watched file and must leave
// a changed file at that same path.
struct ChangeCase
{
    const char* name;
    std::function<void(const QString& path)> change;
};

TEST_F(FileWatcherTest, EachWayAnotherProgramChangesAFileIsNoticedOnce)
{
    const ChangeCase cases[] = {
        {"written in place", [](const QString& p) { WriteInPlace(p, "<b>two</b>\n"); }},
        {"truncated and rewritten", [](const QString& p) { WriteBytes(p, "<a>shorter</a>"); }},
        {"replaced by rename (sed -i)", [](const QString& p) {
             // sed -i writes a new file and renames it over the old one. "one" and "ONE" are
             // equally long, so the size stays as it was.
             EXPECT_EQ(QProcess::execute(QStringLiteral("sed"),
                                         {QStringLiteral("-i"), QStringLiteral("s/one/ONE/"), p}),
                       0);
         }},
        {"replaced by rename, same time and size", [](const QString& p) {
             // Only the inode tells this one apart.
             const QString temp = p + QStringLiteral(".new");
             // Copying the bytes gives the new file the same size as the old.
             WriteBytes(temp, ReadBytes<QByteArray>(p));
             const std::optional<FileStamp> old = ReadFileStamp(p);
             ASSERT_TRUE(old);
             struct timespec times[2] = {};
             // Leaves the access time alone; only the modification time is set.
             times[0].tv_nsec = UTIME_OMIT;
             // utimensat wants seconds and nanoseconds apart: 5000000007 ns becomes 5 s and 7 ns.
             times[1].tv_sec = old->mtimeNs / 1000000000;
             times[1].tv_nsec = old->mtimeNs % 1000000000;
             const QByteArray from = QFile::encodeName(temp), to = QFile::encodeName(p);
             // The old time is set before the rename, so the file never stands at the watched path
             // with a time of its own.
             ASSERT_EQ(::utimensat(AT_FDCWD, from.constData(), times, 0), 0);
             ASSERT_EQ(::rename(from.constData(), to.constData()), 0);
         }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index names its folder, "0" to "3", so that no case can cause events in the
        // folder of another.
        const QString folder = QStringLiteral("%1").arg(&c - cases);
        const QString path = MakeFile(folder + QStringLiteral("/doc.xml"));
        const int id = Watch(path);
        ASSERT_TRUE(WaitForNewFileTime(path));
        OnOtherThread([&] { c.change(path); });
        // Waits for at least one report, not exactly one. Settle then lets any event still queued
        // be handled, so a second report for the same change would show in the check for 1.
        EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(id) >= 1; }));
        Settle(folder);
        EXPECT_EQ(m_calls.Count(id), 1);
    }
}

TEST_F(FileWatcherTest, TwoSameSizeWritesWithinOneSecondAreBothNoticed)
{
    const QString path = MakeFile(QStringLiteral("doc.xml"));
    const int id = Watch(path);
    // Both texts are 11 bytes long, as is the text MakeFile wrote, so the size never gives a
    // change away. The wait between the writes lasts only until the file time moves on, so a time
    // kept in whole seconds would miss one.
    for (const char* text : {"<a>two</a>\n", "<a>six</a>\n"}) {
        const int before = m_calls.Count(id);
        ASSERT_TRUE(WaitForNewFileTime(path));
        OnOtherThread([&] { WriteInPlace(path, text); });
        EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(id) == before + 1; })) << text;
    }
}

TEST_F(FileWatcherTest, FilesInOneFolderShareOneDirectoryWatch)
{
    const QString first = MakeFile(QStringLiteral("docs/first.xml"));
    const QString second = MakeFile(QStringLiteral("docs/second.xml"));
    const int firstId = Watch(first);
    const int secondId = Watch(second);
    EXPECT_EQ(m_watcher.DirectoryCount(), 1);
    EXPECT_TRUE(m_watcher.IsRunning());

    m_watcher.RemoveWatch(firstId);
    // The second file still needs the folder, so removing the first watch must not drop the
    // folder's.
    EXPECT_EQ(m_watcher.DirectoryCount(), 1);
    ASSERT_TRUE(WaitForNewFileTime(second));
    OnOtherThread([&] {
        // The removed file is changed first. By the time the second file's change is reported, an
        // event for the first has been handled too, which gives the count of 0 below its meaning.
        WriteBytes(first, "<a>changed</a>");
        WriteBytes(second, "<a>changed</a>");
    });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(secondId) == 1; }));
    EXPECT_EQ(m_calls.Count(firstId), 0);

    m_watcher.RemoveWatch(secondId);
    // The last watch takes the folder's watch and the worker with it.
    EXPECT_EQ(m_watcher.DirectoryCount(), 0);
    EXPECT_FALSE(m_watcher.IsRunning());
}

TEST_F(FileWatcherTest, TwoSpellingsOfOneFolderKeepWatchingWhenOneGoes)
{
    // The kernel gives both spellings one watch; dropping it with the first
    // would leave the second blind.
    const QString plain = MakeFile(QStringLiteral("docs/first.xml"));
    const QString dotted = MakeFile(QStringLiteral("docs/./second.xml"));
    const int plainId = Watch(plain);
    const int dottedId = Watch(dotted);
    // The count goes by the spelling of the path, so one folder on disk counts twice here.
    EXPECT_EQ(m_watcher.DirectoryCount(), 2);

    m_watcher.RemoveWatch(plainId);
    ASSERT_TRUE(WaitForNewFileTime(dotted));
    OnOtherThread([&] { WriteBytes(dotted, "<a>changed</a>"); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(dottedId) == 1; }));
}

TEST_F(FileWatcherTest, AFolderWatchedAsSuchReportsAnyFileWrittenInIt)
{
    MakeFile(QStringLiteral("docs/first.xml"));
    // The trailing slash leaves no file name, which makes this a watch on the folder itself.
    const int id = Watch(m_dir.filePath(QStringLiteral("docs/")));
    EXPECT_EQ(m_watcher.DirectoryCount(), 1);
    // This file did not exist when the watch began, so no earlier file time has to be waited out.
    OnOtherThread([&] { WriteBytes(m_dir.filePath(QStringLiteral("docs/new.xml")), "<n/>"); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(id) == 1; }));
}

TEST_F(FileWatcherTest, ChangingAnotherFileInTheFolderNotifiesNothing)
{
    const QString path = MakeFile(QStringLiteral("doc.xml"));
    const QString other = MakeFile(QStringLiteral("other.xml"));
    const int id = Watch(path);
    ASSERT_TRUE(WaitForNewFileTime(path));
    OnOtherThread([&] {
        // Two kinds of change to the neighbour, new bytes and then only a new time, both in the
        // folder that is watched for doc.xml.
        WriteInPlace(other, "<b>");
        EXPECT_EQ(QProcess::execute(QStringLiteral("touch"), {other}), 0);
    });
    // Silence can't be waited for. Once the probe's later change is reported, the events of the
    // other file have been handled and a count of 0 is final.
    Settle(QString());
    EXPECT_EQ(m_calls.Count(id), 0);
}

TEST_F(FileWatcherTest, AFileDeletedOrMovedAwayIsSaidOnceAndItsReturnIsAChange)
{
    const QString path = MakeFile(QStringLiteral("doc.xml"));
    const int id = Watch(path);
    OnOtherThread([&] { ASSERT_TRUE(QFile::remove(path)); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Gone(id) == 1; }));
    // Flushes what the deletion caused, so that a second report of it, or one that calls it a
    // change, would be seen.
    Settle(QString());
    EXPECT_EQ(m_calls.Gone(id), 1);
    EXPECT_EQ(m_calls.Count(id), 0);

    OnOtherThread([&] { WriteBytes(path, "<a>back</a>\n"); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(id) == 1; }));

    // Moved into another folder, then back as it was.
    QDir().mkpath(m_dir.filePath(QStringLiteral("away")));
    const QString away = m_dir.filePath(QStringLiteral("away/doc.xml"));
    // A rename keeps inode, time and size, so the file comes back below exactly as it left. Its
    // return must count as a change because it was reported gone in between.
    OnOtherThread([&] { ASSERT_TRUE(QFile::rename(path, away)); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Gone(id) == 2; }));
    OnOtherThread([&] { ASSERT_TRUE(QFile::rename(away, path)); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(id) == 2; }));
    Settle(QString());
    EXPECT_EQ(m_calls.Gone(id), 2);
    EXPECT_EQ(m_calls.Count(id), 2);
}

TEST_F(FileWatcherTest, AFolderDeletedOrMovedAwayAndMadeAgainIsWatchedAgain)
{
    const QString path = MakeFile(QStringLiteral("made/doc.xml"));
    const QString folder = m_dir.filePath(QStringLiteral("made"));
    const int id = Watch(path);

    OnOtherThread([&] { ASSERT_TRUE(QDir(folder).removeRecursively()); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Gone(id) == 1; }));
    // Folder and file return in quick succession, so the file may already be there when the worker
    // gets to the new folder.
    OnOtherThread([&] {
        ASSERT_TRUE(QDir().mkdir(folder));
        WriteBytes(path, "<a>back</a>\n");
    });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(id) == 1; }));
    // Watched again: a later change is noticed too.
    ASSERT_TRUE(WaitForNewFileTime(path));
    OnOtherThread([&] { WriteInPlace(path, "<b>"); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(id) == 2; }));

    // Moved away whole: the watch must not follow it to its new name.
    const QString moved = m_dir.filePath(QStringLiteral("moved"));
    OnOtherThread([&] { ASSERT_TRUE(QDir().rename(folder, moved)); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Gone(id) == 2; }));
    // Not among the changes counted here. The total of 3 is made up of the first return, the write
    // after it and the file made again below.
    OnOtherThread([&] { WriteInPlace(moved + QStringLiteral("/doc.xml"), "<c>"); });
    OnOtherThread([&] {
        ASSERT_TRUE(QDir().mkdir(folder));
        WriteBytes(path, "<a>again</a>\n");
    });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(id) == 3; }));
    ASSERT_TRUE(WaitForNewFileTime(path));
    OnOtherThread([&] { WriteInPlace(path, "<d>"); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(id) == 4; }));
    EXPECT_EQ(m_calls.Gone(id), 2);
}

TEST_F(FileWatcherTest, FoldersDifferingOnlyInCaseAreDifferent)
{
    const QString lower = MakeFile(QStringLiteral("docs/doc.xml"));
    const QString upper = MakeFile(QStringLiteral("Docs/doc.xml"));
    const int lowerId = Watch(lower);
    const int upperId = Watch(upper);
    EXPECT_EQ(m_watcher.DirectoryCount(), 2);

    ASSERT_TRUE(WaitForNewFileTime(upper));
    OnOtherThread([&] { WriteBytes(upper, "<a>upper</a>"); });
    EXPECT_TRUE(WaitUntil([&] { return m_calls.Count(upperId) == 1; }));
    // Flushes the lower-case folder before its count of 0 is checked.
    Settle(QStringLiteral("docs"));
    EXPECT_EQ(m_calls.Count(lowerId), 0);
}

TEST_F(FileWatcherTest, IdsStartAtOneAndAreNeverReused)
{
    // The folder exists but the file does not: the watch is refused with 0 and no worker is
    // started.
    EXPECT_EQ(m_watcher.AddWatch(m_dir.filePath(QStringLiteral("missing.xml")), {}), 0);
    EXPECT_FALSE(m_watcher.IsRunning());

    const QString path = MakeFile(QStringLiteral("doc.xml"));
    const int first = Watch(path);
    EXPECT_EQ(first, 1);
    // 0 is what a refused watch returns, so removing it must leave the real watch and the worker
    // alone.
    m_watcher.RemoveWatch(0);
    EXPECT_TRUE(m_watcher.IsRunning());
    EXPECT_EQ(m_watcher.WatchCount(), 1);

    m_watcher.RemoveWatch(first);
    EXPECT_FALSE(m_watcher.IsRunning());
    const int again = Watch(path);
    // The worker stopped in between, yet numbering goes on: a late use of the old id can't hit the
    // new watch.
    EXPECT_GT(again, first);
    EXPECT_TRUE(m_watcher.IsRunning());

    // As at exit: every watch goes with the worker.
    m_watcher.StopWatcher();
    EXPECT_FALSE(m_watcher.IsRunning());
    EXPECT_EQ(m_watcher.WatchCount(), 0);
    EXPECT_EQ(m_watcher.DirectoryCount(), 0);
}

TEST_F(FileWatcherTest, TheWorkerSleepsWhileNothingWatchedChanges)
{
    QStringList files;
    // Twenty watched files in four folders. The id kept is that of the last one, w3/f4.xml, which
    // is the file changed at the end.
    for (int folder = 0; folder < 4; ++folder) {
        for (int file = 0; file < 5; ++file)
            files << MakeFile(QStringLiteral("w%1/f%2.xml").arg(folder).arg(file));
    }
    int id = 0;
    for (const QString& file : files)
        id = Watch(file);
    const QString watched = files.last();
    const QString busy = MakeFile(QStringLiteral("unwatched/busy.xml"));
    OnOtherThread([&] {
        for (int i = 0; i < 20; ++i)
            WriteBytes(busy, "<busy/>");
    });
    // Nothing to wait for but time: a worker that polls on a timer wakes here.
    EXPECT_FALSE(WaitUntil([&] { return m_watcher.WakeUps() > 0; }, 300));

    ASSERT_TRUE(WaitForNewFileTime(watched));
    OnOtherThread([&] { WriteInPlace(watched, "<c>"); });
    ASSERT_TRUE(WaitUntil([&] { return m_calls.Count(id) == 1; }));
    // The total since the start, so neither adding twenty watches nor the writes in the unwatched
    // folder woke the worker.
    EXPECT_EQ(m_watcher.WakeUps(), 1);
}

} // namespace
