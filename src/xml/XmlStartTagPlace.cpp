/*
 * Finds start tags again by reading the whole text once more and moves errors to their '<'.
 * PlaceAtStartTags sorts the wanted lines, then feeds blocks to an XmlAttributeCounter, which
 * calls Finder back at the start and end of tags. Finder keeps the text of the open tag, counts
 * lines alongside, and compares each finished tag with the searches for the line it ends on.
 * Places are gathered in the Search entries and written to the errors only after the reading.
 */
#include "xml/XmlStartTagPlace.h"

#include "xml/XmlAttributeCounter.h"
#include "xml/XmlTextPosition.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Enough of a tag for its name and the names of its attributes.
constexpr std::size_t kMaxKept = 64 * 1024;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameEnd(char c)
{
    return IsSpace(c) || c == '/' || c == '>' || c == '=';
}

// tag: from its '<' up to, not including, its '>'.
bool Fits(std::string_view tag, const XmlStartTagHint& hint)
{
    std::size_t i = 1;
    std::size_t start = i;
    while (i < tag.size() && !IsNameEnd(tag[i]))
        ++i;
    // With localName set the prefix is cut before comparing, so p:item fits the hint item.
    std::string_view name = tag.substr(start, i - start);
    if (hint.localName && name.find(':') != std::string_view::npos)
        name = name.substr(name.find(':') + 1);
    if (!hint.element.isEmpty() && name != hint.element.toStdString())
        return false;
    if (hint.attribute.isEmpty())
        return true;
    // Walks name and value pairs. With the hint id and the tag <a x="1" id="2", it reads x, jumps
    // past the quoted 1, then reads id and returns true. The attribute is compared with its
    // prefix, whatever localName says.
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        start = i;
        while (i < tag.size() && !IsNameEnd(tag[i]))
            ++i;
        // No name starts here: the tag is at its end, at the '/' of an empty element, or at a
        // stray '='.
        if (i == start)
            return false;
        if (tag.substr(start, i - start) == hint.attribute.toStdString())
            return true;
        while (i < tag.size() && tag[i] != '"' && tag[i] != '\'')
            ++i;
        // No value follows the name, as when the kept text was cut at its limit.
        if (i == tag.size())
            return false;
        const char quote = tag[i++];
        // Only the same quote character ends the value, so a '=' or the other quote inside it is
        // not taken for markup.
        while (i < tag.size() && tag[i] != quote)
            ++i;
        ++i;
    }
    return false;
}

struct Search
{
    XmlStartTagTarget* target;
    int line;       // the line the tag ends on
    int seen = 0;   // fitting tags met on that line
    bool found = false;
    bool fitting = false;  // some fitting tag met: its place below
    int tagLine = 0;
    int tagColumn = 0;
};

// Offsets count bytes from the start of the text, across blocks. m_block points into the caller's
// buffer and is good only during Take, so whatever is needed of an open tag is copied to m_tag.
class Finder : public XmlAttributeCounter::Observer
{
public:
    // searches: in line order.
    explicit Finder(std::vector<Search>& searches) : m_searches(searches) {}

    // Takes one block; false once past every search's line.
    bool Take(XmlAttributeCounter& counter, const char* bytes, std::size_t size)
    {
        m_block = bytes;
        m_blockOffset = m_offset;
        const bool more = counter.Take(bytes, size);
        // The tag goes on in the next block, and the caller will overwrite this one, so its part
        // is saved now.
        if (m_keeping)
            Keep(m_blockOffset + size);
        m_keepFrom = m_blockOffset + size;
        MoveTo(m_blockOffset + size);
        Skip();
        return more && m_next < m_searches.size();
    }

    void TagStarted(std::uint64_t offset) override
    {
        MoveTo(offset);
        Skip();
        m_keeping = m_next < m_searches.size();
        if (!m_keeping)
            return;
        m_tagLine = m_position.line;
        // The line needs no such correction, because passing a '<' only moves the column.
        m_tagColumn = m_position.column;
        // The '<' may have ended the last block, already counted past.
        if (m_offset == offset + 1)
            --m_tagColumn;
        m_tag = "<";
        m_keepFrom = offset + 1;
    }

    void TagEnded(std::uint64_t offset) override
    {
        if (!m_keeping)
            return;
        Keep(offset);
        m_keeping = false;
        MoveTo(offset);
        Skip();
        // Several errors may name the same line, so the tag is tried against each search for it.
        // m_next stays put, as more tags may end on this line.
        for (std::size_t i = m_next; i < m_searches.size() && m_searches[i].line == m_position.line; ++i) {
            Search& search = m_searches[i];
            if (search.found || !Fits(m_tag, search.target->hint))
                continue;
            search.fitting = true;
            search.tagLine = m_tagLine;
            search.tagColumn = m_tagColumn;
            // With ordinal 2, the first fitting tag sets the place but leaves found false, and the
            // second replaces the place and ends the search. If no second one comes, the first
            // one's place stands.
            search.found = ++search.seen >= search.target->hint.ordinal;
        }
    }

private:
    // Leaves the searches whose line is behind.
    void Skip()
    {
        while (m_next < m_searches.size() && m_searches[m_next].line < m_position.line)
            ++m_next;
    }

    // Advances the line count to offset, within the current block.
    void MoveTo(std::uint64_t offset)
    {
        // Never goes back: an offset already passed, such as that of a '<' at the end of the last
        // block, leaves the position unchanged.
        for (; m_offset < offset; ++m_offset)
            m_position.Pass(static_cast<unsigned char>(m_block[m_offset - m_blockOffset]));
    }

    void Keep(std::uint64_t until)
    {
        const std::uint64_t from = std::max(m_keepFrom, m_blockOffset);
        // The limit is tested before appending, so m_tag can grow past kMaxKept but stays below
        // twice that.
        if (until > from && m_tag.size() < kMaxKept)
            m_tag.append(m_block + (from - m_blockOffset),
                         std::size_t(std::min<std::uint64_t>(until - from, kMaxKept)));
        m_keepFrom = until;
    }

    std::vector<Search>& m_searches;
    std::size_t m_next = 0;  // the first search not behind
    const char* m_block = nullptr;
    std::uint64_t m_blockOffset = 0;
    std::uint64_t m_offset = 0;  // how far lines are counted
    XmlTextPosition m_position;
    std::string m_tag;
    bool m_keeping = false;
    std::uint64_t m_keepFrom = 0;
    int m_tagLine = 0;
    int m_tagColumn = 0;
};

}  // namespace

void PlaceAtStartTags(XmlTextSource& source, std::vector<XmlStartTagTarget>& targets)
{
    std::vector<Search> searches;
    for (XmlStartTagTarget& target : targets) {
        // A line of 0 means the error has no place to search from.
        if (target.error && target.error->line > 0)
            searches.push_back({&target, target.error->line});
    }
    if (searches.empty() || !source.Rewind())
        return;
    // Finder only moves forward through the searches, so they must be in line order.
    std::stable_sort(searches.begin(), searches.end(),
                     [](const Search& a, const Search& b) { return a.line < b.line; });
    XmlAttributeCounter counter;
    Finder finder(searches);
    counter.Observe(&finder);
    std::vector<char> block(64 * 1024);
    long got;
    while ((got = source.Read(block.data(), block.size())) > 0) {
        if (!finder.Take(counter, block.data(), std::size_t(got)))
            break;
    }
    for (const Search& search : searches) {
        if (search.fitting) {
            search.target->error->line = search.tagLine;
            search.target->error->column = search.tagColumn;
        }
    }
}
