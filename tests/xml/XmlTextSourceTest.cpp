// The bytes libxml2 reads: line ends turned into LF however the reads cut
// the text, and wide encodings left alone.

#include "xml/XmlTextSource.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
