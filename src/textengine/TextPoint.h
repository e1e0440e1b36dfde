#pragma once
// A position in a text buffer and a stretch between two positions.

// Qt 6.4's moc cannot parse the standard concepts header this pulls in.
#ifndef Q_MOC_RUN
#include <compare>
#endif

struct TextPoint
{
    int x = 0;  // byte column
    int y = 0;  // line index
    bool operator==(const TextPoint&) const = default;
    // Lines first, then columns: the order of the text.
    std::strong_ordering operator<=>(const TextPoint& other) const
    {
        if (const auto byLine = y <=> other.y; byLine != 0)
            return byLine;
        return x <=> other.x;
    }
};

// From start to end, either way round: a selection keeps the end its caret
// is at.
struct TextRange
{
    TextPoint start;
    TextPoint end;
    bool operator==(const TextRange&) const = default;

    TextRange Ordered() const { return end < start ? TextRange{end, start} : *this; }
    bool Empty() const { return start == end; }
    // Half open: the later end is outside.
    bool Contains(TextPoint point) const
    {
        const TextRange ordered = Ordered();
        return ordered.start <= point && point < ordered.end;
    }
};
