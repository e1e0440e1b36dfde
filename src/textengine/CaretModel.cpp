/*
 * Resets a view's text positions, and carries them across buffer edits by passing each one to
 * EditContext::AdjustPoint.
 */
#include "textengine/CaretModel.h"

#include "textengine/EditContext.h"

void CaretModel::Reset()
{
    cursor = anchor = TextPoint{};
    selection = TextRange{};
    idealColumn = -1;
}

void CaretModel::Adjust(const EditContext& context)
{
    // Both ends move as stored, so a backward selection needs no ordering first.
    context.AdjustPoint(selection.start);
    context.AdjustPoint(selection.end);
    context.AdjustPoint(anchor);
    context.AdjustPoint(cursor);
    if (dragging) {
        context.AdjustPoint(dragSource.start);
        context.AdjustPoint(dragSource.end);
    }
}
