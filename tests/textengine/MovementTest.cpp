// The movement rules on their own: a buffer, a point, the target.

#include "textengine/Movement.h"
#include "textengine/TextBuffer.h"
#include "CaseName.h"
#include "TextPointPrinting.h"

#include <gtest/gtest.h>

namespace {

// One rule applied once to one small text. The row's name also becomes the test's name, so it must
// be unique and made of letters, digits and underscores.
struct MoveCase
{
    const char* name;
    const char* text;  // lines broken at "\r\n"
    // Byte column, then line. Columns count bytes, so moving left over a two-byte character from 3
    // gives 1.
    TextPoint from;
    Movement::Function move;
    TextPoint expected;
    // Three numbers in order: cells per tab, the cell column that line moves aim for, and the
    // lines in a page. With "\tx" and {4, 5, 1}, the tab fills cells 0 to 3 and x cell 4, so cell
    // 5 is byte 2. Page moves keep the byte column of the starting point instead, which is why
    // their rows leave the second number at 0.
    Movement::Args args = {};
};

using CaseNaming::PrintTo;

// "é" is two bytes, "日" three and two columns wide.
const MoveCase kMoveCases[] = {
    {"left_within_line", "abc", {2, 0}, Movement::CharLeft, {1, 0}},
    {"left_over_utf8_char", "a\xC3\xA9z", {3, 0}, Movement::CharLeft, {1, 0}},
    {"left_at_line_start_to_line_above_end", "ab\r\ncd", {0, 1}, Movement::CharLeft, {2, 0}},
    {"left_at_text_start_stays", "ab", {0, 0}, Movement::CharLeft, {0, 0}},
    {"right_over_utf8_char", "a\xE6\x97\xA5z", {1, 0}, Movement::CharRight, {4, 0}},
    {"right_at_line_end_to_next_line", "ab\r\ncd", {2, 0}, Movement::CharRight, {0, 1}},
    {"right_at_text_end_stays", "ab\r\ncd", {2, 1}, Movement::CharRight, {2, 1}},
    {"word_left_skips_blanks_then_word", "foo  bar", {5, 0}, Movement::WordLeft, {0, 0}},
    {"word_left_stops_at_punctuation_run", "a.b;;c", {5, 0}, Movement::WordLeft, {3, 0}},
    {"word_left_at_line_start_goes_up", "foo bar\r\nx", {0, 1}, Movement::WordLeft, {4, 0}},
    {"word_left_at_text_start_stays", "foo", {0, 0}, Movement::WordLeft, {0, 0}},
    {"word_right_past_word_and_blanks", "foo  bar", {1, 0}, Movement::WordRight, {5, 0}},
    {"word_right_from_blank_to_next_word", "foo  bar", {3, 0}, Movement::WordRight, {5, 0}},
    {"word_right_punctuation_is_its_own_word", "ab::cd", {2, 0}, Movement::WordRight, {4, 0}},
    {"word_right_at_line_end_to_next_line", "ab\r\ncd", {2, 0}, Movement::WordRight, {0, 1}},
    {"home_from_text_to_first_non_blank", "  \tab", {4, 0}, Movement::Home, {3, 0}},
    {"home_from_first_non_blank_to_column_zero", "  ab", {2, 0}, Movement::Home, {0, 0}},
    {"home_from_column_zero_to_first_non_blank", "  ab", {0, 0}, Movement::Home, {2, 0}},
    {"home_on_blank_line_to_column_zero", "   ", {2, 0}, Movement::Home, {0, 0}},
    {"line_end", "abc\r\nd", {1, 0}, Movement::LineEnd, {3, 0}},
    {"text_begin", "ab\r\ncd", {1, 1}, Movement::TextBegin, {0, 0}},
    {"text_end", "ab\r\ncde", {0, 0}, Movement::TextEnd, {3, 1}},
    {"down_keeps_ideal_column_on_long_line", "a\r\nabcdef", {1, 0}, Movement::LineDown, {4, 1},
     {4, 4, 1}},
    {"down_to_short_line_stops_at_its_end", "abcdef\r\nab", {5, 0}, Movement::LineDown, {2, 1},
     {4, 5, 1}},
    {"up_counts_tab_cells", "\tx\r\nabcdef", {5, 1}, Movement::LineUp, {2, 0}, {4, 5, 1}},
    {"down_passes_wide_char", "abc\r\n\xE6\x97\xA5z", {1, 0}, Movement::LineDown, {3, 1},
     {4, 2, 1}},
    {"up_at_first_line_stays", "abc\r\ndef", {2, 0}, Movement::LineUp, {2, 0}, {4, 2, 1}},
    {"down_at_last_line_stays", "abc\r\ndef", {2, 1}, Movement::LineDown, {2, 1}, {4, 2, 1}},
    {"page_down_keeps_byte_column", "abc\r\nabc\r\nabc", {2, 0}, Movement::PageDown, {2, 2},
     {4, 0, 2}},
    {"page_down_clamps_to_last_line", "a\r\nb\r\nc", {0, 0}, Movement::PageDown, {0, 2},
     {4, 0, 10}},
    {"page_down_short_line_takes_its_end", "abcd\r\nab", {3, 0}, Movement::PageDown, {2, 1},
     {4, 0, 5}},
    {"page_up_snaps_out_of_utf8_char", "a\xC3\xA9z\r\nabcd", {2, 1}, Movement::PageUp, {1, 0},
     {4, 0, 1}},
    {"page_up_clamps_to_first_line", "a\r\nb\r\nc", {0, 2}, Movement::PageUp, {0, 0},
     {4, 0, 10}},
};

class MovementTable : public testing::TestWithParam<MoveCase>
{
};

TEST_P(MovementTable, MovesToTarget)
{
    const MoveCase& c = GetParam();
    CTextBuffer buffer;
    // A newly constructed buffer has no lines at all; this gives it the empty line that the text
    // is inserted into.
    buffer.CreateEmpty(LineEndCrLf);
    TextPoint end;
    // Stops the test if the text did not get in, since the move would then be judged on the wrong
    // text. The end point is not needed here.
    ASSERT_TRUE(buffer.InsertEdit(nullptr, TextPoint{}, c.text, end, ActionTyping));
    // The rule gets the buffer, the point and the numbers, and returns the target; there is no
    // view whose caret could take part.
    EXPECT_EQ(c.move(buffer, c.from, c.args), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Rules, MovementTable, testing::ValuesIn(kMoveCases),
                         CaseName<MoveCase>);

// A buffer between a clear and a load has no lines: every rule sees one
// empty line and stays at its start.
TEST(Movement, BufferWithoutLinesReadsAsOneEmptyLine)
{
    // Left without CreateEmpty on purpose, as that would add a line.
    const CTextBuffer buffer;
    ASSERT_EQ(buffer.LineCount(), 0);
    for (const Movement::Function move :
         {Movement::CharLeft, Movement::CharRight, Movement::WordLeft, Movement::WordRight,
          Movement::Home, Movement::LineEnd, Movement::TextEnd, Movement::LineUp,
          Movement::LineDown, Movement::PageUp, Movement::PageDown})
        EXPECT_EQ(move(buffer, TextPoint{}, Movement::Args{4, 3, 5}), TextPoint{});
}

TEST(Movement, WordAroundPointForMouseSelection)
{
    CTextBuffer buffer;
    buffer.CreateEmpty(LineEndCrLf);
    TextPoint end;
    ASSERT_TRUE(buffer.InsertEdit(nullptr, TextPoint{}, "x = some_name2;", end, ActionTyping));
    // The word "some_name2" covers bytes 4 to 13, with the underscore and the digit as part of it.
    // WordEnd gives the position after the last byte, 14, so the two results form a half-open
    // range.
    EXPECT_EQ(Movement::WordStart(buffer, {7, 0}), (TextPoint{4, 0}));
    EXPECT_EQ(Movement::WordEnd(buffer, {7, 0}), (TextPoint{14, 0}));
    // On punctuation the word is empty.
    EXPECT_EQ(Movement::WordStart(buffer, {2, 0}), (TextPoint{2, 0}));
    // Byte 14 is the ';' right after the word, and the end does not move past it.
    EXPECT_EQ(Movement::WordEnd(buffer, {14, 0}), (TextPoint{14, 0}));
}

} // namespace
