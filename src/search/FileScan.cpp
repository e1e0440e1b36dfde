#include "search/FileScan.h"

#include "search/HitLineText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file is read and searched in windows of about this size, so no file
// needs a larger buffer and the bytes are still in the cache when they are
// searched.
constexpr std::size_t kChunk = std::size_t(1) << 20;
// Hits a file hands over at a time: with kChunk, what bounds the memory one
// file's search takes, whatever the file holds.
constexpr std::size_t kHitBatch = 1024;
constexpr std::size_t kContext = kHitLineContext;

bool IsContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string UnreadableReason(int error)
{
    if (error == kNotRegularFile)
        return "Not a regular file";
    char text[256];
    return strerror_r(error, text, sizeof text);
}

ScanBuffer::ScanBuffer(std::size_t capacity)
    : m_data(static_cast<char*>(std::malloc(capacity))), m_capacity(m_data ? capacity : 0)
{
}

ScanBuffer::~ScanBuffer()
{
    std::free(m_data);
}

// Where a scan stands in a file: what the windows searched so far have
// told about the line the next occurrence is in.
struct FileScan::State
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
struct FileScan::Window
{
    std::string_view bytes;
    std::uint64_t offset = 0;
    bool last = false;  // it ends where the file ends
};

FileScan::FileScan(std::string_view text, bool matchCase, bool wholeWord)
    : m_searcher(text, !matchCase), m_wholeWord(wholeWord)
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

std::size_t FileScan::Lookahead() const
{
    return m_size + kContext + 1;
}

std::size_t FileScan::Lookbehind()
{
    return kContext + 1;
}

std::size_t FileScan::BufferSize() const
{
    return kChunk + Lookahead() + Lookbehind();
}

// Searches the occurrences that start in [from, until) of the window (every
// byte they are judged and shown by lies in it) and appends their hits, up
// to maxHits in all. Returns where it stopped: until, or earlier when hits
// is full.
std::size_t FileScan::Scan(const Window& window, std::size_t from, std::size_t until,
                           State& state, std::vector<FindHit>& hits, std::size_t maxHits) const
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

// Counts the line feeds up to window position at.
void FileScan::CountTo(const Window& window, std::size_t at, State& state)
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

// Whether the line holds a zero byte before window position at (the line's
// text ends there); the line feeds up to at are counted.
bool FileScan::ZeroBefore(const Window& window, std::size_t at, State& state)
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
QByteArray FileScan::Excerpt(const Window& window, std::size_t at, State& state) const
{
    const std::uint64_t hitAt = window.offset + at;
    // Close hits share one excerpt, so a line dense with hits costs one
    // excerpt per few hundred bytes, not one per hit.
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

std::vector<FindHit> FileScan::SearchBytes(std::string_view bytes) const
{
    std::vector<FindHit> hits;
    if (!m_possible)
        return hits;
    State state;
    const Window window{bytes, 0, true};
    Scan(window, 0, bytes.size(), state, hits, std::size_t(-1));
    return hits;
}

// A line longer than a window is searched window by window, each starting a
// little before where the last stopped searching.
int FileScan::SearchPath(const char* path, ScanBuffer& buffer, std::vector<FindHit>& hits,
                         const BatchHandler& onBatch, const std::atomic<bool>* stop) const
{
    if (!buffer.Data())
        return ENOMEM;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat info;
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : kNotRegularFile;
    if (error) {
        ::close(fd);
        return error;
    }
    // Pseudo-files report the size 0 and are read to their end.
    const std::uint64_t expected = std::uint64_t(info.st_size);
    const std::size_t batch = onBatch ? kHitBatch : std::size_t(-1);
    State state;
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
        const std::size_t until = end ? length : length > Lookahead() ? length - Lookahead() : 0;
        for (;;) {
            from = Scan(window, from, until, state, hits, batch);
            if (from == until)
                break;
            if (!onBatch(hits)) {
                ::close(fd);
                return 0;
            }
        }
        if (end || StopRequested(stop))
            break;
        // Keep what the next window needs to judge and show its hits.
        const std::size_t drop = until > Lookbehind() ? until - Lookbehind() : 0;
        std::memmove(buffer.Data(), buffer.Data() + drop, length - drop);
        length -= drop;
        from -= drop;
        window.offset += drop;
    }
    ::close(fd);
    return readError;
}
