/*
 * Checks two lookups by table, from a syntax code to its colouring function and label, and from a
 * colour index to its setting slot, including numbers that select nothing.
 */
#include "syntax/Colouring.h"

#include <gtest/gtest.h>

TEST(SyntaxChoice, CodesSelectTheirFunctionAndAnythingElseSelectsNone)
{
    const struct
    {
        int code;
        ColouringFunction fn;
        const char* label;
    } cases[] = {
        {-1, nullptr, nullptr},       {0, nullptr, "(None)"},
        {1, &ColourHtml, "HTML/XML"}, {2, &ColourCpp, "C++"},
        {3, &ColourHtml, "ASP (N/A)"}, {4, &ColourCss, "CSS (Style Sheet)"},
        {5, &ColourSql, "SQL"},       {6, nullptr, nullptr},
        {72, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ColouringFunctionFor(c.code), c.fn) << c.code;
        // EXPECT_STREQ takes two null pointers as equal, so rows without a label need no special
        // case.
        EXPECT_STREQ(SyntaxLabel(c.code), c.label) << c.code;
    }
}

TEST(SyntaxChoice, CommentAndStringCrossTheirSettingSlots)
{
    // Indices 0 and 1 share slot 1, so a slot does not lead back to one index; 10 and 256 give 0.
    const std::pair<int, int> indexToSlot[] = {
        {0, 1}, {1, 1}, {2, 2}, {3, 3},   {4, 4},   {5, 5},   {6, 6},    {7, 7},
        {8, 9}, {9, 8}, {16, 10}, {17, 11}, {18, 12}, {19, 13}, {256, 0}, {10, 0},
    };
    for (const auto& [index, slot] : indexToSlot)
        EXPECT_EQ(SettingSlotOf(index), slot) << index;
}
