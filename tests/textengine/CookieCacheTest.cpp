/*
 * Exercises the cache of line end states that colouring starts from. Asking for the state at a
 * line's end parses the entries missing up to there, and a buffer change drops the entries it may
 * have made wrong. Since each line starts from the state of the line above, a change to one line
 * puts the states below it in doubt as well. The tests fill the cache, announce a change, then
 * read the validity flags or the parser's log to see what was kept.
 */
#include "textengine/CookieCache.h"
#include "textengine/EditContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each line's end state is its index + 1 on top of the start state, and
// every call is logged, so the tests see exactly which lines were parsed.
struct Parser
{
    struct Call
    {
        int line;
        bool withBlocks;
        bool operator==(const Call&) const = default;
    };

    // The function holds a pointer to this Parser, which must stay alive and in place while it is
    // used. Functions from repeated calls share one log and see a later change of bias.
    CookieCache::ColourLine Function()
    {
        return [this](LineCookie start, int line, TextBlock* blocks, int&) {
            calls.push_back({line, blocks != nullptr});
            return start + LineCookie(line) + 1 + bias;
        };
    }
    std::vector<int> Lines(bool withBlocks) const
    {
        std::vector<int> lines;
        for (const Call& call : calls)
            if (call.withBlocks == withBlocks)
                lines.push_back(call.line);
        return lines;
    }

    std::vector<Call> calls;
    LineCookie bias = 0;
};

std::vector<int> Range(int first, int last)
{
    std::vector<int> lines;
    for (int i = first; i <= last; ++i)
        lines.push_back(i);
    return lines;
}

// What a view does to draw one line.
void Draw(CookieCache& cache, Parser& parser, int line, int lineCount)
{
    // Lines above are parsed without blocks and only as far as they are missing; the drawn line
    // itself is then parsed with blocks and its end state stored, so the next line can start from
    // it.
    const LineCookie start = cache.CookieAtLineEnd(line - 1, lineCount, parser.Function());
    TextBlock block{};
    int count = 0;
    cache.Store(line, parser.Function()(start, line, &block, count));
}

} // namespace

TEST(CookieCache, ParsesOnlyTheMissingLinesAboveWithoutBlocks)
{
    CookieCache cache;
    Parser parser;
    EXPECT_EQ(cache.CookieAtLineEnd(-1, 1000, parser.Function()), 0u);
    EXPECT_EQ(cache.CookieAtLineEnd(3, 1000, parser.Function()), 1u + 2 + 3 + 4);
    EXPECT_EQ(parser.Lines(false), Range(0, 3));
    EXPECT_EQ(cache.Count(), 1000);

    parser.calls.clear();
    EXPECT_EQ(cache.CookieAtLineEnd(3, 1000, parser.Function()), 10u);
    EXPECT_TRUE(parser.calls.empty());
    cache.CookieAtLineEnd(5, 1000, parser.Function());
    EXPECT_EQ(parser.Lines(false), Range(4, 5));
}

TEST(CookieCache, TypingOnLineTenReparsesFromThereWhenLineTwentyIsDrawn)
{
    CookieCache cache;
    Parser parser;
    cache.CookieAtLineEnd(999, 1000, parser.Function());
    parser.calls.clear();

    cache.OnBufferChanged(HintWidth | HintOneLine, 10, 1000);
    for (int line = 0; line < 1000; ++line)
        EXPECT_EQ(cache.IsValid(line), line < 10) << line;

    Draw(cache, parser, 20, 1000);
    EXPECT_EQ(parser.Lines(false), Range(10, 19));
    EXPECT_EQ(parser.Lines(true), std::vector<int>{20});
    EXPECT_TRUE(cache.IsValid(20));
    EXPECT_FALSE(cache.IsValid(21));
}

TEST(CookieCache, LineCountChangesKeepEntriesAboveTheChange)
{
    CookieCache cache;
    Parser parser;
    cache.CookieAtLineEnd(9, 10, parser.Function());
    // Still cached, so this is a plain lookup; the value is compared after the line count has
    // changed.
    const LineCookie above = cache.CookieAtLineEnd(3, 10, parser.Function());

    cache.OnBufferChanged(HintWidth | HintLineCount, 4, 13);
    EXPECT_EQ(cache.Count(), 13);
    for (int line = 0; line < 13; ++line)
        EXPECT_EQ(cache.IsValid(line), line < 4) << line;
    parser.calls.clear();
    EXPECT_EQ(cache.CookieAtLineEnd(3, 13, parser.Function()), above);
    EXPECT_TRUE(parser.calls.empty());

    cache.OnBufferChanged(HintWidth | HintLineCount, 2, 5);
    EXPECT_EQ(cache.Count(), 5);
    EXPECT_TRUE(cache.IsValid(1));
    EXPECT_FALSE(cache.IsValid(2));
    // Without a named line everything goes.
    cache.OnBufferChanged(HintWidth | HintLineCount, -1, 5);
    EXPECT_FALSE(cache.IsValid(0));
}

TEST(CookieCache, ReloadDropsTheCacheAndFlagChangesKeepIt)
{
    CookieCache cache;
    Parser parser;
    cache.CookieAtLineEnd(4, 5, parser.Function());
    // With HintLineFlags the one-line hint drops nothing, unlike HintWidth with HintOneLine in the
    // typing test above.
    cache.OnBufferChanged(HintOneLine | HintLineFlags, 2, 5);
    EXPECT_TRUE(cache.IsValid(4));

    cache.OnBufferChanged(HintReload, -1, 7);
    EXPECT_FALSE(cache.Exists());
    parser.bias = 100;
    EXPECT_EQ(cache.CookieAtLineEnd(0, 7, parser.Function()), 101u);
    EXPECT_EQ(cache.Count(), 7);
}
