#include "search/FindInFilesEngine.h"

#include "framework/PathHelpers.h"
#include "search/FolderWalk.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Files searched ahead of the first one not yet handed over, files listed
// ahead of it, and hits that searched files may hold while they wait their
// turn: with the file scan's own bounds, what bounds the memory a search
// takes, whatever the files hold.
constexpr std::size_t kSearchWindow = 1024;
constexpr std::size_t kListWindow = 65536;
constexpr std::size_t kHeldHits = 16384;

std::string NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

struct Slot
{
    std::string path;
    std::vector<FindHit> hits;
    std::string error;  // why it could not be read; empty when it could
    std::size_t held = 0;  // hits counted in Shared::heldHits
    bool done = false;
};

// What the listing thread, the searching threads and the thread that runs
// the search share; everything behind the mutex.
struct Shared
{
    std::mutex mutex;
    std::condition_variable workReady;  // searchers: a file to search, a batch taken, the end
    std::condition_variable resultReady;  // caller: the first file has hits or is searched
    std::condition_variable listRoom;  // lister: room for more files
    std::deque<Slot> slots;  // from the first file not handed over yet
    std::size_t firstIndex = 0;  // the number of files handed over
    std::size_t nextToSearch = 0;
    std::size_t heldHits = 0;  // in searched files not handed over yet
    bool listed = false;
    bool abort = false;
};

// Runs the folder walk, queueing what it lists for the searchers.
void ListFiles(Shared& shared, FolderWalk& walk, DIR* rootDir, const std::string& root,
               const std::atomic<bool>* stop)
{
    walk.Run(rootDir, root, [&](std::vector<ListedFile>& files) {
        std::unique_lock lock(shared.mutex);
        if (!files.empty()) {
            for (ListedFile& file : files) {
                shared.listRoom.wait(lock, [&] {
                    return shared.abort || shared.slots.size() < kListWindow;
                });
                if (shared.abort)
                    break;
                shared.slots.push_back(
                    Slot{std::move(file.path), {}, std::move(file.error), 0, false});
            }
            shared.workReady.notify_all();
        }
        return !shared.abort && !StopRequested(stop);
    });
    std::lock_guard lock(shared.mutex);
    shared.listed = true;
    shared.workReady.notify_all();
    shared.resultReady.notify_all();
}

void SearchFiles(Shared& shared, const FileScan& scan, const std::atomic<bool>* stop)
{
    ScanBuffer buffer(scan.BufferSize());
    std::vector<FindHit> hits;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.workReady.wait(lock, [&] {
            const std::size_t listed = shared.firstIndex + shared.slots.size();
            // Only the first file may start while searched files hold many
            // hits: handing it over is what frees them.
            return shared.abort
                || (shared.nextToSearch < listed
                    && shared.nextToSearch < shared.firstIndex + kSearchWindow
                    && (shared.heldHits < kHeldHits || shared.nextToSearch == shared.firstIndex))
                || (shared.listed && shared.nextToSearch >= listed);
        });
        if (shared.abort || shared.nextToSearch >= shared.firstIndex + shared.slots.size())
            return;
        const std::size_t index = shared.nextToSearch++;
        // Slots stay where they are while others are added or removed, and
        // this one is not removed before it is done.
        Slot& slot = shared.slots[index - shared.firstIndex];
        lock.unlock();
        hits.clear();
        // A file with many hits hands them over in batches once it is the
        // first; until then it waits.
        const FileScan::BatchHandler onBatch = [&](std::vector<FindHit>& batch) {
            std::unique_lock batchLock(shared.mutex);
            shared.workReady.wait(batchLock, [&] {
                return shared.abort || (shared.firstIndex == index && slot.hits.empty());
            });
            if (shared.abort)
                return false;
            slot.hits.swap(batch);
            batch.clear();
            shared.resultReady.notify_one();
            return !StopRequested(stop);
        };
        int error = 0;
        if (slot.error.empty() && !StopRequested(stop))
            error = scan.SearchPath(slot.path.c_str(), buffer, hits, onBatch, stop);
        lock.lock();
        if (!slot.hits.empty()) {
            // A batch not taken yet: the rest follows it.
            slot.hits.insert(slot.hits.end(), std::make_move_iterator(hits.begin()),
                             std::make_move_iterator(hits.end()));
        } else {
            slot.hits.swap(hits);
        }
        if (error)
            slot.error = UnreadableReason(error);
        slot.done = true;
        if (index != shared.firstIndex) {
            slot.held = slot.hits.size();
            shared.heldHits += slot.held;
        }
        // Files without hits leave the queue here, so the thread that hands
        // hits over wakes only when there are some (or the end).
        bool moved = false;
        while (!shared.slots.empty() && shared.slots.front().done
               && shared.slots.front().hits.empty() && shared.slots.front().error.empty()) {
            shared.slots.pop_front();
            ++shared.firstIndex;
            moved = true;
        }
        if (moved) {
            shared.listRoom.notify_one();
            shared.workReady.notify_all();
        }
        if (shared.slots.empty() ? shared.listed : shared.slots.front().done)
            shared.resultReady.notify_one();
    }
}

}  // namespace

bool FindInFilesEngine::Run(const FindInFilesOptions& options, const HitsHandler& onHits,
                            const std::atomic<bool>* stop, int threads) const
{
    if (options.text.isEmpty() || options.root.isEmpty())
        return true;
    const std::string root = NativePath(options.root);
    DIR* rootDir = ::opendir(root.c_str());
    if (!rootDir)
        return false;
    const QByteArray text = options.text.toUtf8();
    const FileScan scan(std::string_view(text.constData(), size_t(text.size())),
                        options.matchCase, options.wholeWord);
    if (!scan.Possible()) {
        ::closedir(rootDir);
        return true;
    }
    std::vector<std::string> patterns;
    for (const QString& pattern : SplitPatterns(options.types.isEmpty() ? QStringLiteral("*.*")
                                                                        : options.types))
        patterns.push_back(pattern.toUtf8().toStdString());
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));

    Shared shared;
    FolderWalk walk(std::move(patterns), options.subfolders);
    std::vector<std::thread> workers;
    // Whatever happens on this thread, the others end before Run returns.
    struct Joiner
    {
        Shared& shared;
        std::vector<std::thread>& workers;
        ~Joiner()
        {
            {
                std::lock_guard lock(shared.mutex);
                shared.abort = true;
                shared.workReady.notify_all();
                shared.listRoom.notify_all();
            }
            for (std::thread& worker : workers)
                worker.join();
        }
    } joiner{shared, workers};
    workers.emplace_back([&] { ListFiles(shared, walk, rootDir, root, stop); });
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&] { SearchFiles(shared, scan, stop); });

    struct Ready
    {
        std::string path;
        std::vector<FindHit> hits;
        std::string error;
    };
    std::vector<Ready> ready;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        if (StopRequested(stop))
            break;
        if (!shared.slots.empty() && (shared.slots.front().done
                                      || !shared.slots.front().hits.empty())) {
            ready.clear();
            while (!shared.slots.empty()) {
                Slot& front = shared.slots.front();
                if (!front.done) {
                    // A batch of the file being searched.
                    if (!front.hits.empty())
                        ready.push_back(Ready{front.path, std::move(front.hits), {}});
                    front.hits.clear();
                    break;
                }
                ready.push_back(Ready{std::move(front.path), std::move(front.hits),
                                      std::move(front.error)});
                shared.heldHits -= front.held;
                shared.slots.pop_front();
                ++shared.firstIndex;
            }
            shared.workReady.notify_all();
            shared.listRoom.notify_all();
            lock.unlock();
            for (Ready& file : ready) {
                if (StopRequested(stop))
                    break;
                const QString path = QFile::decodeName(file.path.c_str());
                if (!file.hits.empty())
                    onHits(FileHits{path, std::move(file.hits)});
                if (!file.error.empty() && OnUnreadable)
                    OnUnreadable(path, QString::fromLocal8Bit(file.error));
            }
            lock.lock();
            continue;
        }
        if (shared.listed && shared.slots.empty())
            break;
        shared.resultReady.wait_for(lock, std::chrono::milliseconds(50));
    }
    return true;
}

std::vector<FindHit> FindInFilesEngine::SearchBytes(std::string_view bytes,
                                                    std::string_view text, int searchFlags)
{
    return FileScan(text, searchFlags & MatchCase, searchFlags & WholeWord).SearchBytes(bytes);
}
