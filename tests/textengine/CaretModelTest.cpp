// Points in order, ranges either way round, and the caret model following
// the buffer's edits without any view.

#include "textengine/CaretModel.h"
#include "textengine/EditContext.h"
#include "TextPointPrinting.h"

#include <gtest/gtest.h>

namespace {

TEST(TextPoint, OrdersByLineThenColumn)
{
    EXPECT_LT((TextPoint{9, 0}), (TextPoint{0, 1}));
    EXPECT_LT((TextPoint{1, 2}), (TextPoint{2, 2}));
    EXPECT_GT((TextPoint{0, 3}), (TextPoint{5, 2}));
    EXPECT_LE((TextPoint{4, 4}), (TextPoint{4, 4}));
    EXPECT_FALSE((TextPoint{4, 4}) < (TextPoint{4, 4}));
}

TEST(TextRange, OrderedEmptyAndContains)
{
    const TextRange backwards{{2, 3}, {5, 1}};
    EXPECT_EQ(backwards.Ordered(), (TextRange{{5, 1}, {2, 3}}));
    EXPECT_EQ(backwards.Ordered().Ordered(), backwards.Ordered());
    EXPECT_FALSE(backwards.Empty());
    EXPECT_TRUE((TextRange{{3, 3}, {3, 3}}).Empty());

    // Half open, whichever way the range was made.
    for (const TextRange& range : {backwards, backwards.Ordered()}) {
        EXPECT_TRUE(range.Contains({5, 1}));
        EXPECT_TRUE(range.Contains({0, 2}));
        EXPECT_TRUE(range.Contains({1, 3}));
        EXPECT_FALSE(range.Contains({2, 3}));
        EXPECT_FALSE(range.Contains({4, 1}));
    }
    // With the end left out, an empty range does not even contain its own point.
    EXPECT_FALSE((TextRange{{3, 3}, {3, 3}}).Contains({3, 3}));
}

TEST(CaretModel, FollowsAnInsertionAbove)
{
    CaretModel caret;
    caret.cursor = {4, 2};
    caret.anchor = {1, 1};
    caret.selection = {{1, 1}, {4, 2}};
    // The drag source is moved by an edit only while this is set; the next test leaves it unset
    // and expects the range unchanged.
    caret.dragging = true;
    caret.dragSource = {{0, 3}, {2, 3}};

    // Two line breaks typed at (0, 0): everything moves down two lines.
    caret.Adjust(EditContext(EditContext::Insertion, {0, 0}, {0, 2}));

    EXPECT_EQ(caret.cursor, (TextPoint{4, 4}));
    EXPECT_EQ(caret.anchor, (TextPoint{1, 3}));
    EXPECT_EQ(caret.selection, (TextRange{{1, 3}, {4, 4}}));
    EXPECT_EQ(caret.dragSource, (TextRange{{0, 5}, {2, 5}}));
}

TEST(CaretModel, DeletionAroundTheCaretLeavesItAtTheStart)
{
    CaretModel caret;
    caret.cursor = {3, 1};
    caret.selection = {{5, 1}, {3, 1}};
    caret.dragSource = {{0, 2}, {1, 2}};  // no drag: not followed

    // The cursor at {3, 1} lies inside the deleted stretch and falls back to its start. The
    // selection end at {5, 1} is one column past the deletion's end, so it lands one past the
    // start, at {3, 0}.
    caret.Adjust(EditContext(EditContext::Deletion, {2, 0}, {4, 1}));

    EXPECT_EQ(caret.cursor, (TextPoint{2, 0}));
    EXPECT_EQ(caret.selection, (TextRange{{3, 0}, {2, 0}}));
    EXPECT_EQ(caret.Selected(), (TextRange{{2, 0}, {3, 0}}));
    EXPECT_EQ(caret.dragSource, (TextRange{{0, 2}, {1, 2}}));
}

} // namespace
