// From a tree node back to its start tag in the text.

#include "xmltree/XmlStartTag.h"

#include "xml/XmlNodeIndexBuilder.h"

#include "TextPointPrinting.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the way from an index node back to its start tag. Each text is built into an index and
// also split into rows; StartTagElement turns a node into an element, and StartTagPlace looks for
// that element's tag in the rows. Places are column first, then row, both counted from zero. The
// second test searches rows that differ from the indexed text.
struct Rows
{
    std::vector<std::string> rows;

    explicit Rows(const std::string& text)
    {
        std::size_t at = 0;
        for (;;) {
            const std::size_t end = text.find('\n', at);
            // With no newline left, substr runs to the end, so even an empty text gives one row.
            rows.push_back(text.substr(at, end == std::string::npos ? end : end - at));
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
    }
    TextPoint Place(const XmlNodeIndex& index, int element) const
    {
        return StartTagPlace(
            index, element, [this](int row) { return std::string_view(rows[std::size_t(row)]); },
            int(rows.size()));
    }
};

// Gives the first match only, or kNone when no node has the label.
int NodeLabelled(const XmlNodeIndex& index, const char* label)
{
    for (int node = 0; node < index.Count(); ++node) {
        if (XmlNodeLabel(index, node) == QString::fromUtf8(label))
            return node;
    }
    return XmlNodeIndex::kNone;
}

} // namespace

TEST(XmlStartTagTest, NodesLeadToTheStartTagOfTheirElement)
{
    const std::string text = "<?xml version=\"1.0\"?>\n"
                             "<r>\n"
                             "  <a x=\"1\">one</a><a>two</a><ab/><a/>\n"
                             "  <b\n"
                             "     y=\"2\"\n"
                             "  >three</b>\n"
                             "  <!-- after b -->\n"
                             "</r>";
    XmlNodeIndexResult built = BuildXmlNodeIndex(text, QString());
    ASSERT_TRUE(built.index);
    const XmlNodeIndex& index = *built.index;
    const Rows rows(text);
    struct Case
    {
        const char* label;
        TextPoint place;
    };
    // The third <a> is found past <ab>, which only begins like it.
    for (const Case& c : {Case{"<r>", {0, 1}}, Case{"x=\"1\"", {2, 2}}, Case{"one", {2, 2}},
                          Case{"two", {18, 2}}, Case{"<ab>", {28, 2}}, Case{"y=\"2\"", {2, 3}},
                          Case{"three", {2, 3}}, Case{"after b", {2, 3}}}) {
        // Attributes and text lead to the element that holds them, but the comment leads to the
        // <b> before it, not to its parent <r> at {0, 1}.
        const int node = NodeLabelled(index, c.label);
        ASSERT_NE(node, XmlNodeIndex::kNone) << c.label;
        EXPECT_EQ(rows.Place(index, StartTagElement(index, node)), c.place) << c.label;
    }
    // NodeLabelled would stop at the first <a>, so this loop lets later matches overwrite earlier
    // ones. The last one starts at column 33, right after <ab/> in columns 28 to 32.
    int lastA = XmlNodeIndex::kNone;
    for (int node = 0; node < index.Count(); ++node) {
        if (XmlNodeLabel(index, node) == QStringLiteral("<a>"))
            lastA = node;
    }
    EXPECT_EQ(rows.Place(index, lastA), TextPoint({33, 2}));
}

TEST(XmlStartTagTest, TextThatChangedSinceTheBuildGivesTheLineStart)
{
    const std::string text = "<r>\n  <a/>\n</r>";
    XmlNodeIndexResult built = BuildXmlNodeIndex(text, QString());
    ASSERT_TRUE(built.index);
    const int a = NodeLabelled(*built.index, "<a>");
    // Row 1 no longer has an <a> tag, so the column is 0 and not the 2 it had at the build.
    EXPECT_EQ(Rows("<r>\n  <z/>\n</r>").Place(*built.index, a), TextPoint({0, 1}));
    // Fewer rows than the element's line: the last row.
    EXPECT_EQ(Rows("<r>").Place(*built.index, a), TextPoint({0, 0}));
    // A number beyond the nodes of this small document gives no element.
    EXPECT_EQ(StartTagElement(*built.index, 99), XmlNodeIndex::kNone);
}
