#pragma once
// Lets gtest print points and ranges as (x, y) in its failure messages,
// instead of their bytes.

#include "textengine/TextPoint.h"

#include <ostream>

inline void PrintTo(const TextPoint& point, std::ostream* out)
{
    *out << '(' << point.x << ", " << point.y << ')';
}

inline void PrintTo(const TextRange& range, std::ostream* out)
{
    PrintTo(range.start, out);
    *out << "..";
    PrintTo(range.end, out);
}
