// C++ colouring: one letter per byte (see ColourSupport.h) and the state
// each line hands on. A row's start is usually the end of the row above.

#include "ColourSupport.h"
#include "syntax/WordLists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

void ExpectLines(std::initializer_list<LineCase> cases)
{
    ::ExpectLines(&ColourCpp, cases);
}

} // namespace

TEST(CppColouring, KeywordsAndNumbers)
{
    ExpectLines({
        {"int x = 0x1F;", 0, "kkk.....nnnn.", 0},
        // Exact case only.
        {"Return return RETURN", 0, ".......kkkkkk.......", 0},
        {"main __int64 int8 transient", 0, "kkkk.kkkkkkk......kkkkkkkkk", 0},
        // Hex needs a lower-case x and a digit after it; other numbers start
        // with a digit and go on with digits, ".", "e" or "E".
        {"0xff 0Xff 0x 0xg 1.5e3 2.5E10 .5 12ab 10L", 0,
         "nnnn.............nnnnn.nnnnnn............", 0},
        // "+" and "-" end a word, so an exponent's sign splits the number.
        {"1e+5", 0, "nn.n", 0},
        // A word runs on through a literal it touches, so it is no keyword.
        {"return\"x\";", 0, "......sss.", 0},
    });
}

TEST(CppColouring, PreprocessorLines)
{
    ExpectLines({
        {"  #include <a.h> // x", 0, "..pppppppppppppppcccc", 0},
        {"\t#if X /* c */ y", 0, ".ppppppcccccccpp", 0},
        // "#" after any other byte is text.
        {"x = 1; # not", 0, "....n.......", 0},
        // A trailing backslash carries the line on; quotes mean nothing in it.
        {"#define M(a) \\", 0, "pppppppppppppp", 0x100},
        {"    do { \"s\" } while (0)", 0x100, "pppppppppppppppppppppppp", 0},
        // A comment opened in a directive outlives the directive.
        {"#define A /* open", 0, "ppppppppppccccccc", 0x2},
        // Only bytes that reach the "#" test end the blank start: a comment
        // carried in, or a literal, does not; a "/" opening a comment does.
        {"*/ #pragma", 0x2, "cc.ppppppp", 0},
        {"\"s\" #x", 0, "sss.pp", 0},
        {"/* x */ #if", 0, "ccccccc..kk", 0},
    });
}

TEST(CppColouring, CommentsAndLiteralsAcrossLines)
{
    ExpectLines({
        {"a /* b", 0, "..cccc", 0x2},
        {"", 0x2, "", 0x2},
        {"still */ int", 0x2, "cccccccc.kkk", 0},
        {"int a; // if 0x1", 0, "kkk....ccccccccc", 0},
        {"// note \\", 0, "ccccccccc", 0x1},
        {"still comment", 0x1, "ccccccccccccc", 0},
        {R"(s = "a\"b" + 'c';)", 0, "....ssssss...sss.", 0},
        // Only the byte before a quote is looked at.
        {R"("a\\" b")", 0, "ssssssss", 0},
        {R"('\'' x)", 0, "ssss..", 0},
        // An open literal ends with its line unless a backslash continues it.
        {"x = \"open", 0, "....sssss", 0},
        {"x = \"open\\", 0, "....ssssss", 0x20},
        {"still\" + 1", 0x20, "ssssss...n", 0},
        {"c = '\\", 0, "....ss", 0x200},
        {"", 0x323, "", 0x2},
    });
}

TEST(CppColouring, BlocksGoingBackwardsAreDropped)
{
    ExpectLines({
        // The "/" closing the comment starts "//" too; the line comment's block
        // would go back before the text run, so the rest stays text.
        {"*//x", 0x2, "cc..", 0},
        // Likewise a new comment opened by the closing "/": the state says
        // comment, the colour does not.
        {"/**/*x", 0, "cccc..", 0x2},
    });
}

TEST(CppColouring, KeywordTableKeepsItsStoredOrder)
{
    const auto table = CppKeywords();
    ASSERT_EQ(table.size(), 97u);
    EXPECT_EQ(table.front(), "__asm");
    EXPECT_EQ(table.back(), "indexdef");
    std::vector<size_t> transient;
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i] == "transient")
            transient.push_back(i);
    }
    ASSERT_EQ(transient.size(), 2u);
    EXPECT_EQ(table[transient[0] - 1], "_persistent");
    EXPECT_EQ(table[transient[1] - 1], "ondemand");
    EXPECT_EQ(table[transient[1] + 1], "cset");
    std::vector<std::string_view> distinct(table.begin(), table.end());
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 96);
    for (std::string_view word : table)
        EXPECT_TRUE(IsCppKeyword(word)) << word;
    EXPECT_FALSE(IsCppKeyword("Int"));
    EXPECT_FALSE(IsCppKeyword("in"));
    EXPECT_FALSE(IsCppKeyword("__asm_"));
}

// The state-only pass skips over bytes that cannot change the state; it must
// land on the same state as the byte-by-byte pass that draws.
TEST(CppColouring, StateIsTheSameWithAndWithoutBlocks)
{
    std::mt19937 rng(20240611);
    const std::string_view bytes = "//**\"\"''\\\\##  \tax01._+-ife\x80";
    for (int n = 0; n < 30000; ++n) {
        const std::string line = RandomLine(rng, bytes, 24);
        const LineCookie start = RandomStart(rng, {0x1, 0x2, 0x20, 0x100, 0x200});
        const ColouredLine got = ColourOneLine(&ColourCpp, line, start);
        ASSERT_EQ(got.end, got.endWithoutBlocks) << "line \"" << line << "\" from " << start;
    }
}
