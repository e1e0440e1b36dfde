// Settings files that could hang or exhaust the program at start-up, and
// settings that cannot be written.

#include "framework/SettingsStore.h"

#include "RegFileText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <functional>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLimitMemory = false;  // the sanitizer reserves terabytes of address space
#else
constexpr bool kLimitMemory = true;
#endif

// Runs body in a child process with bounded memory, so that a read that
// hangs or grows without end fails the test instead of stopping it.
std::string InChild(const std::function<bool()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (kLimitMemory) {
            const rlimit limit{rlim_t(2) << 30, rlim_t(2) << 30};
            ::setrlimit(RLIMIT_AS, &limit);
        }
        // Never back into the test: a failure here is reported by the parent.
        try {
            ::_exit(body() ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    if (child < 0)
        return "fork failed";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return "still running after 20 s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (WIFSIGNALED(status))
        return "killed by signal " + std::to_string(WTERMSIG(status));
    switch (WEXITSTATUS(status)) {
    case 0:
        return "done";
    case 1:
        return "wrong result";
    default:
        return "exception";
    }
}

mode_t KindAt(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & S_IFMT : 0;
}

} // namespace

TEST(SettingsFileHazards, FilesThatAreNotPlainOrAreHugeAreSetAsideAtStartUp)
{
    const struct
    {
        const char* name;
        mode_t kind;
        std::function<bool(const QByteArray&)> make;
    } cases[] = {
        {"FIFO without a writer", S_IFIFO,
         [](const QByteArray& path) { return ::mkfifo(path.constData(), 0600) == 0; }},
        {"link to /dev/zero", S_IFLNK,
         [](const QByteArray& path) { return ::symlink("/dev/zero", path.constData()) == 0; }},
        // Readable but for its size: a value, then a comment of 65 MB.
        {"file of 65 MB", S_IFREG, [](const QByteArray& path) {
             QFile file(QFile::decodeName(path));
             if (!file.open(QIODevice::WriteOnly))
                 return false;
             file.write(kRegHeader + "[" + kRegRoot.toUtf8()
                        + "\\Editor]\n\"FontSize\"=dword:0000000c\n;");
             const QByteArray block(1 << 20, 'x');
             for (int i = 0; i < 65; ++i)
                 file.write(block);
             return file.write("\n") == 1;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Orvane Studio.reg"));
        ASSERT_TRUE(c.make(QFile::encodeName(path)));

        // The store starts empty, so every setting takes its default.
        const std::string loaded =
            InChild([&path] { return RegFileSettingsStore(path, kRegRoot).Sections().empty(); });
        EXPECT_EQ(loaded, "done");
        if (loaded != "done")
            continue;  // this process would hang or run out of memory in its place
        EXPECT_EQ(KindAt(path), 0u);
        EXPECT_EQ(KindAt(path + QStringLiteral(".bad")), c.kind);

        // The next start writes a fresh file in its place.
        RegFileSettingsStore store(path, kRegRoot);
        store.WriteProfileInt(QStringLiteral("Editor"), QStringLiteral("FontSize"), 12);
        EXPECT_EQ(KindAt(path), mode_t(S_IFREG));
        EXPECT_EQ(RegFileSettingsStore(path, kRegRoot).GetProfileInt(QStringLiteral("Editor"),
                                                                     QStringLiteral("FontSize"), 0),
                  12);
    }
}

TEST(SettingsFileHazards, ADeviceLinkedInWhileRunningIsSetAsideAndTheNewFileIsPrivate)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Orvane Studio.reg"));
    const std::string saved = InChild([&path] {
        RegFileSettingsStore store(path, kRegRoot);
        store.WriteProfileInt(QStringLiteral("Editor"), QStringLiteral("FontSize"), 11);
        if (!QFile::remove(path) || ::symlink("/dev/zero", QFile::encodeName(path)) != 0)
            return false;
        store.WriteProfileInt(QStringLiteral("Editor"), QStringLiteral("FontSize"), 12);
        return store.Flush();
    });
    ASSERT_EQ(saved, "done");
    EXPECT_EQ(KindAt(path + QStringLiteral(".bad")), mode_t(S_IFLNK));
    EXPECT_EQ(KindAt(path), mode_t(S_IFREG));
    // Not the device's rw-rw-rw-.
    EXPECT_EQ(QFile::permissions(path) & 0x0077, 0);
    EXPECT_EQ(RegFileSettingsStore(path, kRegRoot).GetProfileInt(QStringLiteral("Editor"),
                                                                 QStringLiteral("FontSize"), 0),
              12);
}

TEST(SettingsFileHazards, AFileThatCannotBeWrittenIsReportedOncePerRunOfFailures)
{
    // A regular file where the folder should be stops root as well.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("QX Software"));
    const QString path = folder + QStringLiteral("/Orvane Studio.reg");
    const auto block = [&folder] {
        QFile blocker(folder);
        return blocker.open(QIODevice::WriteOnly) && blocker.write("x") == 1;
    };
    ASSERT_TRUE(block());

    QStringList reports;
    RegFileSettingsStore store(path, kRegRoot);
    store.SetWriteFailureHandler([&reports](const QString& where, const QString& why) {
        reports.append(where + QStringLiteral(": ") + why);
    });
    const QString notADirectory = path + QStringLiteral(": Not a directory");
    for (int i = 0; i < 3; ++i)
        store.WriteProfileInt(QStringLiteral("General"), QStringLiteral("clearOutput"), i);
    {
        SettingsStore::Batch batch(store);
        store.WriteProfileString(QStringLiteral("Views"), QStringLiteral("xml"),
                                 QStringLiteral("1sxb"));
    }
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(reports, QStringList{notADirectory});

    // Once a save gets through, the next failure is news again.
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_TRUE(store.Flush());
    store.WriteProfileInt(QStringLiteral("General"), QStringLiteral("clearOutput"), 1);
    EXPECT_EQ(reports.size(), 1);
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(block());
    store.WriteProfileInt(QStringLiteral("General"), QStringLiteral("clearOutput"), 0);
    store.WriteProfileInt(QStringLiteral("General"), QStringLiteral("clearOutput"), 1);
    EXPECT_EQ(reports, (QStringList{notADirectory, notADirectory}));
}
