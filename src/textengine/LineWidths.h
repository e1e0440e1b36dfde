#pragma once
// The width in cells of every line and of the longest, measured when first
// asked and kept across edits, so the horizontal scroll range of a long file
// costs one pass, not one per keystroke. A very long line edited on its own
// gets an estimate at once (its old width moved by the bytes it gained or
// lost) and its exact width from MeasureEstimated, which the view calls when
// it is idle: measuring ten megabytes at every key would make typing lag.

#include <cstdint>
#include <unordered_map>
#include <vector>

class CTextBuffer;
class EditContext;

class LineWidths
{
public:
    // Cells of a line as the view shows it (tabs expanded).
    int Of(const CTextBuffer& text, int line, int tabSize);
    int Longest(const CTextBuffer& text, int tabSize);
    void Reset()
    {
        m_widths.clear();
        m_long.clear();
        m_estimated = false;
        m_longest = -1;
    }
    void ForgetLongest() { m_longest = -1; }
    // Follows a change as the buffer reports it; a reload calls for Reset.
    void OnBufferChanged(const CTextBuffer& text, int tabSize, const EditContext* context,
                         unsigned hints, int line);
    // Whether some width is an estimate that MeasureEstimated would correct.
    bool HasEstimates() const { return m_estimated; }
    // Measures the estimated widths exactly; true when the longest changed.
    bool MeasureEstimated(const CTextBuffer& text, int tabSize);

private:
    // Two bytes a line keep a long file's cache small. kUnknown: not
    // measured yet; kLong: too long to keep here, see m_long.
    static constexpr std::uint16_t kUnknown = 0xFFFF;
    static constexpr std::uint16_t kLong = 0xFFFE;
    struct LongLine
    {
        int width = 0;
        int bytes = 0;  // the line's length when width was found
        bool estimated = false;
    };
    // Measures a line and keeps its width where its length belongs.
    int Measure(const CTextBuffer& text, int line, int tabSize);

    std::vector<std::uint16_t> m_widths;
    // The lines too long for m_widths, by line number; forgotten when lines
    // come or go.
    std::unordered_map<int, LongLine> m_long;
    bool m_estimated = false;
    int m_longest = -1;
};
