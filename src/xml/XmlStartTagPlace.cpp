#include "xml/XmlStartTagPlace.h"

#include "xml/XmlAttributeCounter.h"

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
    std::string_view name = tag.substr(start, i - start);
    if (hint.localName && name.find(':') != std::string_view::npos)
        name = name.substr(name.find(':') + 1);
    if (!hint.element.isEmpty() && name != hint.element.toStdString())
        return false;
    if (hint.attribute.isEmpty())
        return true;
    while (i < tag.size()) {
        while (i < tag.size() && IsSpace(tag[i]))
            ++i;
        start = i;
        while (i < tag.size() && !IsNameEnd(tag[i]))
            ++i;
        if (i == start)
            return false;
        if (tag.substr(start, i - start) == hint.attribute.toStdString())
            return true;
        while (i < tag.size() && tag[i] != '"' && tag[i] != '\'')
            ++i;
        if (i == tag.size())
            return false;
        const char quote = tag[i++];
        while (i < tag.size() && tag[i] != quote)
            ++i;
        ++i;
    }
    return false;
}

class Finder : public XmlAttributeCounter::Observer
{
public:
    Finder(int line, const XmlStartTagHint& hint) : m_wantedLine(line), m_hint(hint) {}

    // Takes one block; false once found or past the line.
    bool Take(XmlAttributeCounter& counter, const char* bytes, std::size_t size)
    {
        m_block = bytes;
        m_blockOffset = m_offset;
        m_blockSize = size;
        const bool more = counter.Take(bytes, size);
        if (m_keeping && !m_found)
            Keep(m_blockOffset + size);
        m_keepFrom = m_blockOffset + size;
        MoveTo(m_blockOffset + size);
        return more && !m_found && m_line <= m_wantedLine;
    }

    bool Found() const { return m_fitting; }
    int Line() const { return m_line0; }
    int Column() const { return m_column0; }

    void TagStarted(std::uint64_t offset) override
    {
        if (m_found)
            return;
        MoveTo(offset);
        m_tagLine = m_line;
        m_tagColumn = m_column;
        // The '<' may have ended the last block, already counted past.
        if (m_offset == offset + 1)
            --m_tagColumn;
        m_tag = "<";
        m_keeping = m_line <= m_wantedLine;
        m_keepFrom = offset + 1;
    }

    void TagEnded(std::uint64_t offset) override
    {
        if (m_found || !m_keeping)
            return;
        Keep(offset);
        m_keeping = false;
        MoveTo(offset);
        if (m_line != m_wantedLine || !Fits(m_tag, m_hint))
            return;
        m_line0 = m_tagLine;
        m_column0 = m_tagColumn;
        m_fitting = true;
        m_found = ++m_seen >= m_hint.ordinal;
    }

private:
    // Advances the line count to offset, within the current block.
    void MoveTo(std::uint64_t offset)
    {
        for (; m_offset < offset; ++m_offset) {
            const unsigned char c = static_cast<unsigned char>(m_block[m_offset - m_blockOffset]);
            if (c == '\n') {
                ++m_line;
                m_column = 1;
            } else if ((c & 0xC0) != 0x80) {
                ++m_column;
            }
        }
    }

    void Keep(std::uint64_t until)
    {
        const std::uint64_t from = std::max(m_keepFrom, m_blockOffset);
        if (until > from && m_tag.size() < kMaxKept)
            m_tag.append(m_block + (from - m_blockOffset),
                         std::size_t(std::min<std::uint64_t>(until - from, kMaxKept)));
        m_keepFrom = until;
    }

    const int m_wantedLine;
    const XmlStartTagHint& m_hint;
    const char* m_block = nullptr;
    std::uint64_t m_blockOffset = 0;
    std::size_t m_blockSize = 0;
    std::uint64_t m_offset = 0;  // how far lines are counted
    int m_line = 1;
    int m_column = 1;
    std::string m_tag;
    bool m_keeping = false;
    std::uint64_t m_keepFrom = 0;
    int m_tagLine = 0;
    int m_tagColumn = 0;
    bool m_found = false;  // the ordinal one
    bool m_fitting = false;  // some fitting tag, the latest in m_line0, m_column0
    int m_seen = 0;
    int m_line0 = 0;
    int m_column0 = 0;
};

}  // namespace

void PlaceAtStartTag(XmlTextSource& source, XmlError& error, const XmlStartTagHint& hint)
{
    if (error.line <= 0 || !source.Rewind())
        return;
    XmlAttributeCounter counter;
    Finder finder(error.line, hint);
    counter.Observe(&finder);
    std::vector<char> block(64 * 1024);
    long got;
    while ((got = source.Read(block.data(), block.size())) > 0) {
        if (!finder.Take(counter, block.data(), std::size_t(got)))
            break;
    }
    if (finder.Found()) {
        error.line = finder.Line();
        error.column = finder.Column();
    }
}
