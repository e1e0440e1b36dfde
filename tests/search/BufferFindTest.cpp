// Find over a buffer's lines: letter case, whole words, direction, wrapping
// and the block that Replace keeps to.

#include "search/BufferFind.h"
#include "textengine/TextBuffer.h"
#include "BufferLines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

} // namespace

// Each row of the table is one search in a fresh buffer. Points are {x, y}, column first and both
// counted from zero, so {2, 1} is the third column of the second line. A row with a block goes
// through FindInBlock, the others through FindInText.
TEST(FindSearch, Cases)
{
    constexpr unsigned WW = kFindWholeWord;
    constexpr unsigned MC = kFindMatchCase;
    constexpr unsigned UP = kFindUp;
    struct Case
    {
        const char* name;
        Lines lines;
        std::string what;
        TextPoint start;
        unsigned flags;
        bool wrap;
        // Left empty when the search must find nothing.
        std::optional<TextPoint> expected;
        // The second point bounds where a match may start, not where it may end. In "ab ab ab" a
        // block up to {6, 0} misses the match at 6, while one up to {7, 0} takes it although it
        // runs to column 8.
        std::optional<std::pair<TextPoint, TextPoint>> block = {};
    };
    // An upward search wants a match that starts before the start column, wherever it ends: in "ab
    // ab" a start at 4 gives 3 although that match ends at 5, and in "ab ab ab" a start at 6 gives
    // 3, not 6.
    const Case cases[] = {
        {"whole word passes the glued one", {"xab ab"}, "ab", {0, 0}, WW, false, {{4, 0}}},
        {"whole word from inside a word", {"xab ab"}, "ab", {1, 0}, WW, false, {{4, 0}}},
        {"without whole word inside a word", {"xab ab"}, "ab", {0, 0}, 0, false, {{1, 0}}},
        {"letter case ignored", {"say Hello"}, "hELLO", {0, 0}, 0, false, {{4, 0}}},
        {"letter case exact misses", {"say Hello"}, "HELLO", {0, 0}, MC, false, {}},
        {"letter case exact hits", {"hello Hello"}, "Hello", {0, 0}, MC, false, {{6, 0}}},
        {"only ASCII letters fold", {"caf\xC3\xA9"}, "CAF\xC3\x89", {0, 0}, 0, false, {}},
        {"down from the start column", {"ab ab", "ab"}, "ab", {1, 0}, 0, false, {{3, 0}}},
        {"down onto a later line", {"ab ab", "x ab"}, "ab", {4, 0}, 0, false, {{2, 1}}},
        {"down without wrap", {"ab", "x"}, "ab", {1, 0}, 0, false, {}},
        {"down wraps to the top", {"ab", "x"}, "ab", {1, 0}, 0, true, {{0, 0}}},
        {"up takes the last before the column", {"ab ab ab"}, "ab", {6, 0}, UP, false,
         {{3, 0}}},
        {"up counts a match running past the column", {"ab ab"}, "ab", {4, 0}, UP, false,
         {{3, 0}}},
        {"up takes a line's last match", {"ab ab x", "x ab"}, "ab", {2, 1}, UP, false,
         {{3, 0}}},
        {"up without wrap", {"x", "ab ab"}, "ab", {0, 0}, UP, false, {}},
        {"up wraps from the bottom", {"x", "ab ab"}, "ab", {0, 0}, UP, true, {{3, 1}}},
        {"a zero byte ends the line", {std::string("ab\0cd", 5)}, "cd", {0, 0}, 0, true, {}},
        {"nothing in an empty text", {""}, "a", {0, 0}, 0, true, {}},
        {"block end stops a match starting at it", {"ab ab ab"}, "ab", {4, 0}, 0, false, {},
         {{{0, 0}, {6, 0}}}},
        {"block wraps to its beginning", {"ab ab ab"}, "ab", {4, 0}, 0, true, {{3, 0}},
         {{{3, 0}, {6, 0}}}},
        {"block counts a match running past its end", {"ab ab ab"}, "ab", {4, 0}, 0, false,
         {{6, 0}}, {{{0, 0}, {7, 0}}}},
        {"block starts at its beginning", {"ab ab ab"}, "ab", {0, 0}, 0, false, {{3, 0}},
         {{{2, 0}, {8, 0}}}},
        {"empty block", {"ab"}, "ab", {0, 0}, 0, true, {}, {{{0, 0}, {0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTextBuffer buffer;
        Fill(buffer, c.lines);
        // No row expects this position, so a hit that leaves the point unset fails the comparison
        // below.
        TextPoint found{-1, -1};
        const bool hit =
            c.block ? FindInBlock(buffer, c.what, c.start, c.block->first, c.block->second,
                                  c.flags, c.wrap, found)
                    : FindInText(buffer, c.what, c.start, c.flags, c.wrap, found);
        // This has to be an ASSERT: once it passes, a hit means that expected holds a value and
        // may be dereferenced. A failure ends the test, so later rows are not run.
        ASSERT_EQ(hit, c.expected.has_value());
        if (hit) {
            EXPECT_EQ(std::pair(found.x, found.y), std::pair(c.expected->x, c.expected->y));
        }
    }
}
