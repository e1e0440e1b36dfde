#pragma once
// Where a view's caret and selection are, checked with both points printed.

#include "textengine/TextPoint.h"
#include "textengine/TextView.h"
#include "TextPointPrinting.h"

#include <gtest/gtest.h>

inline void ExpectCursor(const CTextView& view, TextPoint expected)
{
    EXPECT_EQ(view.CursorPos(), expected);
}

// The selection as the view reports it, start before end.
inline void ExpectSelection(const CTextView& view, TextPoint start, TextPoint end)
{
    TextPoint s, e;
    view.GetSelection(s, e);
    EXPECT_EQ((TextRange{s, e}), (TextRange{start, end}));
}
