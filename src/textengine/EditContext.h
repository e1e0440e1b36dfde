#pragma once
// The description of one change, so that positions held elsewhere can follow
// it, and the hints that tell the views what the change touched.

#include "textengine/TextPoint.h"

// Change hints sent to the views with every change.
enum ChangeHint : unsigned {
    HintWidth = 0x0001,
    HintLineCount = 0x0002,
    HintOneLine = 0x0100,
    HintLineFlags = 0x0200,
    HintReload = 0x1000,
};

class EditContext
{
public:
    enum Kind { Insertion, Deletion };

    EditContext(Kind kind, TextPoint start, TextPoint end) : kind(kind), start(start), end(end) {}

    // Moves a point held elsewhere across this change.
    void AdjustPoint(TextPoint& point) const;

    Kind kind;
    TextPoint start;
    TextPoint end;
};
