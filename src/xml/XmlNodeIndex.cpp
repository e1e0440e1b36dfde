/*
 * Reads a filled node index: steps between siblings by subtree sizes, finds names and values in
 * their stores, and makes the label of a tree row. XmlNodeLabel chooses by kind, then passes what
 * Name and Value return through the helpers that trim and cut. Both return views into the index,
 * so these must not outlive it.
 */
#include "xml/XmlNodeIndex.h"

int XmlNodeIndex::NextSibling(int node) const
{
    const int parent = m_nodes[node].parent;
    const std::size_t next = std::size_t(node) + m_nodes[node].size;
    // With parent 0 of size 6, node 2 of size 3 leads to 5, a sibling; node 5 of size 1 leads to
    // 6, outside the parent.
    if (parent == kNone || next >= std::size_t(parent) + m_nodes[parent].size)
        return kNone;
    return int(next);
}

int XmlNodeIndex::ChildCount(int node) const
{
    int count = 0;
    for (int child = FirstChild(node); child != kNone; child = NextSibling(child))
        ++count;
    return count;
}

std::string_view XmlNodeIndex::Name(int node) const
{
    const std::uint32_t name = m_nodes[node].kindAndName & ((1u << kNameBits) - 1);
    return m_names[name];
}

namespace {

// Bytes AC 02 give 0x2C + (2 << 7) = 300, and at ends up just past them.
std::size_t ReadNumber(const std::vector<char>& pool, std::size_t& at)
{
    std::size_t number = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(pool[at++]);
        number |= std::size_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return number;
    }
}

}  // namespace

std::string_view XmlNodeIndex::Value(int node) const
{
    switch (Kind(node)) {
    case XmlNodeKind::Element:
    case XmlNodeKind::EntityReference:
        return {};
    default:
        break;
    }
    std::size_t at = m_nodes[node].data;
    const std::size_t number = ReadNumber(m_pool, at);
    const std::size_t length = number >> 1;
    // 21 means 10 bytes in m_text, at the place the next number gives; 20 means 10 bytes right
    // here in the pool.
    if (number & 1)
        return {m_text.constData() + ReadNumber(m_pool, at), length};
    return {m_pool.data() + at, length};
}

int XmlNodeIndex::Line(int node) const
{
    return Kind(node) == XmlNodeKind::Element ? int(m_nodes[node].data) : 0;
}

std::size_t XmlNodeIndex::MemoryBytes() const
{
    std::size_t bytes = m_nodes.size() * sizeof(Node) + m_pool.size();
    for (const std::string& name : m_names)
        bytes += sizeof name + name.capacity();
    return bytes;
}

namespace {

// A row shows at most this many bytes of a value: drawing a label lays out
// all of it, and one text node may hold the whole of a large document.
constexpr std::size_t kShownValueBytes = 4096;

// The value's first bytes, cut before a character, with "..." when cut.
std::string_view Shown(std::string_view value, bool& cut)
{
    cut = value.size() > kShownValueBytes;
    if (!cut)
        return value;
    std::size_t end = kShownValueBytes;
    // value[end] is the first byte left out; while it continues a character, cutting there would
    // split that character.
    while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80)
        --end;
    return value.substr(0, end);
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

QString Utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString ShownUtf8(std::string_view text)
{
    bool cut = false;
    const QString shown = Utf8(Shown(text, cut));
    return cut ? shown + QStringLiteral("...") : shown;
}

QString TextLabel(std::string_view text)
{
    // Trimmed before the cut, so that leading blanks don't use up the shown bytes, and on the
    // view, so that a huge text isn't copied.
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    bool cut = false;
    std::string shown(Shown(text, cut));
    for (char& c : shown) {
        if (IsBlank(c))
            c = ' ';
    }
    return Utf8(shown) + (cut ? QStringLiteral("...") : QString());
}

}  // namespace

QString XmlNodeLabel(const XmlNodeIndex& index, int node)
{
    switch (index.Kind(node)) {
    case XmlNodeKind::Attribute:
        return Utf8(index.Name(node)) + QStringLiteral("=\"") + ShownUtf8(index.Value(node))
            + QLatin1Char('"');
    case XmlNodeKind::Text:
    case XmlNodeKind::Comment:
        return TextLabel(index.Value(node));
    default:
        // CDATA sections and processing instructions land here too, so their values don't show.
        return QLatin1Char('<') + Utf8(index.Name(node)) + QLatin1Char('>');
    }
}
