// SQL colouring: one letter per byte (see ColourSupport.h) and the state
// each line hands on. A row's start is usually the end of the row above.

#include "ColourSupport.h"
#include "syntax/WordLists.h"

#include <gtest/gtest.h>

#include <random>

namespace {

void ExpectLines(std::initializer_list<LineCase> cases)
{
    ::ExpectLines(&ColourSql, cases);
}

} // namespace

TEST(SqlColouring, KeywordsFunctionsAndVariables)
{
    ExpectLines({
        {"select Select SELECT sElEcT", 0, "kkkkkk.kkkkkk.kkkkkk.kkkkkk", 0},
        {"GETDATE() getdate() @@ERROR @@error @@Error", 0,
         "fffffff.............fffffff.fffffff........", 0},
        // The keyword table is searched first.
        {"max MAX user USER", 0, "kkk.kkk......ffff", 0},
        // Double quotes mean nothing; numbers are not coloured.
        {"\"SELECT\" 42", 0, ".kkkkkk....", 0},
    });
}

TEST(SqlColouring, CommentsAndStrings)
{
    ExpectLines({
        {"SELECT 1 -- from x", 0, "kkkkkk...ccccccccc", 0},
        {"a /* from", 0, "..ccccccc", 0x2},
        {"", 0x2, "", 0x2},
        {"where */ FROM t", 0x2, "cccccccc.kkkk..", 0},
        {"'it''s' + 'a\\'b'", 0, "sssssss...ssssss", 0},
        // Strings and line comments never continue, not even after a backslash.
        {"x = 'abc\\", 0, "....sssss", 0},
        {"x", 0x1, "c", 0},
        {"", 0x22, "", 0x2},
        // Reopening at the closing "/" would go back before the text run: that
        // block is dropped, the state is comment again.
        {"*/*", 0x2, "cc.", 0x2},
    });
}

TEST(SqlColouring, WordTablesKeepTheirStoredOrder)
{
    const auto keywords = SqlKeywords();
    ASSERT_EQ(keywords.size(), 126u);
    EXPECT_EQ(keywords.front(), "ALL");
    EXPECT_EQ(keywords.back(), "WRITETEXT");
    for (std::string_view word : keywords) {
        EXPECT_EQ(word.find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string_view::npos);
        EXPECT_TRUE(IsSqlKeyword(word)) << word;
    }

    // 33 variables, each in upper then lower case, then 131 functions.
    const auto functions = SqlFunctions();
    ASSERT_EQ(functions.size(), 197u);
    for (size_t i = 0; i < 66; i += 2) {
        const std::string_view upper = functions[i];
        const std::string_view lower = functions[i + 1];
        EXPECT_TRUE(upper.starts_with("@@")) << upper;
        std::string expected(upper);
        for (char& c : expected)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(lower, expected);
        EXPECT_NE(lower, upper);
    }
    EXPECT_EQ(functions[0], "@@CONNECTIONS");
    EXPECT_EQ(functions[66], "ABS");
    EXPECT_EQ(functions.back(), "YEAR");
    for (size_t i = 66; i < functions.size(); ++i) {
        EXPECT_FALSE(functions[i].starts_with("@")) << functions[i];
        EXPECT_TRUE(IsSqlFunction(functions[i])) << functions[i];
    }
    EXPECT_FALSE(IsSqlFunction("Abs"));
    EXPECT_TRUE(IsSqlKeyword("uniqueIdentifier"));
    EXPECT_FALSE(IsSqlKeyword("uniqueidentifiers"));
}

TEST(SqlColouring, StateIsTheSameWithAndWithoutBlocks)
{
    std::mt19937 rng(11);
    const std::string_view bytes = "--//**''\\ \taZ@_9\"";
    for (int n = 0; n < 10000; ++n) {
        const std::string line = RandomLine(rng, bytes, 20);
        const LineCookie start = RandomStart(rng, {0x1, 0x2, 0x20});
        const ColouredLine got = ColourOneLine(&ColourSql, line, start);
        ASSERT_EQ(got.end, got.endWithoutBlocks) << "line \"" << line << "\" from " << start;
    }
}
