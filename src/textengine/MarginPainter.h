#pragma once
// The strips left of the text: the line numbers and the margin with the
// bookmark icons. Plain painting, for the view and for any other device.

#include <QPalette>

#include <cstdint>

class QPainter;
class QRect;

namespace MarginPainter {

// line -1 is a row below the text. The caret's line is drawn in the text
// colour, the others dimmed; pad keeps the digits off the margin.
void DrawLineNumber(QPainter& painter, const QRect& rect, int line, bool caretLine,
                    const QPalette& colours, int pad);
// hasLine false: a row below the text, without an icon.
void DrawBookmarkMargin(QPainter& painter, const QRect& rect, bool hasLine,
                        std::uint32_t lineFlags);

} // namespace MarginPainter
