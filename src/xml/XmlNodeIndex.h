#pragma once
// A document's element tree, reduced to four numbers a node, so that a view
// can show a 100 MB document without holding a tree of objects for it. Nodes
// lie in document order, each followed by its subtree (attributes first), so
// children and descendant counts come from the layout itself. Names are kept
// once each; decoded values share one byte pool, or, where a value is the
// very bytes of the document's text, the pool only says where they lie.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class XmlNodeKind : std::uint8_t {
    Element,
    Attribute,
    Text,
    Comment,
    CData,
    ProcessingInstruction,
    EntityReference,
};

class XmlNodeIndex
{
public:
    static constexpr int kNone = -1;

    // Node 0 is the root element when there is one.
    int Count() const { return int(m_nodes.size()); }
    XmlNodeKind Kind(int node) const { return XmlNodeKind(m_nodes[node].kindAndName >> kNameBits); }
    int Parent(int node) const { return m_nodes[node].parent; }
    int FirstChild(int node) const { return m_nodes[node].size > 1 ? node + 1 : kNone; }
    int NextSibling(int node) const;
    int ChildCount(int node) const;
    int DescendantCount(int node) const { return int(m_nodes[node].size) - 1; }
    // The qualified name of an element or attribute, a PI's target, an
    // entity's name, "#cdata-section"; empty for text and comments.
    std::string_view Name(int node) const;
    // Unescaped UTF-8; empty for elements and entity references.
    std::string_view Value(int node) const;
    // The line an element's start tag begins on; where it ends when another
    // tag comes right before it. 0 for other nodes.
    int Line(int node) const;

    // The bytes the index fills (room reserved and not filled is left out).
    std::size_t MemoryBytes() const;

private:
    friend class XmlNodeIndexWriter;

    static constexpr int kNameBits = 28;

    struct Node
    {
        std::int32_t parent;
        std::uint32_t size;         // the node and its descendants
        std::uint32_t kindAndName;  // kind in the top bits, name number below
        std::uint32_t data;         // element: line; others: value's place in the pool
    };

    std::vector<Node> m_nodes;
    std::vector<std::string> m_names;
    // Each value as a number (7 bits a byte, low first): its length times 2,
    // then either its bytes or, when the number is odd, another number, the
    // place of the bytes in m_text.
    std::vector<char> m_pool;
    QByteArray m_text;
};

// The text a tree row shows for a node: "<name>" for elements and the other
// element-like nodes, name="value" for attributes, nothing escaped; text and
// comments without white space at either end and with LF, CR and TAB shown
// as blanks. Values past their first 4096 bytes end in "...".
QString XmlNodeLabel(const XmlNodeIndex& index, int node);
