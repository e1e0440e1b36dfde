// The bytes libxml2 reads: line ends turned into LF however the reads cut
// the text, wide encodings left alone, and start tags of more attributes
// than the editor reads refused at their place; with libxml2's limits
// lifted, elements nested too deep and entity references past the bound on
// their expansion refused there too.

#include "xml/XmlTextSource.h"

#include <libxml/parser.h>

#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

// All of the source in reads of `block` bytes.
std::string ReadAll(XmlTextSource& source, std::size_t block)
{
    std::string text;
    std::string buffer(block, '\0');
    long got;
    while ((got = source.Read(buffer.data(), block)) > 0)
        text.append(buffer.data(), std::size_t(got));
    EXPECT_EQ(got, 0);
    return text;
}

TEST(XmlTextSourceTest, LineEndsBecomeLfInEveryBlockSize)
{
    const std::string text = "<a>\r\n\r\r\n\n\rx\r\r</a>\r";
    const std::string expected = "<a>\n\n\n\n\nx\n\n</a>\n";
    for (std::size_t block : {1u, 2u, 3u, 5u, 4096u}) {
        MemoryTextSource source(text);
        EXPECT_EQ(ReadAll(source, block), expected) << "block " << block;
        // Read again from the start after a rewind.
        ASSERT_TRUE(source.Rewind());
        EXPECT_EQ(ReadAll(source, block), expected) << "block " << block << " again";
    }
}

TEST(XmlTextSourceTest, WideEncodingsPassUnchanged)
{
    for (const std::string& text : {"\xFF\xFE<\0a\0/\0>\0\r\0\n\0"s, "<\0a\0/\0>\0\r\0"s,
                                    "\0<\0a\0/\0>\0\r"s}) {
        MemoryTextSource source(text);
        EXPECT_EQ(ReadAll(source, 3), text);
    }
}

// count attributes a="v" in one run, separated by spaces.
std::string Attributes(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string(i) + "='v'";
    return text;
}

// Many '=' where they are not attributes are never counted, however the
// reads cut the text.
TEST(XmlTextSourceTest, OnlyAttributesOfStartTagsCount)
{
    const std::string many = Attributes(XmlAttributeCounter::kLimit + 5);
    const std::vector<std::string> texts = {
        "<r><!--" + many + "--></r>",
        "<r><![CDATA[<x" + many + "]]></r>",
        "<?pi" + many + "?><r/>",
        "<r>" + many + "</r>",
        "<r a='<b " + many + "'/>",
        "<!DOCTYPE r [\n<!-- don't ] > -->\n<!ENTITY e '<b" + many + ">'>\n<?pi ] ?>\n]>\n<r/>",
        "<!DOCTYPE r SYSTEM 'a[>.dtd' [<!ENTITY e \"]>\">]><r>" + many + "</r>",
        "<r/><!----><!---" + many + "-->",
        "<r><!-- -> ]]> ?> <a" + many + " --></r>",
        "<r><![CDATA[ --> ?> ]> <a" + many + "]]></r>",
        "<?pi -> ]]> <a" + many + "?><r/>",
    };
    for (const std::string& text : texts) {
        for (std::size_t block : {1u, 7u, 4096u}) {
            MemoryTextSource source(text);
            EXPECT_EQ(ReadAll(source, block), text) << text.substr(0, 40) << " block " << block;
        }
    }
}

TEST(XmlTextSourceTest, AStartTagOfTooManyAttributesIsRefusedAtItsPlace)
{
    const std::string limit = "<r>\n<a" + Attributes(XmlAttributeCounter::kLimit) + "/></r>";
    MemoryTextSource fits(limit);
    EXPECT_EQ(ReadAll(fits, 4096), limit);

    for (std::size_t block : {1000u, 65536u}) {
        // The column counts the two-byte character as one.
        const std::string text = "<?xml version='1.0'?>\r\n<r>\r\n \xC3\xA9<e"
                                 + Attributes(XmlAttributeCounter::kLimit + 1) + "/></r>";
        MemoryTextSource source(text);
        std::string buffer(block, '\0');
        long got;
        while ((got = source.Read(buffer.data(), block)) > 0) {
        }
        EXPECT_EQ(got, -1);
        EXPECT_EQ(source.Read(buffer.data(), block), -1);
        EXPECT_TRUE(source.ReadError().contains(QString::number(XmlAttributeCounter::kLimit)))
            << source.ReadError().toStdString();
        EXPECT_EQ(source.ReadErrorLine(), 3);
        EXPECT_EQ(source.ReadErrorColumn(), 3);
        // Read again, it is refused again.
        ASSERT_TRUE(source.Rewind());
        EXPECT_EQ(source.ReadErrorLine(), 0);
        while ((got = source.Read(buffer.data(), block)) > 0) {
        }
        EXPECT_EQ(got, -1);
        EXPECT_EQ(source.ReadErrorLine(), 3);
    }
}

// The sizes of the entities a DTD declares, as validation learns them.
XmlEntitySizes SizesOf(const std::string& doctype)
{
    const std::string text = doctype + "<r/>";
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
        xmlReadMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NOWARNING),
        &xmlFreeDoc);
    EXPECT_TRUE(doc);
    const std::optional<XmlEntitySizes> sizes = XmlEntitySizes::Of(doc.get());
    EXPECT_TRUE(sizes);
    return sizes.value_or(XmlEntitySizes());
}

struct Refused
{
    int line = 0;  // 0: read whole
    int column = 0;
};

Refused ReadGuarded(const std::string& text, const XmlEntitySizes& sizes, std::size_t block)
{
    MemoryTextSource source(text);
    source.Guard(sizes);
    EXPECT_TRUE(source.Rewind());
    std::string buffer(block, '\0');
    long got;
    while ((got = source.Read(buffer.data(), block)) > 0) {
    }
    if (got == 0)
        return {};
    return {source.ReadErrorLine(), source.ReadErrorColumn()};
}

TEST(XmlTextSourceTest, EntitiesAreSizedAsTheyExpand)
{
    const XmlEntitySizes sizes = SizesOf(
        "<!DOCTYPE r [\n<!ENTITY a 'abc'>\n<!ENTITY b '&a;&a;-&#65;'>\n"
        "<!ENTITY c '&b;&b;&undeclared;'>\n<!ENTITY a 'redeclared, ignored'>\n"
        "<!ENTITY % p 'xyz'>\n<!ENTITY l1 '&l2;'>\n<!ENTITY l2 '&l1;'>\n]>\n");
    EXPECT_EQ(sizes.Size("a"), 3u);
    // The character reference was replaced as the entity was declared.
    EXPECT_EQ(sizes.Size("b"), 3u + 3u + 1u + 1u);
    EXPECT_EQ(sizes.Size("c"), 2 * sizes.Size("b") + 12u);
    EXPECT_GT(sizes.Size("l1"), std::uint64_t(1) << 62);
    EXPECT_EQ(sizes.Size("p"), 0u);  // parameter entities are not referred to in the text
    EXPECT_EQ(sizes.LongestName(), 2u);
}

// Only references in text and attribute values count, however the reads
// cut them, and the document is refused at the one that passes the bound.
TEST(XmlTextSourceTest, ReferencesPastTheBoundAreRefusedAtTheirPlace)
{
    const std::string big(1 << 20, 'x');
    // m1 and m2: ten of the one before each.
    std::string entities = "<!DOCTYPE r [\n<!ENTITY m0 '" + big + "'>\n";
    for (int i = 1; i < 3; ++i) {
        entities += "<!ENTITY m" + std::to_string(i) + " '";
        for (int j = 0; j < 10; ++j)
            entities += "&m" + std::to_string(i - 1) + ";";
        entities += "'>\n";
    }
    entities += "]>\n";
    const XmlEntitySizes sizes = SizesOf(entities);
    ASSERT_EQ(sizes.Size("m2"), 100u << 20);

    const std::string head = "<?xml version='1.0'?>\n";
    const struct
    {
        const char* name;
        std::string text;
        Refused refused;
    } cases[] = {
        {"in text", head + "<r>\n ab&m2;</r>", {3, 4}},
        {"in a value", head + "<r>\n<e a='x&m2;' b=\"&m2;\"/></r>", {3, 8}},
        {"summed", head + "<r>\n" + std::string(30, '\n') + "&m1;&m1;&m1;&m1;&m1;&m1;&m1;</r>",
         {33, 25}},
        {"under the bound", head + "<r>&m1;&m1;&m1;<e a='&m1;'/>&m0;</r>", {}},
        {"skipped", head + "<r><!-- &m2; --><![CDATA[&m2;]]><?pi &m2;?>&#m2;&m2 ;&m2</r>", {}},
        {"undeclared", head + "<r>&m3;&m22;&m;</r>", {}},
    };
    for (const auto& c : cases) {
        for (std::size_t block : {1u, 5u, 4096u}) {
            const Refused got = ReadGuarded(c.text, sizes, block);
            EXPECT_EQ(got.line, c.refused.line) << c.name << " block " << block;
            EXPECT_EQ(got.column, c.refused.column) << c.name << " block " << block;
        }
    }
}

TEST(XmlTextSourceTest, ElementsNestedTooDeepAreRefusedAtTheTag)
{
    const int limit = XmlAttributeCounter::kDepthLimit;
    const auto nested = [](int depth, const std::string& inner) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<a>";
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    // Empty-element tags and closed siblings do not deepen it.
    const std::string fits = nested(limit - 1, "<b/><c x='/'></c><d/>");
    const std::string deeper = nested(limit - 1, "<b/>\n <c><e>x</e></c>");
    for (std::size_t block : {1u, 4096u}) {
        EXPECT_EQ(ReadGuarded(fits, XmlEntitySizes(), block).line, 0) << block;
        const Refused got = ReadGuarded(deeper, XmlEntitySizes(), block);
        EXPECT_EQ(got.line, 2) << block;
        EXPECT_EQ(got.column, 5) << block;
    }
}

}  // namespace
