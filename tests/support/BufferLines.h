#pragma once
// A buffer's text as a list of lines, both ways.

#include "textengine/LineEndStyle.h"
#include "textengine/TextBuffer.h"

#include <string>
#include <vector>

// Loads the lines as a file load would: unmodified, with no undo history.
inline void Fill(CTextBuffer& buffer, const std::vector<std::string>& lines,
                 int style = LineEndCrLf)
{
    buffer.CreateEmpty(style);
    buffer.ExtendLine(0, lines.front().data(), int(lines.front().size()));
    for (size_t i = 1; i < lines.size(); ++i)
        buffer.AddLine(lines[i].data(), int(lines[i].size()));
}

inline std::vector<std::string> LinesOf(const CTextBuffer& buffer)
{
    std::vector<std::string> lines;
    for (int i = 0; i < buffer.LineCount(); ++i)
        lines.emplace_back(buffer.Line(i));
    return lines;
}
