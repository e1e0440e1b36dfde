#pragma once
// Storage of a buffer's lines. Loaded text sits in large blocks with
// huge-page advice, one slot per line sized by the 16-byte capacity rule; a
// line that outgrows its slot, and every line made by editing, moves to an
// allocation of its own. The record array grows by remapping, never by
// copying, so a load touches each byte of memory about once.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class LineStore
{
public:
    LineStore() = default;
    ~LineStore();
    LineStore(const LineStore&) = delete;
    LineStore& operator=(const LineStore&) = delete;

    // Bytes allocated for a line of n bytes: (n / 16 + 1) * 16.
    static std::size_t CapacityFor(std::size_t n) { return (n / 16 + 1) * 16; }
    // A line edited past this length is given room to grow.
    static constexpr std::size_t kRoomyLength = 64 * 1024;

    int Count() const { return int(m_count); }
    int Length(int line) const { return int(m_records[line].length); }
    std::size_t Capacity(int line) const { return m_records[line].capacity & ~kOwnBit; }
    const char* Text(int line) const { return m_records[line].text; }
    std::string_view View(int line) const
    {
        return {m_records[line].text, m_records[line].length};
    }
    std::uint32_t Flags(int line) const { return m_flags.empty() ? 0 : m_flags[size_t(line)]; }
    void SetFlags(int line, std::uint32_t flags);

    // Frees every line and block.
    void Clear();
    void Swap(LineStore& other) noexcept;
    // Prepares for appending about fileBytes of text.
    void ReserveForLoad(std::size_t fileBytes);
    // Appends a line whose bytes go into the current block.
    void AppendLoaded(const char* text, std::size_t n);

    // Inserts count lines before position with their texts.
    void Insert(int position, const std::string_view* texts, int count);
    void Erase(int first, int count);
    // Appends bytes to a line, reallocating by the capacity rule when needed.
    void Append(int line, const char* text, std::size_t n);
    // Inserts bytes inside a line at column.
    void InsertBytes(int line, std::size_t column, const char* text, std::size_t n);
    void RemoveBytes(int line, std::size_t column, std::size_t n);
    void Truncate(int line, std::size_t n) { m_records[line].length = std::uint32_t(n); }

private:
    struct Record
    {
        char* text;
        std::uint32_t length;
        std::uint32_t capacity;  // low bit set: text is an allocation of its own
    };
    static constexpr std::uint32_t kOwnBit = 1;

    struct Block
    {
        char* base;
        std::size_t size;
        std::size_t used;
    };

    char* BlockAlloc(std::size_t bytes);
    void NewBlock(std::size_t atLeast);
    void GrowRecords(std::size_t atLeast);
    void MakeRoom(int line, std::size_t newLength);
    static char* OwnAlloc(std::size_t capacity);
    void FreeText(Record& record);

    Record* m_records = nullptr;
    std::size_t m_count = 0;
    std::size_t m_recordCapacity = 0;
    std::size_t m_recordBytes = 0;  // size of the mapping holding m_records
    std::vector<Block> m_blocks;
    // Flag bits per line, kept only once some line has flags.
    std::vector<std::uint32_t> m_flags;
};
