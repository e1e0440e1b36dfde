/*
 * Stores text lines as an array of records, each with a text pointer, a length and a capacity.
 * Loaded lines are packed into large mapped blocks, while inserted or outgrown lines get a malloc
 * buffer marked by kOwnBit in the capacity. That bit decides who releases the text: FreeText and
 * Clear free marked buffers, and block memory goes back only in Clear. The flags vector is either
 * empty, meaning that every line has flags 0, or runs parallel to the records. Line numbers and
 * columns are not checked here, so callers must pass valid ones.
 */
#include "textengine/LineStore.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr std::size_t kHugePage = 2u << 20;
constexpr std::size_t kPage = 4096;
constexpr std::size_t kMinBlock = 64u << 10;
constexpr std::size_t kMinRecords = 64;
// Below this, small pages: a document of a few lines must not hold a
// huge page of its own.
constexpr std::size_t kHugeFrom = 4u << 20;

std::size_t RoundUp(std::size_t n, std::size_t unit)
{
    // Rounds up to a multiple of unit: 5000 with unit 4096 gives 8192.
    return (n + unit - 1) / unit * unit;
}

std::size_t MappingSize(std::size_t bytes)
{
    return RoundUp(bytes, bytes >= kHugeFrom ? kHugePage : kPage);
}

void AdviseHuge(void* p, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // Page faults dominate the cost of filling fresh memory, and a huge page
    // takes one fault for 512 small ones.
    if (bytes >= kHugeFrom)
        madvise(p, bytes, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

void* Map(std::size_t bytes)
{
    // Anonymous pages take memory only when first touched, so a generous reservation costs mostly
    // address space.
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    AdviseHuge(p, bytes);
    return p;
}

} // namespace

LineStore::~LineStore()
{
    Clear();
}

void LineStore::Clear()
{
    // Owned texts go first, because their pointers and own bits live in the record mapping
    // released next.
    for (std::size_t i = 0; i < m_count; ++i) {
        if (m_records[i].capacity & kOwnBit)
            std::free(m_records[i].text);
    }
    if (m_records)
        munmap(m_records, m_recordBytes);
    m_records = nullptr;
    m_count = m_recordCapacity = m_recordBytes = 0;
    for (const Block& block : m_blocks)
        munmap(block.base, block.size);
    m_blocks.clear();
    m_flags.clear();
    m_flags.shrink_to_fit();
}

void LineStore::Swap(LineStore& other) noexcept
{
    // Only handles change hands; texts and records stay at their addresses.
    std::swap(m_records, other.m_records);
    std::swap(m_count, other.m_count);
    std::swap(m_recordCapacity, other.m_recordCapacity);
    std::swap(m_recordBytes, other.m_recordBytes);
    m_blocks.swap(other.m_blocks);
    m_flags.swap(other.m_flags);
}

void LineStore::GrowRecords(std::size_t atLeast)
{
    if (atLeast <= m_recordCapacity)
        return;
    // Growing by at least half keeps a run of appends from remapping every time.
    const std::size_t wanted = std::max({atLeast, m_recordCapacity + m_recordCapacity / 2,
                                         kMinRecords});
    const std::size_t bytes = MappingSize(wanted * sizeof(Record));
    void* p;
    if (!m_records) {
        p = Map(bytes);
    } else {
        // Moves the pages instead of copying them.
        p = mremap(m_records, m_recordBytes, bytes, MREMAP_MAYMOVE);
        // On failure the old mapping and the members are still intact.
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        AdviseHuge(p, bytes);
    }
    // The array may have moved, so no Record pointer or reference may be kept across this call.
    m_records = static_cast<Record*>(p);
    m_recordBytes = bytes;
    // Counts every record that fits the rounded mapping, not just those asked for.
    m_recordCapacity = bytes / sizeof(Record);
}

void LineStore::NewBlock(std::size_t atLeast)
{
    const std::size_t size = MappingSize(std::max(atLeast, kMinBlock));
    m_blocks.push_back({static_cast<char*>(Map(size)), size, 0});
}

char* LineStore::BlockAlloc(std::size_t bytes)
{
    // A request never spans two blocks: what is left of the old one stays unused. The new block is
    // at least as large as the last, which keeps the number of blocks low.
    if (m_blocks.empty() || m_blocks.back().size - m_blocks.back().used < bytes)
        NewBlock(std::max(bytes, m_blocks.empty() ? 0 : m_blocks.back().size));
    Block& block = m_blocks.back();
    char* p = block.base + block.used;
    block.used += bytes;
    return p;
}

void LineStore::ReserveForLoad(std::size_t fileBytes)
{
    // Slots round each line up by 8 bytes on average; an estimate that falls
    // short only means another block.
    NewBlock(fileBytes + fileBytes / 4 + 4096);
    // Estimates one line per 24 bytes: a file of 2400 bytes reserves room for 100 + 64 records.
    // AppendLoaded grows the array when lines are shorter.
    GrowRecords(fileBytes / 24 + kMinRecords);
}

void LineStore::AppendLoaded(const char* text, std::size_t n)
{
    if (m_count == m_recordCapacity)
        GrowRecords(m_count + 1);
    const std::size_t capacity = CapacityFor(n);
    char* slot = BlockAlloc(capacity);
    std::memcpy(slot, text, n);
    // The capacity is stored without kOwnBit, which marks the text as block memory that must not
    // be passed to free.
    m_records[m_count++] = {slot, std::uint32_t(n), std::uint32_t(capacity)};
    if (!m_flags.empty())
        m_flags.push_back(0);
}

char* LineStore::OwnAlloc(std::size_t capacity)
{
    auto* p = static_cast<char*>(std::malloc(capacity));
    if (!p)
        throw std::bad_alloc();
    return p;
}

void LineStore::FreeText(Record& record)
{
    if (record.capacity & kOwnBit)
        std::free(record.text);
}

void LineStore::SetFlags(int line, std::uint32_t flags)
{
    // The first non-zero value creates the vector for all lines at once; until then documents
    // without flags pay nothing for them.
    if (m_flags.empty()) {
        if (flags == 0)
            return;
        m_flags.assign(m_count, 0);
    }
    m_flags[size_t(line)] = flags;
}

void LineStore::Insert(int position, const std::string_view* texts, int count)
{
    if (count <= 0)
        return;
    GrowRecords(m_count + size_t(count));
    // Opens a gap of count records; the ranges may overlap, hence memmove.
    std::memmove(m_records + position + count, m_records + position,
                 (m_count - size_t(position)) * sizeof(Record));
    for (int i = 0; i < count; ++i) {
        const std::size_t n = texts[i].size();
        const std::size_t capacity = CapacityFor(n);
        char* text = OwnAlloc(capacity);
        // An empty string_view may hold a null pointer, which memcpy must not be given even for
        // zero bytes.
        if (n)
            std::memcpy(text, texts[i].data(), n);
        m_records[position + i] = {text, std::uint32_t(n), std::uint32_t(capacity) | kOwnBit};
    }
    m_count += size_t(count);
    // New lines start with flags 0, and the flags of later lines shift along with their records.
    if (!m_flags.empty())
        m_flags.insert(m_flags.begin() + position, size_t(count), 0);
}

void LineStore::Erase(int first, int count)
{
    if (count <= 0)
        return;
    // Must run before the move below overwrites these records, the only place that holds their
    // pointers.
    for (int i = first; i < first + count; ++i)
        FreeText(m_records[i]);
    // Erasing 2 lines at 3 out of 10 moves records 5..9 down to 3..7.
    std::memmove(m_records + first, m_records + first + count,
                 (m_count - size_t(first + count)) * sizeof(Record));
    m_count -= size_t(count);
    if (!m_flags.empty())
        m_flags.erase(m_flags.begin() + first, m_flags.begin() + first + count);
}

void LineStore::MakeRoom(int line, std::size_t newLength)
{
    Record& record = m_records[line];
    // The own bit is masked off to compare the plain size. A loaded line with spare room in its
    // slot is thus edited in place.
    if (newLength <= (record.capacity & ~kOwnBit))
        return;
    // A long line that keeps growing, as one typed into does, would move
    // whole every 16 bytes: it gets an eighth more room instead.
    const std::size_t capacity =
        CapacityFor(newLength >= kRoomyLength ? newLength + newLength / 8 : newLength);
    // Allocating before the old text is released leaves the line unchanged if memory runs out.
    char* text = OwnAlloc(capacity);
    std::memcpy(text, record.text, record.length);
    // Does nothing for block text, whose old slot stays unused until Clear.
    FreeText(record);
    record.text = text;
    record.capacity = std::uint32_t(capacity) | kOwnBit;
}

void LineStore::Append(int line, const char* text, std::size_t n)
{
    if (n == 0)
        return;
    // The text passed in must not point into this same line, since MakeRoom may free its old
    // buffer.
    MakeRoom(line, m_records[line].length + n);
    Record& record = m_records[line];
    std::memcpy(record.text + record.length, text, n);
    record.length += std::uint32_t(n);
}

void LineStore::InsertBytes(int line, std::size_t column, const char* text, std::size_t n)
{
    if (n == 0)
        return;
    MakeRoom(line, m_records[line].length + n);
    Record& record = m_records[line];
    // Shifts the tail to open the gap: 2 bytes inserted at column 3 of an 8-byte line move 5 bytes
    // to column 5.
    std::memmove(record.text + column + n, record.text + column, record.length - column);
    std::memcpy(record.text + column, text, n);
    record.length += std::uint32_t(n);
}

void LineStore::RemoveBytes(int line, std::size_t column, std::size_t n)
{
    Record& record = m_records[line];
    // column + n must not exceed the length, or the unsigned tail size wraps. The capacity stays,
    // so later insertions can reuse the room.
    std::memmove(record.text + column, record.text + column + n, record.length - column - n);
    record.length -= std::uint32_t(n);
}
