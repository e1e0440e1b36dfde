// Markup colouring: lines with their colours written out, state carried
// between lines, and the fast scanner against a plain byte-at-a-time one.

#include "ColourSupport.h"

#include <cstring>
#include <random>

#include <gtest/gtest.h>

namespace {

// The rules read one byte at a time, in the order they apply; slow and
// obvious, kept to check the scanner against.
LineCookie PlainHtml(const LineSource& view, LineCookie start, int line, TextBlock* blocks,
                     int& blockCount)
{
    const int n = view.LineLength(line);
    const char* t = view.LineText(line);
    BlockAdder add(blocks, blockCount, n);
    // Matches only inside this line: an offset before 0 or a pattern running past n is no match.
    // The rules can therefore look back from the first bytes, and a "-->" split over two lines
    // does not close a comment.
    const auto at = [&](int from, const char* pattern) {
        const int length = int(std::strlen(pattern));
        return from >= 0 && from + length <= n
               && std::memcmp(t + from, pattern, size_t(length)) == 0;
    };
    // The first matching bit wins, comment before value before names before tag. A comment inside
    // a tag, state 0x05, thus gives 8 and not 5.
    const auto runColour = [](LineCookie s) {
        if (s & 0x01)
            return 8;
        if (s & 0xE0)
            return 9;
        if (s & 0x08)
            return 6;
        if (s & 0x10)
            return 7;
        return (s & 0x04) ? 5 : 2;
    };
    // Bits of the state: 0x01 in a comment, 0x04 in a tag, 0x08 in its element name, 0x10
    // attribute name seen, 0x20 value after '=', 0x40 and 0x80 in single or double quotes.
    LineCookie s = start;
    // Set when the byte just read changes the colour from the next byte on. It begins true so that
    // the state carried into the line colours its first byte.
    bool pending = true;
    for (int i = 0;; ++i) {
        if (pending) {
            add.Add(i, runColour(s));
            pending = false;
        }
        // Tested after the pending block, so a change made by the last byte is still offered at
        // position n: "<a>" ends with a block at 3.
        if (i == n)
            return s;
        const char c = t[i];
        // Inside quotes only the same quote counts, so the apostrophe in "it's" and a '>' are
        // plain value bytes. Quotes are tested before the comment bit: from 0x41 the "-->" in
        // "x-->'y" is passed over and the line ends in 0x01.
        if (s & 0x80) {
            if (c == '"') {
                s &= ~0x80u;
                pending = true;
            }
            continue;
        }
        if (s & 0x40) {
            if (c == '\'') {
                s &= ~0x40u;
                pending = true;
            }
            continue;
        }
        if (s & 0x01) {
            // The two look-backs stop the opening dashes from also closing the comment. In "<!-->"
            // the "<!--" starts 4 bytes before the '>', in "<!--->" 5 bytes, so both stay open;
            // "<!---->" has two more dashes and closes at byte 6.
            if (at(i - 2, "-->") && !at(i - 4, "<!--") && !at(i - 5, "<!--")) {
                s &= ~0x01u;
                pending = true;
            }
            continue;
        }
        if (s & 0x04) {
            if (c == '>') {
                s &= ~0x3Cu;
                add.Add(i, 5);
                pending = true;
            } else if (c == '"' || c == '\'') {
                add.Add(i, 9);
                // 0x10 survives the quotes: after the closing quote in <a x="1" y the blank still
                // gets the attribute colour. A line ending inside such a value hands on 0x80 +
                // 0x10 + 0x04 = 0x94.
                s = (s & ~0x28u) | (c == '"' ? 0x80u : 0x40u);
                continue;
            } else if (c == '=' && (s & 0x10)) {
                // Reached only once a name was seen. In "<a ==b>" the first '=' is itself taken as
                // a name, and the second one starts the value.
                s = (s & ~0x08u) | 0x20u;
                pending = true;
                continue;
            }
        }
        if (at(i - 4, "<!--")) {
            add.Add(i - 3, 8);
            s = 0x01;
            pending = true;
            continue;
        }
        if (c == '<') {
            if (at(i, "<!--")) {
                add.Add(i, 8);
                // The tag bits are kept, so after "-->" a comment inside a tag returns to that
                // tag.
                s |= 0x01;
            } else {
                add.Add(i, 5);
                s |= 0x0C;
            }
            continue;
        }
        if (!(s & 0x04))
            continue;
        if (c == '/' || c == '?') {
            add.Add(i, 5);
        } else if (std::strchr(" \t\n\v\f\r", c) && c != '\0') {
            // A blank ends names and unquoted values but adds no block, so it keeps the colour
            // before it: in "<a href" it is coloured as element name. strchr also matches the
            // terminator, hence the extra test that keeps a zero byte from counting as a blank.
            s &= ~0x38u;
        } else if (s & 0x08) {
            add.Add(i, 6);
        } else if (!(s & 0x20)) {
            add.Add(i, 7);
            s = (s & ~0x08u) | 0x10u;
        }
    }
}

struct Case
{
    const char* line;
    LineCookie start;
    // One letter per byte: '.' text, '<' tag, 'e' element name, 'a' attribute name, 's' value, 'c'
    // comment.
    const char* codes;
    LineCookie end;
};

const Case kCases[] = {
    // Tags, attributes and text.
    {"<a href=\"x\">t</a>", 0, "<eeaaaaasss<.<<e<", 0},
    {"a<b", 0, ".<e", 0x0C},
    {"<", 0, "<", 0x0C},
    {"div>x", 0x0C, "eee<.", 0},
    {"<br/>", 0, "<ee<<", 0},
    {"<?xml version=\"1.0\"?>", 0, "<<eeeeaaaaaaaasssss<<", 0},
    {"<!DOCTYPE html>", 0, "<eeeeeeeeeaaaa<", 0},
    {"<a x=\"1\" y='2'>", 0, "<eeaasssaaasss<", 0},
    {"<a b=\"it's\" c='say \"hi\"'>", 0, "<eeaassssssaaassssssssss<", 0},
    {"<a x=1 y>t", 0, "<eeaassa<.", 0},
    {"<a x=1/>", 0, "<eeaas<<", 0},
    {"<a\tb\r=c>", 0, "<eeaaaa<", 0},
    {"<a ==b>", 0, "<eeaas<", 0},
    {"\xC3\xA9<\xC3\xA9 \xC3\xA9>", 0, "..<eeeaa<", 0},
    {"<a <b>", 0, "<ee<e<", 0},
    {"<a 'x' b>", 0, "<eesss<a<", 0},
    // Lines ending inside a tag, a value or a name.
    {"<a href=\"x", 0, "<eeaaaaass", 0x94},
    {"y\">t", 0x94, "ss<.", 0},
    {"<a href='x", 0, "<eeaaaaass", 0x54},
    {"<a href=x", 0, "<eeaaaaas", 0x34},
    {"<a href", 0, "<eeaaaa", 0x14},
    {"<a ", 0, "<ee", 0x04},
    {"b>", 0x04, "a<", 0},
    {"x=1>", 0x14, "aas<", 0},
    // Comments.
    {"<!-- a -- b -->x", 0, "ccccccccccccccc.", 0},
    {"<!-- -->", 0, "cccccccc", 0},
    {"<!-->x", 0, "cccccc", 0x01},
    {"<!--->x", 0, "ccccccc", 0x01},
    {"<!---->x", 0, "ccccccc.", 0},
    {"<!-- <!-->x", 0, "ccccccccccc", 0x01},
    {"x<!--", 0, ".cccc", 0x01},
    {"x<!-", 0, ".<ee", 0x0C},
    {"-->x", 0x01, "ccc.", 0},
    {"->x", 0x01, "ccc", 0x01},
    {"a>b --> <c>", 0x01, "ccccccc.<e<", 0},
    {"<a <!-- c --> b=\"1\">", 0, "<eecccccccccc<aasss<", 0},
    {"\"<!-- x", 0x84, "scccccc", 0x05},
    {"", 0x01, "", 0x01},
    // Bits no line ends with together: the quotes are looked at first.
    {"ab<c", 0x20, "ss<e", 0x2C},
    {"x\"y'z", 0xC4, "ssssa", 0x14},
    {"x-->'y", 0x41, "cccccc", 0x01},
};

TEST(HtmlColouring, ColoursAndEndStateOfALine)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.line);
        const ColouredLine coloured = ColourOneLine(&ColourHtml, c.line, c.start);
        EXPECT_EQ(coloured.codes, c.codes);
        EXPECT_EQ(coloured.end, c.end);
        EXPECT_EQ(coloured.endWithoutBlocks, c.end);
    }
}

TEST(HtmlColouring, TagsValuesAndCommentsCarryOverLines)
{
    const char* const lines[] = {
        "<item id=\"a",      //
        "b\" note='c",       //
        "d' <!-- e",         //
        "f --> g=h",         //
        "><",                //
        "x/>text <!--",      //
        "-->",               //
    };
    const char* const codes[] = {
        "<eeeeeaaass",   //
        "ssaaaaaass",    //
        "ssacccccc",     //
        "ccccc<aas",     //
        "<<",            //
        "e<<.....cccc",  //
        "ccc",           //
    };
    LineCookie state = 0;
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(lines[i]);
        const ColouredLine coloured = ColourOneLine(&ColourHtml, lines[i], state);
        EXPECT_EQ(coloured.codes, codes[i]);
        // The computed state is passed on, not a written-out one, so a wrong end state also shows
        // in the lines after it.
        state = coloured.end;
    }
    EXPECT_EQ(state, 0u);
}

TEST(HtmlColouring, BlocksFollowTheSharedRule)
{
    MemoryLines doc({"", "<a>", "<b>xy"});
    std::vector<TextBlock> blocks(64, TextBlock{-1, -1});
    int count = 0;
    // An empty line has no room for a block.
    EXPECT_EQ(ColourHtml(doc, 0x01, 0, blocks.data(), count), 0x01u);
    EXPECT_EQ(count, 0);

    // The count is not reset, and a later line's blocks cannot go back
    // before the last stored one.
    ColourHtml(doc, 0, 1, blocks.data(), count);
    const int first = count;
    ASSERT_GT(first, 0);
    EXPECT_EQ(blocks[size_t(first - 1)].charPos, 3);
    // The blocks at 0, 1 and 2 lie before the stored 3 and are dropped. The text block at 3 is
    // kept, since an equal position is allowed.
    ColourHtml(doc, 0, 2, blocks.data(), count);
    ASSERT_EQ(count, first + 1);
    EXPECT_EQ(blocks[size_t(first)].charPos, 3);
    EXPECT_EQ(blocks[size_t(first)].colorIndex, ColourText);
}

// Random lines rich in the bytes that matter, from random start states: the
// scanner must store exactly the blocks and return exactly the state of the
// plain version, with and without blocks.
TEST(HtmlColouring, ScannerMatchesPlainRules)
{
    static const char* const pieces[] = {
        "<", ">", "!", "-", "\"", "'", "=", "/", "?", " ", "\t", "\r", "\v", "a", "b", "Z",
        "\xE9", "<!--", "-->", "<!-->", "<!--->", "--", "<a", "x=", "\0"};
    std::mt19937 random(20240611);
    // Gives 0 to bound - 1; the bound must be above 0.
    const auto pick = [&](int bound) { return int(random() % unsigned(bound)); };
    for (int round = 0; round < 5000; ++round) {
        std::string line;
        const int count = pick(40);
        for (int k = 0; k < count; ++k) {
            const int which = pick(int(std::size(pieces)));
            // As a C string the "\0" piece is empty and appending it would add nothing, so the
            // zero byte is appended as a char.
            if (*pieces[which] == '\0')
                line += '\0';
            else
                line += pieces[which];
        }
        // Bit 0x02 is masked out because no plain rule reads or sets it.
        const LineCookie start = LineCookie(pick(256)) & 0xFDu;
        SCOPED_TRACE(testing::Message() << "round " << round << " start " << start);

        MemoryLines doc({line});
        // The plain version adds at most two blocks per byte and one at the end, so with the
        // preset block 2n + 2 is enough.
        const size_t room = line.size() * 3 + 4;
        // Sometimes the array already holds a block the new ones must follow.
        const int preset = pick(3) == 0 ? 1 : 0;
        const TextBlock first{pick(int(line.size()) + 1), 99};
        std::vector<TextBlock> expected(room, TextBlock{-1, -1}), actual = expected;
        expected[0] = actual[0] = first;
        int expectedCount = preset, actualCount = preset;
        const LineCookie plainEnd = PlainHtml(doc, start, 0, expected.data(), expectedCount);
        EXPECT_EQ(ColourHtml(doc, start, 0, actual.data(), actualCount), plainEnd);
        // Must stop the test on a mismatch, because the loop below reads both arrays up to this
        // count. It starts at 0, so an overwritten preset block is noticed too.
        ASSERT_EQ(actualCount, expectedCount);
        for (int b = 0; b < expectedCount; ++b) {
            EXPECT_EQ(actual[size_t(b)].charPos, expected[size_t(b)].charPos) << "block " << b;
            EXPECT_EQ(actual[size_t(b)].colorIndex, expected[size_t(b)].colorIndex)
                << "block " << b;
        }
        int none = 0;
        EXPECT_EQ(ColourHtml(doc, start, 0, nullptr, none), plainEnd);
        EXPECT_EQ(none, 0);
    }
}

} // namespace
