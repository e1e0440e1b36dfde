// CSS colouring: one letter per byte (see ColourSupport.h) and the state
// each line hands on. A row's start is usually the end of the row above.

#include "ColourSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace {

void ExpectLines(std::initializer_list<LineCase> cases)
{
    ::ExpectLines(&ColourCss, cases);
}

} // namespace

TEST(CssColouring, RulesAndDeclarations)
{
    ExpectLines({
        {"h1{color:red;}", 0, "ee.aaaaa.sss..", 0},
        // A declaration block over several lines.
        {"h1 {", 0, "eee.", 0x4},
        {"  color: red;", 0x4, "aaaaaaa.ssss.", 0x14},
        {"  margin:", 0x14, "aaaaaaaa.", 0x24},
        {"0 }", 0x24, "ss.", 0},
        {"", 0x24, "", 0x24},
        // ";" inside a name and ":" inside a value are nothing special.
        {"{a;b:c}", 0, ".aaa.s.", 0},
        {"{a:b:c}", 0, ".a.sss.", 0},
        // The unused bit 0x08 is cleared by "{".
        {"{", 0x8, ".", 0x4},
    });
}

TEST(CssColouring, StringsOnlyInsideBraces)
{
    ExpectLines({
        {"a[href=\"x\"] {", 0, "eeeeeeeeeeee.", 0x4},
        {"{content:\"a;b}\"}", 0, ".aaaaaaa.ssssss.", 0},
        {"{font:'a", 0, ".aaaa.ss", 0x64},
        {"b';x", 0x64, "ss.a", 0x14},
    });
}

TEST(CssColouring, Comments)
{
    ExpectLines({
        {"a /* b */ c", 0, "eecccccccee", 0},
        // "/*/" does not close the comment it opens.
        {"/*/ x", 0, "ccccc", 0x1},
        {"*/ p {", 0x1, "cceee.", 0x4},
        {"{a/*x*/:b}", 0, ".accccc.s.", 0},
        // Reopening at the closing "/" would go back before the selector run:
        // that block is dropped, the state is comment again.
        {"*/*", 0x1, "cce", 0x1},
    });
}

TEST(CssColouring, StateIsTheSameWithAndWithoutBlocks)
{
    std::mt19937 rng(7);
    const std::string_view bytes = "{}::;;\"'/**/ a\t";
    for (int n = 0; n < 5000; ++n) {
        const std::string line = RandomLine(rng, bytes, 20);
        const LineCookie start = rng() % 4 == 0 ? LineCookie(rng()) : LineCookie(rng() % 256);
        const ColouredLine got = ColourOneLine(&ColourCss, line, start);
        ASSERT_EQ(got.end, got.endWithoutBlocks) << "line \"" << line << "\" from " << start;
    }
}
