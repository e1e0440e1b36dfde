/*
 * Moves a stored point across one insertion or deletion so that it stays with its text; start must
 * not lie after end.
 */
#include "textengine/EditContext.h"

void EditContext::AdjustPoint(TextPoint& p) const
{
    if (p.y < start.y)
        return;
    if (kind == Insertion) {
        if (p.y > start.y) {
            p.y += end.y - start.y;
        } else if (p.x > start.x) {
            // Text inserted exactly at a point goes after it.
            p.x = end.x + (p.x - start.x);
            p.y = end.y;
        }
        return;
    }
    if (p.y > end.y) {
        p.y -= end.y - start.y;
    } else if (p.y == end.y && p.x >= end.x) {
        p.x = start.x + (p.x - end.x);
        p.y = start.y;
    } else if (p.y == start.y) {
        if (p.x > start.x)
            p.x = start.x;
    } else {
        p = start;
    }
}
