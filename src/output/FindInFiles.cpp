#include "output/FindInFiles.h"

#include "project/PathHelpers.h"
#include "textengine/TextSearch.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ORVANE_X86_COUNT 1
#endif

namespace {

// A file is read and searched in pieces of whole lines of about this size,
// so a huge file needs no huge buffer and the bytes are still in the cache
// when they are searched.
constexpr std::size_t kChunk = std::size_t(1) << 20;
// Files searched ahead of the first one not yet handed over, and files
// listed ahead of it: what bounds the memory a search takes.
constexpr std::size_t kSearchWindow = 1024;
constexpr std::size_t kListWindow = 65536;

// ---------------------------------------------------------------------------
// Counting line feeds.

std::size_t CountLineFeedsScalar(const char* p, std::size_t n)
{
    return std::size_t(std::count(p, p + n, '\n'));
}

#ifdef ORVANE_X86_COUNT

std::size_t CountLineFeedsSse2(const char* p, std::size_t n)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    std::size_t count = 0;
    std::size_t i = 0;
    while (n - i >= 16) {
        // Byte counters, summed before they can overflow.
        __m128i counters = zero;
        const std::size_t rounds = std::min<std::size_t>((n - i) / 16, 255);
        for (std::size_t r = 0; r < rounds; ++r, i += 16) {
            const __m128i v = _mm_loadu_si128((const __m128i*)(p + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(v, lf));
        }
        const __m128i sums = _mm_sad_epu8(counters, zero);
        count += std::size_t(_mm_cvtsi128_si64(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
    }
    return count + CountLineFeedsScalar(p + i, n - i);
}

__attribute__((target("avx2"))) std::size_t CountLineFeedsAvx2(const char* p, std::size_t n)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i zero = _mm256_setzero_si256();
    std::size_t count = 0;
    std::size_t i = 0;
    while (n - i >= 64) {
        __m256i counters0 = zero;
        __m256i counters1 = zero;
        const std::size_t rounds = std::min<std::size_t>((n - i) / 64, 255);
        for (std::size_t r = 0; r < rounds; ++r, i += 64) {
            const __m256i v0 = _mm256_loadu_si256((const __m256i*)(p + i));
            const __m256i v1 = _mm256_loadu_si256((const __m256i*)(p + i + 32));
            counters0 = _mm256_sub_epi8(counters0, _mm256_cmpeq_epi8(v0, lf));
            counters1 = _mm256_sub_epi8(counters1, _mm256_cmpeq_epi8(v1, lf));
        }
        const __m256i sums = _mm256_add_epi64(_mm256_sad_epu8(counters0, zero),
                                              _mm256_sad_epu8(counters1, zero));
        count += std::size_t(_mm256_extract_epi64(sums, 0)) + std::size_t(_mm256_extract_epi64(sums, 1))
            + std::size_t(_mm256_extract_epi64(sums, 2)) + std::size_t(_mm256_extract_epi64(sums, 3));
    }
    return count + CountLineFeedsSse2(p + i, n - i);
}

std::size_t CountLineFeeds(const char* p, std::size_t n)
{
    static const auto count = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") ? CountLineFeedsAvx2 : CountLineFeedsSse2;
    }();
    return count(p, n);
}

#else

std::size_t CountLineFeeds(const char* p, std::size_t n)
{
    return CountLineFeedsScalar(p, n);
}

#endif

// ---------------------------------------------------------------------------
// Turning occurrences into hits.

class LineSearcher
{
public:
    LineSearcher(std::string_view text, int flags)
        : m_searcher(text, !(flags & FindInFilesEngine::MatchCase)),
          m_wholeWord(flags & FindInFilesEngine::WholeWord)
    {
        const std::string_view needle = m_searcher.Needle();
        m_size = needle.size();
        // A line is searched up to its first zero byte and ends at its line
        // feed, so a text with a zero byte, or with a line feed anywhere but
        // at its end, is never found.
        const std::size_t lf = needle.find('\n');
        m_possible = !needle.empty() && needle.find('\0') == std::string_view::npos
            && (lf == std::string_view::npos || lf == needle.size() - 1);
        m_endsWithLineFeed = lf != std::string_view::npos;
    }

    bool Possible() const { return m_possible; }

    // Searches bytes that hold whole lines (the last may lack its line
    // feed) and whose first line is number firstLine; appends the hits.
    // With countLines, returns the number of the line after the last line
    // feed of bytes (only then are all the line feeds counted).
    int Search(std::string_view bytes, int firstLine, bool countLines,
               std::vector<FindHit>& hits) const
    {
        const char* data = bytes.data();
        const std::size_t size = bytes.size();
        constexpr std::size_t npos = std::string_view::npos;
        int line = firstLine;
        std::size_t counted = 0;  // line feeds before this are counted
        std::size_t lineStart = 0;
        std::size_t lineEnd = npos;  // where the hit's line feed is, once known
        std::size_t zeroChecked = 0;  // no zero byte from lineStart to here
        QByteArray lineText;
        for (std::size_t at = m_searcher.Find(bytes, 0); at != npos;
             at = at + 1 < size ? m_searcher.Find(bytes, at + 1) : npos) {
            if (at > counted) {
                const std::size_t lineFeeds = CountLineFeeds(data + counted, at - counted);
                if (lineFeeds) {
                    line += int(lineFeeds);
                    lineStart = std::size_t(
                        static_cast<const char*>(memrchr(data + counted, '\n', at - counted)) - data)
                        + 1;
                    lineEnd = npos;
                    zeroChecked = lineStart;
                    lineText.clear();
                }
                counted = at;
            }
            if (m_wholeWord) {
                const std::size_t end = at + m_size;
                if (at > lineStart && IsWordByte((unsigned char)data[at - 1]))
                    continue;
                if (!m_endsWithLineFeed && end < size && IsWordByte((unsigned char)data[end]))
                    continue;
            }
            if (lineEnd == npos) {
                const void* lf = std::memchr(data + at, '\n', size - at);
                lineEnd = lf ? std::size_t(static_cast<const char*>(lf) - data) : size;
            }
            if (zeroChecked < at) {
                if (std::memchr(data + zeroChecked, 0, at - zeroChecked)) {
                    // The rest of the line is not searched.
                    if (lineEnd >= size)
                        break;
                    at = lineEnd;
                    continue;
                }
                zeroChecked = at;
            }
            if (lineText.isNull()) {
                std::size_t textEnd = lineEnd;
                if (lineEnd < size && textEnd > lineStart && data[textEnd - 1] == '\r')
                    --textEnd;
                lineText = QByteArray(data + lineStart, qsizetype(textEnd - lineStart));
            }
            hits.push_back(FindHit{line, int(at - lineStart) + 1, lineText});
        }
        if (countLines && counted < size)
            line += int(CountLineFeeds(data + counted, size - counted));
        return line;
    }

private:
    ByteSearcher m_searcher;
    bool m_wholeWord;
    bool m_possible = false;
    bool m_endsWithLineFeed = false;
    std::size_t m_size = 0;
};

// A reusable read buffer.
class Buffer
{
public:
    Buffer() = default;
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { std::free(m_data); }

    char* Data() { return m_data; }
    std::size_t Capacity() const { return m_capacity; }
    // Grows to at least capacity bytes, keeping what it holds.
    bool Reserve(std::size_t capacity)
    {
        if (capacity <= m_capacity)
            return true;
        char* grown = static_cast<char*>(std::realloc(m_data, capacity));
        if (!grown)
            return false;
        m_data = grown;
        m_capacity = capacity;
        return true;
    }
    // Gives back a buffer grown far beyond the usual for one long line.
    void Shrink(std::size_t limit)
    {
        if (m_capacity <= limit)
            return;
        std::free(m_data);
        m_data = nullptr;
        m_capacity = 0;
    }

private:
    char* m_data = nullptr;
    std::size_t m_capacity = 0;
};

bool Stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// Reads and searches one file; false when it cannot be read (or the search
// was stopped), with hits then left as they were.
bool SearchPath(const char* path, const LineSearcher& searcher, Buffer& buffer,
                std::vector<FindHit>& hits, const std::atomic<bool>* stop)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    const std::size_t expected = std::size_t(info.st_size);
    const std::size_t first = std::max<std::size_t>(std::min(expected, kChunk), 4096);
    if (!buffer.Reserve(first)) {
        ::close(fd);
        return false;
    }
    const std::size_t oldCount = hits.size();
    std::size_t length = 0;  // bytes in the buffer
    std::size_t total = 0;  // bytes read from the file
    int line = 1;
    bool ok = true;
    for (;;) {
        if (length == buffer.Capacity() && !buffer.Reserve(buffer.Capacity() * 2)) {
            ok = false;
            break;
        }
        // Up to the end of the buffer, but no further than the file's size
        // when it is known (saving the read that would return nothing).
        std::size_t want = buffer.Capacity() - length;
        if (expected > total)
            want = std::min(want, expected - total);
        const ssize_t got = ::read(fd, buffer.Data() + length, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        length += std::size_t(got);
        total += std::size_t(got);
        const bool end = got == 0 || (expected > 0 && total >= expected);
        if (end) {
            searcher.Search(std::string_view(buffer.Data(), length), line, false, hits);
            break;
        }
        if (length < buffer.Capacity())
            continue;
        // A full buffer: search its whole lines, keep the rest.
        const void* lf = memrchr(buffer.Data(), '\n', length);
        if (!lf)
            continue;  // a longer line than the buffer holds: grow it
        const std::size_t whole = std::size_t(static_cast<const char*>(lf) - buffer.Data()) + 1;
        line = searcher.Search(std::string_view(buffer.Data(), whole), line, true, hits);
        std::memmove(buffer.Data(), buffer.Data() + whole, length - whole);
        length -= whole;
        if (Stopped(stop)) {
            ok = false;
            break;
        }
    }
    ::close(fd);
    buffer.Shrink(16 * kChunk);
    if (!ok)
        hits.resize(oldCount);
    return ok;
}

std::string NativePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// ---------------------------------------------------------------------------
// Listing.

struct Slot
{
    std::string path;
    std::vector<FindHit> hits;
    bool done = false;
};

// What the listing thread, the searching threads and the thread that runs
// the search share; everything behind the mutex.
struct Shared
{
    std::mutex mutex;
    std::condition_variable workReady;  // searchers: a file to search, or the end
    std::condition_variable resultReady;  // caller: the first file is searched
    std::condition_variable listRoom;  // lister: room for more files
    std::deque<Slot> slots;  // from the first file not handed over yet
    std::size_t firstIndex = 0;  // the number of files handed over
    std::size_t nextToSearch = 0;
    bool listed = false;
    bool abort = false;
};

class Lister
{
public:
    Lister(Shared& shared, std::vector<std::string> patterns, bool subfolders,
           const std::atomic<bool>* stop)
        : m_shared(shared), m_patterns(std::move(patterns)), m_subfolders(subfolders), m_stop(stop)
    {
    }

    // Lists root (already open) and what is under it.
    void Run(DIR* rootDir, const std::string& root)
    {
        std::vector<std::string> pending;  // folders still to list, last first
        ListFolder(rootDir, root, pending);
        while (!pending.empty() && !Aborted()) {
            const std::string folder = std::move(pending.back());
            pending.pop_back();
            const int fd = ::open(folder.c_str(),
                                  O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
            if (fd < 0)
                continue;
            DIR* dir = ::fdopendir(fd);
            if (!dir) {
                ::close(fd);
                continue;
            }
            ListFolder(dir, folder, pending);
        }
        std::lock_guard lock(m_shared.mutex);
        m_shared.listed = true;
        m_shared.workReady.notify_all();
        m_shared.resultReady.notify_all();
    }

private:
    bool Aborted()
    {
        if (Stopped(m_stop))
            return true;
        std::lock_guard lock(m_shared.mutex);
        return m_shared.abort;
    }

    // Lists dir's files into the shared queue and pushes its sub-folders
    // onto pending (so the first comes off first); closes dir.
    void ListFolder(DIR* dir, const std::string& path, std::vector<std::string>& pending)
    {
        m_files.clear();
        m_folders.clear();
        const int dirFd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir)) {
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat info;
                if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISDIR(info.st_mode) ? DT_DIR
                    : S_ISLNK(info.st_mode)  ? DT_LNK
                    : S_ISREG(info.st_mode)  ? DT_REG
                                             : DT_UNKNOWN;
            }
            if (type == DT_LNK) {
                // Links to files are files; links to folders are not
                // followed.
                struct stat info;
                if (::fstatat(dirFd, name, &info, 0) != 0 || !S_ISREG(info.st_mode))
                    continue;
                type = DT_REG;
            }
            if (type == DT_DIR) {
                if (m_subfolders)
                    m_folders.emplace_back(name);
            } else if (type == DT_REG) {
                m_files.emplace_back(name);
            }
        }
        ::closedir(dir);
        std::sort(m_files.begin(), m_files.end());
        std::sort(m_folders.begin(), m_folders.end());

        std::string prefix = path;
        if (prefix.empty() || prefix.back() != '/')
            prefix += '/';
        m_batch.clear();
        for (const std::string& pattern : m_patterns) {
            if (pattern.empty())
                continue;
            for (const std::string& file : m_files) {
                if (MatchesWildcardUtf8(file, pattern))
                    m_batch.push_back(prefix + file);
            }
        }
        Publish();
        for (auto folder = m_folders.rbegin(); folder != m_folders.rend(); ++folder)
            pending.push_back(prefix + *folder);
    }

    void Publish()
    {
        if (m_batch.empty())
            return;
        std::unique_lock lock(m_shared.mutex);
        for (std::string& path : m_batch) {
            m_shared.listRoom.wait(lock, [&] {
                return m_shared.abort || m_shared.slots.size() < kListWindow;
            });
            if (m_shared.abort)
                return;
            m_shared.slots.push_back(Slot{std::move(path), {}, false});
        }
        m_shared.workReady.notify_all();
    }

    Shared& m_shared;
    const std::vector<std::string> m_patterns;
    const bool m_subfolders;
    const std::atomic<bool>* m_stop;
    std::vector<std::string> m_files;
    std::vector<std::string> m_folders;
    std::vector<std::string> m_batch;
};

void SearchFiles(Shared& shared, const LineSearcher& searcher, const std::atomic<bool>* stop)
{
    Buffer buffer;
    std::vector<FindHit> hits;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        shared.workReady.wait(lock, [&] {
            const std::size_t listed = shared.firstIndex + shared.slots.size();
            return shared.abort
                || (shared.nextToSearch < listed
                    && shared.nextToSearch < shared.firstIndex + kSearchWindow)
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
        if (!Stopped(stop))
            SearchPath(slot.path.c_str(), searcher, buffer, hits, stop);
        lock.lock();
        slot.hits.swap(hits);
        slot.done = true;
        // Files without hits leave the queue here, so the thread that hands
        // hits over wakes only when there are some (or the end).
        bool moved = false;
        while (!shared.slots.empty() && shared.slots.front().done
               && shared.slots.front().hits.empty()) {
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
                            const std::atomic<bool>* stop, int threads)
{
    SearchFlags = (options.matchCase ? MatchCase : 0) | (options.wholeWord ? WholeWord : 0);
    if (options.text.isEmpty() || options.root.isEmpty())
        return true;
    const std::string root = NativePath(options.root);
    DIR* rootDir = ::opendir(root.c_str());
    if (!rootDir)
        return false;
    const QByteArray text = options.text.toUtf8();
    const LineSearcher searcher(std::string_view(text.constData(), size_t(text.size())),
                                SearchFlags);
    if (!searcher.Possible()) {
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
    Lister lister(shared, std::move(patterns), options.subfolders, stop);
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
    workers.emplace_back([&] { lister.Run(rootDir, root); });
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&] { SearchFiles(shared, searcher, stop); });

    std::vector<Slot> ready;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        if (Stopped(stop))
            break;
        if (!shared.slots.empty() && shared.slots.front().done) {
            ready.clear();
            while (!shared.slots.empty() && shared.slots.front().done) {
                ready.push_back(std::move(shared.slots.front()));
                shared.slots.pop_front();
                ++shared.firstIndex;
            }
            shared.workReady.notify_all();
            shared.listRoom.notify_all();
            lock.unlock();
            for (Slot& slot : ready) {
                if (slot.hits.empty())
                    continue;
                if (Stopped(stop))
                    break;
                onHits(FileHits{QFile::decodeName(slot.path.c_str()), std::move(slot.hits)});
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
                                                    std::string_view text) const
{
    std::vector<FindHit> hits;
    const LineSearcher searcher(text, SearchFlags);
    if (searcher.Possible())
        searcher.Search(bytes, 1, false, hits);
    return hits;
}

bool FindInFilesEngine::SearchFile(const QString& path, std::string_view text,
                                   std::vector<FindHit>& hits) const
{
    const LineSearcher searcher(text, SearchFlags);
    Buffer buffer;
    const std::string native = NativePath(path);
    if (!searcher.Possible()) {
        // Still tell whether the file can be read.
        const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    return SearchPath(native.c_str(), searcher, buffer, hits, nullptr);
}
