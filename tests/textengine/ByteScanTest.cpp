// The byte scanning under every search: byte classes, case folding, and the
// vector loops against plain ones.

#include "textengine/ByteScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

TEST(ByteScanTest, UpperAsciiChangesOnlyAsciiLetters)
{
    EXPECT_EQ(UpperAsciiCopy("abc XYZ 09_-{}`@[\xC3\xA9\xFF"), "ABC XYZ 09_-{}`@[\xC3\xA9\xFF");
    std::string text = "mixed Case z";
    UpperAscii(text);
    EXPECT_EQ(text, "MIXED CASE Z");
    EXPECT_EQ(UpperAsciiCopy(""), "");
}

TEST(ByteScanTest, WordBytesAreAsciiLettersDigitsAndUnderscore)
{
    for (int c = 0; c < 256; ++c) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '_';
        EXPECT_EQ(IsWordByte((unsigned char)c), word) << c;
    }
}

TEST(ByteScanTest, SpaceBytesAreTheSixAsciiWhiteSpaces)
{
    for (int c = 0; c < 256; ++c) {
        const bool space =
            c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
        EXPECT_EQ(IsSpaceByte((unsigned char)c), space) << c;
    }
}

// The vector search against a plain one, over random texts with a small
// alphabet (so there are many candidates) and needles of many lengths
// around the vector widths.
TEST(ByteScanTest, ByteSearcherAgreesWithAPlainSearch)
{
    std::mt19937 random(12345);
    const std::string alphabet = "abAB\n_\xC3\xA9";
    const auto foldedEqual = [](std::string_view a, std::string_view b) {
        return UpperAsciiCopy(a) == UpperAsciiCopy(b);
    };
    for (int round = 0; round < 400; ++round) {
        std::string hay(random() % 300, ' ');
        for (char& c : hay)
            c = alphabet[random() % alphabet.size()];
        std::string needle(1 + random() % 5, ' ');
        for (char& c : needle)
            c = alphabet[random() % alphabet.size()];
        if (round % 7 == 0 && hay.size() > 80)
            needle = hay.substr(random() % 40, 1 + random() % 40);
        for (const bool ignoreCase : {false, true}) {
            const ByteSearcher searcher(needle, ignoreCase);
            const std::size_t from = hay.empty() ? 0 : random() % (hay.size() + 1);
            std::size_t expected = std::string::npos;
            for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
                const std::string_view piece(hay.data() + i, needle.size());
                if (ignoreCase ? foldedEqual(piece, needle) : piece == needle) {
                    expected = i;
                    break;
                }
            }
            EXPECT_EQ(searcher.Find(hay, from), expected)
                << "round " << round << " ignoreCase " << ignoreCase;
        }
    }
}

TEST(ByteScanTest, ByteSearcherFindsNothingForAnEmptyNeedle)
{
    EXPECT_EQ(ByteSearcher("", false).Find("abc"), ByteSearcher::npos);
    EXPECT_EQ(ByteSearcher("abc", false).Find("abc", 1), ByteSearcher::npos);
    EXPECT_EQ(ByteSearcher("abc", false).Find("abc", 10), ByteSearcher::npos);
    EXPECT_EQ(ByteSearcher("aBc", true).Find("xxABC"), 2u);
}

// Every length around the vector widths, at every alignment, and runs long
// enough that the per-byte counters of the vector loops must be summed
// before they overflow.
TEST(ByteScanTest, CountLineFeedsAgreesWithAPlainCount)
{
    std::mt19937 random(777);
    std::string bytes(600, ' ');
    for (char& c : bytes)
        c = "a\n\r\n\xC3"[random() % 5];
    for (std::size_t offset = 0; offset < 4; ++offset) {
        for (std::size_t n = 0; offset + n <= bytes.size(); ++n) {
            const char* p = bytes.data() + offset;
            ASSERT_EQ(CountLineFeeds(p, n), std::size_t(std::count(p, p + n, '\n')))
                << "offset " << offset << " length " << n;
        }
    }
    const std::string lineFeeds(255 * 64 * 3 + 77, '\n');
    EXPECT_EQ(CountLineFeeds(lineFeeds.data(), lineFeeds.size()), lineFeeds.size());
    EXPECT_EQ(CountLineFeeds(lineFeeds.data() + 1, lineFeeds.size() - 1), lineFeeds.size() - 1);
}

}  // namespace
