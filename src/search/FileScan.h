#pragma once
// One file's part of Find in Files: its bytes are read in windows of a fixed
// size and searched line by line, so no line is ever held whole, and every
// occurrence becomes a hit that keeps only the text around it.

#include "textengine/ByteScan.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct FindHit
{
    std::int64_t line = 0;    // from 1
    std::int64_t column = 0;  // byte column from 1
    // The line as stored in the file, without its line end; a long line
    // only around the hit, with "..." where it was cut.
    QByteArray lineText;
};

// Why a file could not be searched: a system error number, or this.
constexpr int kNotRegularFile = -1;
// The words for such a reason.
std::string UnreadableReason(int error);

inline bool StopRequested(const std::atomic<bool>* stop)
{
    return stop && stop->load(std::memory_order_relaxed);
}

// A fixed read buffer; one per searching thread.
class ScanBuffer
{
public:
    explicit ScanBuffer(std::size_t capacity);
    ScanBuffer(const ScanBuffer&) = delete;
    ScanBuffer& operator=(const ScanBuffer&) = delete;
    ~ScanBuffer();

    char* Data() { return m_data; }
    std::size_t Capacity() const { return m_capacity; }

private:
    char* m_data;
    std::size_t m_capacity;
};

// The search for one text, as the check boxes say, in any number of files.
// Overlapping occurrences count; a line ends at a line feed, the last line
// also without one; a line is searched up to its first zero byte.
class FileScan
{
public:
    FileScan(std::string_view text, bool matchCase, bool wholeWord);

    // False when no line can hold the text (empty, or with a zero byte or a
    // line feed before its end): nothing would ever be found.
    bool Possible() const { return m_possible; }
    // The read buffer a search of a file needs.
    std::size_t BufferSize() const;

    // The hits in bytes taken as a whole file.
    std::vector<FindHit> SearchBytes(std::string_view bytes) const;

    // Takes a full batch of hits while the file is still being searched;
    // false: stop searching.
    using BatchHandler = std::function<bool(std::vector<FindHit>& hits)>;
    // Searches the file at path (in the file system's encoding) and appends
    // its hits, handing them to onBatch in batches when one is given.
    // Returns 0, or why the file could not be read (the hits found before
    // stay). A set stop flag ends the search of the file early.
    int SearchPath(const char* path, ScanBuffer& buffer, std::vector<FindHit>& hits,
                   const BatchHandler& onBatch, const std::atomic<bool>* stop) const;

private:
    struct State;
    struct Window;

    // Bytes a window must hold after the start of an occurrence for it to
    // be judged and shown there; later ones wait for the next window.
    std::size_t Lookahead() const;
    // Bytes a window must hold before the first place searched in it.
    static std::size_t Lookbehind();

    std::size_t Scan(const Window& window, std::size_t from, std::size_t until, State& state,
                     std::vector<FindHit>& hits, std::size_t maxHits) const;
    static void CountTo(const Window& window, std::size_t at, State& state);
    static bool ZeroBefore(const Window& window, std::size_t at, State& state);
    QByteArray Excerpt(const Window& window, std::size_t at, State& state) const;

    ByteSearcher m_searcher;
    bool m_wholeWord;
    bool m_possible = false;
    bool m_endsWithLineFeed = false;
    std::size_t m_size = 0;
};
