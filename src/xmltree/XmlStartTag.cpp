#include "xmltree/XmlStartTag.h"

#include <algorithm>
#include <string>

namespace {

// A tag that starts a row's text is found this many rows above the line the
// parser gave, where a start tag spreads over several rows.
constexpr int kRowsAbove = 100;

bool EndsName(std::string_view text, std::size_t at)
{
    if (at >= text.size())
        return true;
    const char c = text[at];
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>';
}

// Byte column of the tag that opens with `open`, skipping the first `skip`
// of them; npos when the row holds fewer.
std::size_t FindTag(std::string_view text, std::string_view open, int skip)
{
    for (std::size_t at = text.find(open); at != std::string_view::npos;
         at = text.find(open, at + 1)) {
        if (!EndsName(text, at + open.size()))
            continue;
        if (skip-- == 0)
            return at;
    }
    return std::string_view::npos;
}

std::size_t FindLastTag(std::string_view text, std::string_view open)
{
    std::size_t last = std::string_view::npos;
    for (std::size_t at = text.find(open); at != std::string_view::npos;
         at = text.find(open, at + 1)) {
        if (EndsName(text, at + open.size()))
            last = at;
    }
    return last;
}

} // namespace

int StartTagElement(const XmlNodeIndex& index, int node)
{
    if (node < 0 || node >= index.Count())
        return XmlNodeIndex::kNone;
    if (index.Kind(node) == XmlNodeKind::Attribute)
        return index.Parent(node);
    // Nodes lie in document order: the element before is the nearest.
    for (int at = node; at >= 0; --at) {
        if (index.Kind(at) == XmlNodeKind::Element)
            return at;
    }
    return XmlNodeIndex::kNone;
}

TextPoint StartTagPlace(const XmlNodeIndex& index, int element,
                        const std::function<std::string_view(int row)>& row, int rowCount)
{
    if (element < 0 || element >= index.Count() || rowCount <= 0)
        return {0, 0};
    const int line = index.Line(element);
    const int at = std::clamp(line - 1, 0, rowCount - 1);
    if (line <= 0)
        return {0, at};
    // Elements named alike that begin earlier on the same line come first.
    const std::string_view name = index.Name(element);
    int before = 0;
    for (int node = element - 1; node >= 0; --node) {
        if (index.Kind(node) != XmlNodeKind::Element)
            continue;
        if (index.Line(node) != line)
            break;
        if (index.Name(node) == name)
            ++before;
    }
    const std::string open = "<" + std::string(name);
    const std::size_t column = FindTag(row(at), open, before);
    if (column != std::string_view::npos)
        return {int(column), at};
    for (int above = at - 1; above >= std::max(0, at - kRowsAbove); --above) {
        const std::size_t last = FindLastTag(row(above), open);
        if (last != std::string_view::npos)
            return {int(last), above};
    }
    return {0, at};
}
