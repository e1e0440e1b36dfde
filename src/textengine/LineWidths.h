#pragma once
// The width in cells of every line and of the longest, measured when first
// asked and kept across edits, so the horizontal scroll range of a long file
// costs one pass, not one per keystroke.

#include <cstdint>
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
        m_longest = -1;
    }
    void ForgetLongest() { m_longest = -1; }
    // Follows a change as the buffer reports it; a reload calls for Reset.
    void OnBufferChanged(const CTextBuffer& text, int tabSize, const EditContext* context,
                         unsigned hints, int line);

private:
    // Two bytes a line keep a long file's cache small. kUnknown: not
    // measured yet; kLong: too long to keep, measured again when asked.
    static constexpr std::uint16_t kUnknown = 0xFFFF;
    static constexpr std::uint16_t kLong = 0xFFFE;
    std::vector<std::uint16_t> m_widths;
    int m_longest = -1;
};
