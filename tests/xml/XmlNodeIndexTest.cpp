// The node index a tree view is drawn from: its rows against libxml2's own
// tree of the same text, the labels, the counts, and how a build ends.

#include "xml/XmlNodeIndex.h"
#include "xml/XmlNodeIndexBuilder.h"

#include "CaseName.h"
#include "FileBytes.h"

#include <QStringList>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace {

// Gives text the form a label has: trimmed at both ends, then each line end or tab inside turned
// into one space. Runs are not collapsed, so a line feed followed by a space shows as two spaces.
QString Shown(const xmlChar* text)
{
    QString shown = QString::fromUtf8(reinterpret_cast<const char*>(text)).trimmed();
    for (QChar& c : shown) {
        if (c == u'\n' || c == u'\r' || c == u'\t')
            c = u' ';
    }
    return shown;
}

// The name as written in the document, prefix included. A node in a default namespace has an ns
// without a prefix and keeps its bare name.
QString QualifiedName(xmlNodePtr node)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char*>(node->name));
    if (node->ns && node->ns->prefix)
        return QString::fromUtf8(reinterpret_cast<const char*>(node->ns->prefix)) + u':' + name;
    return name;
}

// Tests for XML's own four white-space characters only, so text made of a no-break space is not
// blank and keeps its row.
bool IsBlank(const xmlChar* text)
{
    return std::string(reinterpret_cast<const char*>(text)).find_first_not_of(" \t\r\n")
        == std::string::npos;
}

// The reference: libxml2's whole tree, walked child by child.
void WalkDom(xmlNodePtr node, QStringList& rows)
{
    switch (node->type) {
    case XML_TEXT_NODE:
        // Indentation between tags is a text node in libxml2's tree but has no row in the index,
        // so it is skipped here too.
        if (!IsBlank(node->content))
            rows << Shown(node->content);
        return;
    case XML_COMMENT_NODE:
        rows << Shown(node->content);
        return;
    case XML_CDATA_SECTION_NODE:
        // The content of a CDATA section is not part of its row, unlike that of text and comments.
        rows << QStringLiteral("<#cdata-section>");
        return;
    case XML_ELEMENT_NODE:
        break;
    default:
        // Processing instructions and entity references land here and show their name alone, such
        // as <fmt> or <co>. Returning keeps the walk out of a reference's child, which is the
        // entity's declaration and not content.
        rows << u'<' + QualifiedName(node) + u'>';
        return;
    }
    rows << u'<' + QualifiedName(node) + u'>';
    // The reader gives namespace declarations before the other attributes.
    for (xmlNsPtr ns = node->nsDef; ns; ns = ns->next) {
        const QString name = ns->prefix
            ? QStringLiteral("xmlns:")
                + QString::fromUtf8(reinterpret_cast<const char*>(ns->prefix))
            : QStringLiteral("xmlns");
        rows << name + QStringLiteral("=\"")
                + QString::fromUtf8(reinterpret_cast<const char*>(ns->href)) + u'"';
    }
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        // The last argument asks for entity references to be replaced, so a='by &co;!' gives the
        // expanded value. The string is a copy that the caller must free.
        xmlChar* value = xmlNodeListGetString(node->doc, attr->children, 1);
        // The cast works because xmlAttr and xmlNode begin with the same fields, up to and
        // including ns, and QualifiedName reads only name and ns.
        rows << QualifiedName(reinterpret_cast<xmlNodePtr>(attr)) + QStringLiteral("=\"")
                + QString::fromUtf8(reinterpret_cast<const char*>(value)) + u'"';
        xmlFree(value);
    }
    for (xmlNodePtr child = node->children; child; child = child->next)
        WalkDom(child, rows);
}

// Parsed without XML_PARSE_NOENT, so references in content stay nodes of their own. The walk
// starts at the root element, which leaves out comments and instructions before or after it. A
// failed parse is recorded as a test failure and gives no rows.
QStringList DomRows(const std::string& text)
{
    QStringList rows;
    xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), nullptr, nullptr,
                                  XML_PARSE_NONET | XML_PARSE_BIG_LINES);
    EXPECT_NE(doc, nullptr);
    if (doc) {
        WalkDom(xmlDocGetRootElement(doc), rows);
        xmlFreeDoc(doc);
    }
    return rows;
}

// The index walked the way a tree model walks it: first child, next sibling.
void WalkIndex(const XmlNodeIndex& index, int node, QStringList& rows)
{
    rows << XmlNodeLabel(index, node);
    for (int child = index.FirstChild(node); child != XmlNodeIndex::kNone;
         child = index.NextSibling(child)) {
        // The way down and the way back up must agree: each child reached must name the node it
        // was reached from.
        EXPECT_EQ(index.Parent(child), node);
        WalkIndex(index, child, rows);
    }
}

QStringList IndexRows(const XmlNodeIndex& index)
{
    QStringList rows;
    // Node 0 is the root element, the same starting point DomRows uses.
    WalkIndex(index, 0, rows);
    return rows;
}

// As the editor builds it: sharing the text.
XmlNodeIndex Built(const std::string& text)
{
    XmlNodeIndexResult result = BuildXmlNodeIndex(QByteArray::fromStdString(text), QString());
    EXPECT_TRUE(result.index) << result.error.reason.toStdString();
    // A failed build has already been recorded as a failure; the empty index lets the caller go on
    // to its own checks.
    return result.index ? std::move(*result.index) : XmlNodeIndex();
}

struct GoldenCase
{
    const char* name;
    std::string text;
};

class XmlNodeIndexGoldenTest : public ::testing::TestWithParam<GoldenCase>
{
};

// Builds the index from the same text in two ways, once sharing the bytes and once copying values,
// and holds both to the rows of libxml2's tree.
TEST_P(XmlNodeIndexGoldenTest, RowsMatchLibxml2sOwnTree)
{
    const std::string& text = GetParam().text;
    const QStringList expected = DomRows(text);
    const XmlNodeIndex shared = Built(text);
    ASSERT_GT(shared.Count(), 0);
    EXPECT_EQ(IndexRows(shared), expected);
    // The root is not its own descendant, so one is added to reach the number of rows.
    EXPECT_EQ(shared.DescendantCount(0) + 1, expected.size());
    // Every value in the index's own pool.
    const XmlNodeIndexResult pooled = BuildXmlNodeIndex(std::string_view(text), QString());
    ASSERT_TRUE(pooled.index);
    EXPECT_EQ(IndexRows(*pooled.index), expected);
}

// Between them the documents cover prefixed and default namespaces, CRLF inside text and comments,
// CDATA, instructions, and entities. In the last one, "Made by &co;." must give three rows: "Made
// by", "<co>" and ".".
INSTANTIATE_TEST_SUITE_P(
    Documents, XmlNodeIndexGoldenTest,
    ::testing::Values(
        GoldenCase{"country_list",
                   ReadBytes(QStringLiteral(ORVANE_FIXTURES_DIR "/xml/iso_3166-1-entries.xml"))},
        GoldenCase{"mixed_content",
                   "<?xml version='1.0'?>\n<!-- before -->\n"
                   "<p:doc xmlns:p='urn:p' xmlns='urn:d' p:id='1'>\n"
                   "  <title>One &amp; <b>two</b> three</title>\n"
                   "  <!--\tnote\r\n-->\n  <![CDATA[ a < b ]]>\n  <?fmt wide?>\n"
                   "  <empty/><p:item n=\"&lt;&#65;&gt;\">x\r\ny</p:item>\n</p:doc>\n<?after?>"},
        GoldenCase{"no_indentation", "<r><a x='1'><b>t</b>u<!--c--></a></r>"},
        GoldenCase{"declared_entities",
                   "<!DOCTYPE r [<!ENTITY co 'Orvane &#38;#38; Co'><!ENTITY i '<i>x</i>'>]>\n"
                   "<r a='by &co;!'>Made by &co;. <x>&i;&i;</x>&lt;&#65;</r>"}),
    CaseName<GoldenCase>);

TEST(XmlNodeIndexTest, LabelsShowValuesUnescapedAndTextOnOneLine)
{
    const XmlNodeIndex index = Built(
        "<r a='say &quot;hi&quot; &amp; &lt;go&gt;' b=\"it's\">\n  a\tb  \n"
        "<!-- c\r\n d --><![CDATA[x<y]]><?pi some data?>\n \t\r\n</r>");
    // The quotes inside the value of a are shown bare, not escaped again. In the comment, CRLF is
    // read as one line feed and becomes a space; with the space that follows it makes two.
    EXPECT_EQ(IndexRows(index),
              QStringList({"<r>", "a=\"say \"hi\" & <go>\"", "b=\"it's\"", "a b", "c  d",
                           "<#cdata-section>", "<pi>"}));
    // Nodes are numbered in document order with attributes after their element, so 5 is the CDATA
    // section and 6 the instruction. Value gives the content that their labels leave out.
    EXPECT_EQ(index.Value(5), "x<y");
    EXPECT_EQ(index.Value(6), "some data");
}

TEST(XmlNodeIndexTest, LongValuesAreCutBeforeACharacterInTheirLabels)
{
    // Drawing a label lays out all of it: a whole-document text node must not.
    std::string long_text;
    for (int i = 0; i < 5000; ++i)
        long_text += "\xC3\xA9";  // two bytes a character
    const XmlNodeIndex index =
        Built("<r a='" + long_text + "'>" + long_text + "<!--" + long_text + "--></r>");
    // The bound is 4096 bytes of the value: 2048 characters of two bytes each. The attribute's
    // name and quotes come on top of it, and the dots mark the cut.
    const QString cut = QString(2048, QChar(0xE9)) + QStringLiteral("...");
    EXPECT_EQ(IndexRows(index), QStringList({"<r>", "a=\"" + cut + "\"", cut, cut}));
    EXPECT_EQ(index.Value(2).size(), long_text.size());  // the value itself is whole
    // A value of exactly 4096 bytes is still shown whole, without dots.
    const std::string fits(4096, 'x');
    EXPECT_EQ(XmlNodeLabel(Built("<r>" + fits + "</r>"), 1).size(), 4096);
}

TEST(XmlNodeIndexTest, CountsComeFromTheLayoutWithWhiteSpaceTextLeftOut)
{
    // The same document without and with indentation.
    for (const std::string text :
         {"<r><a x='1'><b/><c>t</c></a><d/></r>",
          "<r>\n  <a x='1'>\n    <b/>\n    <c>t</c>\n  </a>\n  <d/>\n</r>\n"}) {
        SCOPED_TRACE(text);
        const XmlNodeIndex index = Built(text);
        ASSERT_EQ(index.Count(), 7);
        struct Row { int node; const char* label; int children; int descendants; int parent;
                     int next; };
        // An attribute counts as a child and comes before the child elements, so <a> has three
        // children. A node's descendants directly follow it: <a> is 1 with four of them, 2 to 5,
        // so its next sibling is 1 + 4 + 1 = 6. The value -1 means there is no such node.
        for (const Row& row : {Row{0, "<r>", 2, 6, -1, -1}, Row{1, "<a>", 3, 4, 0, 6},
                               Row{2, "x=\"1\"", 0, 0, 1, 3}, Row{3, "<b>", 0, 0, 1, 4},
                               Row{4, "<c>", 1, 1, 1, -1}, Row{5, "t", 0, 0, 4, -1},
                               Row{6, "<d>", 0, 0, 0, -1}}) {
            EXPECT_EQ(XmlNodeLabel(index, row.node), QString::fromUtf8(row.label));
            EXPECT_EQ(index.ChildCount(row.node), row.children) << row.label;
            EXPECT_EQ(index.DescendantCount(row.node), row.descendants) << row.label;
            EXPECT_EQ(index.Parent(row.node), row.parent) << row.label;
            EXPECT_EQ(index.NextSibling(row.node), row.next) << row.label;
        }
    }
}

TEST(XmlNodeIndexTest, ElementsKnowTheLineOfTheirStartTag)
{
    const XmlNodeIndex index = Built("<r>\n  <a\n    x='1'\n  >\n    <b/><c\n/>\n"
                                     "  text <d/></a>\n</r>");
    std::vector<std::pair<std::string, int>> lines;
    for (int node = 0; node < index.Count(); ++node) {
        if (index.Kind(node) == XmlNodeKind::Element)
            lines.emplace_back(index.Name(node), index.Line(node));
    }
    // Where each start tag begins, not where it ends, even right after
    // another tag.
    const std::vector<std::pair<std::string, int>> expected = {
        {"r", 1}, {"a", 2}, {"b", 5}, {"c", 5}, {"d", 7}};
    EXPECT_EQ(lines, expected);
}

TEST(XmlNodeIndexTest, ElementsKeepTheirLinesPastWhatLibxml2KeepsPerElement)
{
    // libxml2 stores an element's line in 16 bits, which end at 65535. Half of these elements take
    // three lines and half take one, about 140000 lines in all.
    constexpr int kCount = 70000;
    std::string text = "<r>\n";
    for (int i = 0; i < kCount; ++i)
        text += i % 2 ? "  <e/>\n" : "  <e>\n    text\n  </e>\n";
    text += "</r>\n";
    const XmlNodeIndex index = Built(text);
    int line = 2;
    int wrong = 0;
    for (int node = index.FirstChild(0); node != XmlNodeIndex::kNone;
         node = index.NextSibling(node)) {
        // Each misplaced element is counted, but only the first three are reported, so that one
        // slip does not print thousands of failures.
        if (index.Line(node) != line && wrong++ < 3)
            ADD_FAILURE() << "element at line " << line << " placed at " << index.Line(node);
        // An element with a child is the form written over three lines; an empty one takes a
        // single line.
        line += index.ChildCount(node) ? 3 : 1;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(index.ChildCount(0), kCount);
}

TEST(XmlNodeIndexTest, ValuesThatAreTheTextsOwnBytesAreNotCopied)
{
    std::string text = "<r>\n";
    for (int i = 0; i < 20000; ++i)
        text += "  <e a='attribute value " + std::to_string(i) + "'>text of element "
            + std::to_string(i) + "</e>\n";
    text += "</r>\n";
    const XmlNodeIndex shared = Built(text);
    const XmlNodeIndexResult pooled = BuildXmlNodeIndex(std::string_view(text), QString());
    ASSERT_TRUE(pooled.index);
    // The text given to Built is gone by now, so the index must hold its own share of the bytes.
    // The last node is the last element's text, as the white space after it has no node.
    EXPECT_EQ(shared.Value(shared.Count() - 1), "text of element 19999");
    EXPECT_LT(shared.MemoryBytes(), pooled.index->MemoryBytes() * 3 / 4);
}

TEST(XmlNodeIndexTest, TextThatIsNotWellFormedGivesTheFirstErrorAndNoIndex)
{
    struct Row { const char* text; int line; };
    // A mismatched end tag, a repeated attribute, an empty text and a second root element. The
    // empty text is still given a line, 1.
    for (const Row& row : {Row{"<r>\n<a>\n</b>\n</r>", 3}, Row{"<r>\n<a x='1' x='2'/></r>", 2},
                           Row{"", 1}, Row{"<r/>\n<again/>", 2}}) {
        const XmlNodeIndexResult result = BuildXmlNodeIndex(std::string_view(row.text), QString());
        EXPECT_FALSE(result.index) << row.text;
        // A failed build and a cancelled one both come without an index; this flag tells them
        // apart.
        EXPECT_FALSE(result.cancelled);
        EXPECT_FALSE(result.error.reason.isEmpty()) << row.text;
        EXPECT_EQ(result.error.line, row.line) << result.error.reason.toStdString();
    }
}

TEST(XmlNodeIndexTest, ACancelledBuildStopsWithoutAnIndex)
{
    std::string items;
    for (int i = 0; i < 100000; ++i)
        items += "<b>text</b>\n";
    const std::string text = "<a>\n" + items + "</a>\n";

    // Set before the build starts, so the outcome does not depend on timing.
    const std::atomic<bool> cancelled{true};
    const XmlNodeIndexResult result = BuildXmlNodeIndex(text, QString(), &cancelled);
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.index);

    const std::atomic<bool> running{false};
    const XmlNodeIndexResult whole = BuildXmlNodeIndex(text, QString(), &running);
    ASSERT_TRUE(whole.index);
    EXPECT_EQ(whole.index->ChildCount(0), 100000);
    // Each <b> brings itself and its text; the line feeds between them have no nodes.
    EXPECT_EQ(whole.index->DescendantCount(0), 200000);
}

// libxml2 would check such a tag's attributes pairwise in a step that no
// cancel reaches; the build ends at the tag instead, at once.
TEST(XmlNodeIndexTest, AStartTagOfTooManyAttributesEndsTheBuildAtTheTag)
{
    std::string text = "<r>\n<e";
    for (int i = 0; i < 20000; ++i)
        text += " a" + std::to_string(i) + "='v'";
    text += "/>\n</r>\n";
    const XmlNodeIndexResult result = BuildXmlNodeIndex(std::string_view(text), QStringLiteral("/d/x.xml"));
    EXPECT_FALSE(result.index);
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.error.reason.contains(QStringLiteral("attributes"))) << result.error.reason.toStdString();
    // The error carries the name passed to the build, and its place is the '<' that opens the tag,
    // not the attribute at which the limit was passed.
    EXPECT_EQ(result.error.url, QStringLiteral("/d/x.xml"));
    EXPECT_EQ(result.error.line, 2);
    EXPECT_EQ(result.error.column, 1);
}

}  // namespace
