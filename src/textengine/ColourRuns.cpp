/*
 * Maps the colour index of a run to its colour setting slot with a plain switch that keeps no
 * state.
 */
#include "textengine/ColourRuns.h"

int SettingSlotOf(int colorIndex)
{
    switch (colorIndex) {
    // The empty area and the line background share one setting.
    case ColourEmptyArea:
    case ColourLineBackground: return 1;   // "Background"
    case ColourText: return 2;             // "Text"
    case ColourSelBackground: return 3;    // "SelBackground"
    case ColourSelText: return 4;          // "SelText"
    case ColourElement: return 5;          // "Element"
    case ColourElementName: return 6;      // "ElementName"
    case ColourAttribute: return 7;        // "Attribute"
    case ColourComment: return 9;          // "Comment"
    case ColourString: return 8;           // "String"
    case ColourPreprocessor: return 10;    // "Preprocessor"
    case ColourKeyword: return 11;         // "Keyword"
    case ColourNumber: return 12;          // "Number"
    case ColourASP: return 13;             // "ASP"
    // ColourFunction (256) and the gap from 10 to 15 end here, so callers must handle 0 before
    // using the result as a slot.
    default: return 0;
    }
}
