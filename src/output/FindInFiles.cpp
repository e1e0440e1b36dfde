#include "output/FindInFiles.h"

#include "project/PathHelpers.h"
#include "textengine/TextSearch.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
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

// A file is read and searched in windows of about this size, so no file
// needs a larger buffer and the bytes are still in the cache when they are
// searched.
constexpr std::size_t kChunk = std::size_t(1) << 20;
// Files searched ahead of the first one not yet handed over, files listed
// ahead of it, hits a file hands over at a time and hits that searched
// files may hold while they wait their turn: what bounds the memory a
// search takes, whatever the files hold.
constexpr std::size_t kSearchWindow = 1024;
constexpr std::size_t kListWindow = 65536;
constexpr std::size_t kHitBatch = 1024;
constexpr std::size_t kHeldHits = 16384;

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

// Where a scan stands in a file: what the windows searched so far have
// told about the line the next occurrence is in.
struct ScanState
{
    std::int64_t line = 1;
    std::uint64_t counted = 0;  // file offset: the line feeds before it are counted
    std::uint64_t lineStart = 0;  // file offset of the line
    std::uint64_t zeroChecked = 0;  // no zero byte from lineStart to here, unless zeroInLine
    bool zeroInLine = false;
    // The last excerpt made, shared by the hits that show the same bytes.
    std::uint64_t excerptFrom = 0;
    std::uint64_t excerptTo = 0;
    QByteArray excerpt;
};

// A window of a file in memory: its bytes and where they start.
struct Window
{
    std::string_view bytes;
    std::uint64_t offset = 0;
    bool last = false;  // it ends where the file ends
};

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

    // Bytes a window must hold after the start of an occurrence for it to
    // be judged and shown there; later ones wait for the next window.
    std::size_t Lookahead() const { return m_size + kContext + 1; }
    // Bytes a window must hold before the first place searched in it.
    static constexpr std::size_t Lookbehind() { return kContext + 1; }

    // Searches the occurrences that start in [from, until) of the window
    // (every byte they are judged and shown by lies in it) and appends their
    // hits, up to maxHits in all. Returns where it stopped: until, or
    // earlier when hits is full.
    std::size_t Scan(const Window& window, std::size_t from, std::size_t until, ScanState& state,
                     std::vector<FindHit>& hits, std::size_t maxHits) const
    {
        const char* data = window.bytes.data();
        const std::size_t size = window.bytes.size();
        constexpr std::size_t npos = std::string_view::npos;
        for (std::size_t at = from < until ? m_searcher.Find(window.bytes, from) : npos;
             at < until; at = at + 1 < size ? m_searcher.Find(window.bytes, at + 1) : npos) {
            if (hits.size() >= maxHits)
                return at;
            CountTo(window, at, state);
            const std::uint64_t hitAt = window.offset + at;
            if (m_wholeWord) {
                if (hitAt > state.lineStart && IsWordByte((unsigned char)data[at - 1]))
                    continue;
                const std::size_t end = at + m_size;
                if (!m_endsWithLineFeed && end < size && IsWordByte((unsigned char)data[end]))
                    continue;
            }
            if (ZeroBefore(window, at, state))
                continue;
            hits.push_back(FindHit{state.line, std::int64_t(hitAt - state.lineStart) + 1,
                                   Excerpt(window, at, state)});
        }
        CountTo(window, until, state);
        ZeroBefore(window, until, state);
        return until;
    }

private:
    // Bytes of a hit's line shown on each side of it.
    static constexpr std::size_t kContext = 200;

    // Counts the line feeds up to window position at.
    static void CountTo(const Window& window, std::size_t at, ScanState& state)
    {
        const std::size_t counted = std::size_t(state.counted - window.offset);
        if (at <= counted)
            return;
        const char* data = window.bytes.data();
        const std::size_t lineFeeds = CountLineFeeds(data + counted, at - counted);
        if (lineFeeds) {
            state.line += std::int64_t(lineFeeds);
            const auto* lf = static_cast<const char*>(memrchr(data + counted, '\n', at - counted));
            state.lineStart = window.offset + std::size_t(lf - data) + 1;
            state.zeroChecked = state.lineStart;
            state.zeroInLine = false;
        }
        state.counted = window.offset + at;
    }

    // Whether the line holds a zero byte before window position at (the
    // line's text ends there); the line feeds up to at are counted.
    static bool ZeroBefore(const Window& window, std::size_t at, ScanState& state)
    {
        const std::uint64_t to = window.offset + at;
        if (!state.zeroInLine && state.zeroChecked < to) {
            const std::size_t checked = std::size_t(state.zeroChecked - window.offset);
            state.zeroInLine = std::memchr(window.bytes.data() + checked, 0, at - checked);
            state.zeroChecked = to;
        }
        return state.zeroInLine;
    }

    // The hit's line as shown: at most kContext bytes on each side of the
    // occurrence, cut between UTF-8 sequences, with "..." where it was cut.
    QByteArray Excerpt(const Window& window, std::size_t at, ScanState& state) const
    {
        const std::uint64_t hitAt = window.offset + at;
        // Close hits share one excerpt, so a line dense with hits costs
        // one excerpt per few hundred bytes, not one per hit.
        if (!state.excerpt.isNull() && state.excerptFrom >= state.lineStart
            && state.excerptFrom <= hitAt && hitAt + m_size <= state.excerptTo)
            return state.excerpt;
        const char* data = window.bytes.data();
        const std::size_t size = window.bytes.size();
        // The line may have started in an earlier window.
        std::size_t from = at >= kContext ? at - kContext : 0;
        if (window.offset + from < state.lineStart)
            from = std::size_t(state.lineStart - window.offset);
        const bool cutBefore = window.offset + from > state.lineStart;
        if (cutBefore) {
            for (int i = 0; i < 3 && from < at && IsContinuation(data[from]); ++i)
                ++from;
        }
        std::size_t to = std::min(size, at + m_size + kContext);
        // One byte further: a line that ends just there is not cut.
        const void* lf = std::memchr(data + at, '\n', std::min(size, to + 1) - at);
        bool cutAfter = false;
        if (lf) {
            to = std::size_t(static_cast<const char*>(lf) - data);
            if (to > from && data[to - 1] == '\r')
                --to;
        } else if (!(window.last && to == size)) {
            cutAfter = true;
            for (int i = 0; i < 3 && to > at + m_size && IsContinuation(data[to]); ++i)
                --to;
        }
        QByteArray excerpt;
        excerpt.reserve(qsizetype(to - from) + 6);
        if (cutBefore)
            excerpt += "...";
        excerpt.append(data + from, qsizetype(to - from));
        if (cutAfter)
            excerpt += "...";
        state.excerpt = excerpt;
        state.excerptFrom = window.offset + from;
        state.excerptTo = window.offset + to;
        return excerpt;
    }

    static bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

    ByteSearcher m_searcher;
    bool m_wholeWord;
    bool m_possible = false;
    bool m_endsWithLineFeed = false;
    std::size_t m_size = 0;
};

// A fixed read buffer.
class Buffer
{
public:
    explicit Buffer(std::size_t capacity)
        : m_data(static_cast<char*>(std::malloc(capacity))), m_capacity(m_data ? capacity : 0)
    {
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    ~Buffer() { std::free(m_data); }

    char* Data() { return m_data; }
    std::size_t Capacity() const { return m_capacity; }

private:
    char* m_data;
    std::size_t m_capacity;
};

bool Stopped(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// Why a file could not be searched: a system error number, or this.
constexpr int kNotRegular = -1;

std::string Reason(int error)
{
    if (error == kNotRegular)
        return "Not a regular file";
    char text[256];
    return strerror_r(error, text, sizeof text);
}

// Hands a full batch of hits over while the file is still being searched;
// false: stop searching.
using BatchHandler = std::function<bool(std::vector<FindHit>& hits)>;

// Reads and searches one file in windows of a fixed size, so no line is
// ever held whole; a line longer than a window is searched window by window,
// each starting a little before where the last stopped searching. Returns 0,
// or why the file could not be read (the hits found before stay).
int SearchPath(const char* path, const LineSearcher& searcher, Buffer& buffer,
               std::vector<FindHit>& hits, const BatchHandler& onBatch,
               const std::atomic<bool>* stop)
{
    if (!buffer.Data())
        return ENOMEM;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat info;
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : kNotRegular;
    if (error) {
        ::close(fd);
        return error;
    }
    // Pseudo-files report the size 0 and are read to their end.
    const std::uint64_t expected = std::uint64_t(info.st_size);
    const std::size_t batch = onBatch ? kHitBatch : std::size_t(-1);
    ScanState state;
    Window window;
    std::size_t length = 0;  // bytes in the buffer
    std::size_t from = 0;  // the first buffer position not searched yet
    std::uint64_t total = 0;  // bytes read from the file
    int readError = 0;
    for (;;) {
        std::size_t want = buffer.Capacity() - length;
        if (expected > total)
            want = std::size_t(std::min<std::uint64_t>(want, expected - total));
        const ssize_t got = ::read(fd, buffer.Data() + length, want);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            readError = errno;
            break;
        }
        length += std::size_t(got);
        total += std::uint64_t(got);
        const bool end = got == 0 || (expected > 0 && total >= expected);
        if (!end && length < buffer.Capacity())
            continue;
        window.bytes = std::string_view(buffer.Data(), length);
        window.last = end;
        const std::size_t until = end ? length
            : length > searcher.Lookahead() ? length - searcher.Lookahead()
                                            : 0;
        for (;;) {
            from = searcher.Scan(window, from, until, state, hits, batch);
            if (from == until)
                break;
            if (!onBatch(hits)) {
                ::close(fd);
                return 0;
            }
        }
        if (end || Stopped(stop))
            break;
        // Keep what the next window needs to judge and show its hits.
        const std::size_t drop = until > searcher.Lookbehind() ? until - searcher.Lookbehind() : 0;
        std::memmove(buffer.Data(), buffer.Data() + drop, length - drop);
        length -= drop;
        from -= drop;
        window.offset += drop;
    }
    ::close(fd);
    return readError;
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
            DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
            if (!dir) {
                const int error = errno;
                if (fd >= 0)
                    ::close(fd);
                m_batch.push_back(Slot{folder, {}, Reason(error), 0, false});
                Publish();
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
    // onto pending (so the first comes off first); closes dir. Whatever is
    // neither a folder nor a regular file is listed with the reason it
    // cannot be read, and never opened.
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
            int error = 0;
            if (type == DT_UNKNOWN) {
                struct stat info;
                if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    error = errno;
                else
                    type = S_ISDIR(info.st_mode) ? DT_DIR
                        : S_ISLNK(info.st_mode)  ? DT_LNK
                        : S_ISREG(info.st_mode)  ? DT_REG
                                                 : DT_FIFO;
            }
            if (type == DT_LNK) {
                // Links to files are files; links to folders are not
                // followed.
                struct stat info;
                if (::fstatat(dirFd, name, &info, 0) != 0)
                    error = errno;
                else if (S_ISDIR(info.st_mode))
                    continue;
                else
                    type = S_ISREG(info.st_mode) ? DT_REG : DT_FIFO;
            }
            if (type == DT_DIR) {
                if (m_subfolders)
                    m_folders.emplace_back(name);
            } else {
                m_files.push_back(File{name, error ? error : type == DT_REG ? 0 : kNotRegular});
            }
        }
        ::closedir(dir);
        std::sort(m_files.begin(), m_files.end(),
                  [](const File& a, const File& b) { return a.name < b.name; });
        std::sort(m_folders.begin(), m_folders.end());

        std::string prefix = path;
        if (prefix.empty() || prefix.back() != '/')
            prefix += '/';
        for (const std::string& pattern : m_patterns) {
            if (pattern.empty())
                continue;
            for (const File& file : m_files) {
                if (MatchesWildcardUtf8(file.name, pattern))
                    m_batch.push_back(Slot{prefix + file.name, {},
                                           file.error ? Reason(file.error) : std::string(),
                                           0, false});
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
        for (Slot& slot : m_batch) {
            m_shared.listRoom.wait(lock, [&] {
                return m_shared.abort || m_shared.slots.size() < kListWindow;
            });
            if (m_shared.abort)
                break;
            m_shared.slots.push_back(std::move(slot));
        }
        m_batch.clear();
        m_shared.workReady.notify_all();
    }

    struct File
    {
        std::string name;
        int error;
    };

    Shared& m_shared;
    const std::vector<std::string> m_patterns;
    const bool m_subfolders;
    const std::atomic<bool>* m_stop;
    std::vector<File> m_files;
    std::vector<std::string> m_folders;
    std::vector<Slot> m_batch;
};

void SearchFiles(Shared& shared, const LineSearcher& searcher, const std::atomic<bool>* stop)
{
    Buffer buffer(kChunk + searcher.Lookahead() + searcher.Lookbehind());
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
        const BatchHandler onBatch = [&](std::vector<FindHit>& batch) {
            std::unique_lock batchLock(shared.mutex);
            shared.workReady.wait(batchLock, [&] {
                return shared.abort || (shared.firstIndex == index && slot.hits.empty());
            });
            if (shared.abort)
                return false;
            slot.hits.swap(batch);
            batch.clear();
            shared.resultReady.notify_one();
            return !Stopped(stop);
        };
        int error = 0;
        if (slot.error.empty() && !Stopped(stop))
            error = SearchPath(slot.path.c_str(), searcher, buffer, hits, onBatch, stop);
        lock.lock();
        if (!slot.hits.empty()) {
            // A batch not taken yet: the rest follows it.
            slot.hits.insert(slot.hits.end(), std::make_move_iterator(hits.begin()),
                             std::make_move_iterator(hits.end()));
        } else {
            slot.hits.swap(hits);
        }
        if (error)
            slot.error = Reason(error);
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

    struct Ready
    {
        std::string path;
        std::vector<FindHit> hits;
        std::string error;
    };
    std::vector<Ready> ready;
    std::unique_lock lock(shared.mutex);
    for (;;) {
        if (Stopped(stop))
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
                if (Stopped(stop))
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
                                                    std::string_view text) const
{
    std::vector<FindHit> hits;
    const LineSearcher searcher(text, SearchFlags);
    if (!searcher.Possible())
        return hits;
    ScanState state;
    const Window window{bytes, 0, true};
    searcher.Scan(window, 0, bytes.size(), state, hits, std::size_t(-1));
    return hits;
}

bool FindInFilesEngine::SearchFile(const QString& path, std::string_view text,
                                   std::vector<FindHit>& hits) const
{
    const LineSearcher searcher(text, SearchFlags);
    const std::string native = NativePath(path);
    if (!searcher.Possible()) {
        // Still tell whether the file can be read.
        const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        ::close(fd);
        return true;
    }
    Buffer buffer(kChunk + searcher.Lookahead() + searcher.Lookbehind());
    return SearchPath(native.c_str(), searcher, buffer, hits, {}, nullptr) == 0;
}
