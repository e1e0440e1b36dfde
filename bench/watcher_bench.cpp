// The file watcher's cost while nothing changes, and how soon it reports a
// file that another process replaces.
//
//   watcher_bench [CORPUS_DIR]   (the corpus is not used)
//
// watcher_idle_wakeups: 200 files in 20 folders are watched, then for 10 s
// nothing changes; the figure is how often the worker left its wait.
// watcher_rename_notice_ms: a child process renames a fresh 1 MB file over
// a watched one; the figure is the median of 20 times from just before the
// child's rename to the watch's callback (the watcher alone, no document).

#include "BenchSupport.h"
#include "watcher/FileWatcher.h"


#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace bench;

namespace {

constexpr int kFolders = 20;
constexpr int kFilesPerFolder = 10;
constexpr int kSamples = 20;

bool WriteFile(const std::string& path, size_t bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const std::string line = "<item>watched text</item>\n";
    for (size_t written = 0; written < bytes; written += line.size())
        out << line;
    return bool(out);
}

void MeasureIdle(const std::string& root)
{
    std::vector<std::string> files;
    for (int folder = 0; folder < kFolders; ++folder) {
        const std::string dir = root + "/idle" + std::to_string(folder);
        std::filesystem::create_directory(dir);
        for (int file = 0; file < kFilesPerFolder; ++file) {
            files.push_back(dir + "/doc" + std::to_string(file) + ".xml");
            WriteFile(files.back(), 200);
        }
    }
    FileWatcher watcher;
    for (const std::string& file : files) {
        if (watcher.AddWatch(QPath(file), [](int, const QString&, bool) {}) == 0) {
            std::fprintf(stderr, "watcher_bench: cannot watch %s\n", file.c_str());
            return;
        }
    }
    const long before = watcher.WakeUps();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    const long wakeUps = watcher.WakeUps() - before;
    std::printf("idle: %d files in %d folders, %ld wake-ups in 10 s\n",
                int(files.size()), kFolders, wakeUps);
    SetFigure("watcher_idle_wakeups", double(wakeUps));
}

void MeasureRenameNotice(const std::string& root)
{
    const std::string dir = root + "/rename";
    std::filesystem::create_directory(dir);
    const std::string target = dir + "/big.xml";
    const std::string temp = dir + "/big.xml.new";
    WriteFile(target, 1 << 20);

    std::mutex lock;
    std::condition_variable noticed;
    std::vector<Clock::time_point> calls;
    FileWatcher watcher;
    const int id = watcher.AddWatch(QPath(target), [&](int, const QString&, bool) {
        std::lock_guard guard(lock);
        calls.push_back(Clock::now());
        noticed.notify_one();
    });
    if (id == 0) {
        std::fprintf(stderr, "watcher_bench: cannot watch %s\n", target.c_str());
        return;
    }
    std::vector<double> samples;
    for (int i = 0; i < kSamples; ++i) {
        if (!WriteFile(temp, 1 << 20))
            return;
        // Lets the worker see the temporary file's own write first.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Clock::time_point start;
        const size_t before = calls.size();
        if (!RenameInChild(temp, target, start)) {
            std::fprintf(stderr, "watcher_bench: the child's rename failed\n");
            return;
        }
        std::unique_lock guard(lock);
        if (!noticed.wait_for(guard, std::chrono::seconds(5),
                              [&] { return calls.size() > before; })) {
            std::fprintf(stderr, "watcher_bench: rename %d not noticed\n", i);
            return;
        }
        samples.push_back(std::chrono::duration<double, std::milli>(calls[before] - start).count());
    }
    std::printf("rename notice ms: %s\n", JoinValues(samples).c_str());
    SetFigure("watcher_rename_notice_ms", Median(samples));
}

} // namespace

int main()
{
    const ScratchDir scratch("orvane-watcher", "watcher_bench");
    if (scratch.Path().empty())
        return 1;
    DeclareFigures({
        {"watcher_idle_wakeups", "wake-ups", "0", {}},
        {"watcher_rename_notice_ms", "ms", "< 100", {}},
    });
    MeasureIdle(scratch.Path());
    MeasureRenameNotice(scratch.Path());
    PrintFigures();
    return 0;
}
