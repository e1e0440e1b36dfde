// Showing what a search found: selected, caret at its end, in view.

#include "textengine/TextView.h"

void CTextView::HighlightText(TextPoint pos, int length)
{
    const TextPoint end{pos.x + length, pos.y};
    SetAnchor(end);
    SetCursorPos(end);
    SetSelection(pos, end);
    EnsureVisibleCentred(end);
}
