#pragma once
// The positions a view keeps in a buffer: the caret, the anchor a selection
// grows from, the selection, the column Up and Down aim at and the text
// being dragged away. Free of any window, they follow the buffer's edits on
// their own.

#include "textengine/TextPoint.h"

class EditContext;

struct CaretModel
{
    TextPoint cursor;
    TextPoint anchor;
    // As made: its end may lie before its start.
    TextRange selection;
    // Expanded column; -1 until a vertical move needs one.
    int idealColumn = -1;
    // The source of a drag that started here; followed only while dragging.
    bool dragging = false;
    TextRange dragSource;

    TextRange Selected() const { return selection.Ordered(); }
    bool HasSelection() const { return !selection.Empty(); }
    // Everything back to the top of the text; a drag in flight goes on.
    void Reset();
    // Moves every position across a change of the buffer.
    void Adjust(const EditContext& context);
};
