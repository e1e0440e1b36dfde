// The bytes libxml2 reads: line ends turned into LF however the reads cut
// the text, wide encodings left alone, and start tags of more attributes
// than the editor reads refused at their place.

#include "xml/XmlTextSource.h"

#include <gtest/gtest.h>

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

}  // namespace
