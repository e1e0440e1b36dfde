/*
 * Caches the cell width of each line and the longest of them, and repairs the cache after a change
 * instead of rebuilding it. A query goes through Of, which returns a stored width or falls back to
 * Measure; Longest runs Of over all lines and keeps the result until m_longest drops to -1.
 * OnBufferChanged has to run once the buffer holds the new text, because it compares the cache
 * with the current lines. The cache does not record the tab size it was measured with, so a new
 * tab size needs a Reset.
 */
#include "textengine/LineWidths.h"

#include "textengine/EditContext.h"
#include "textengine/Movement.h"
#include "textengine/TextCells.h"

#include <algorithm>
#include <cstddef>
#include <utility>

int LineWidths::Measure(const CTextBuffer& text, int line, int tabSize)
{
    const std::string_view bytes = Movement::Line(text, line);
    const int width = TextCells::ExpandedLength(bytes, tabSize);
    // The two top values of the 16-bit range are markers: a width of 65533 still fits in m_widths,
    // while 65534 goes to m_long.
    if (width >= kLong) {
        m_widths[size_t(line)] = kLong;
        m_long[line] = {width, int(bytes.size()), false};
    } else {
        m_widths[size_t(line)] = std::uint16_t(width);
        // The line may have been long before; its old entry must not outlive the short width.
        m_long.erase(line);
    }
    return width;
}

int LineWidths::Of(const CTextBuffer& text, int line, int tabSize)
{
    const int count = Movement::LineCount(text);
    // With a different count the row numbers no longer match the lines, so every width is dropped
    // rather than read for the wrong line.
    if (int(m_widths.size()) != count) {
        m_widths.assign(size_t(count), kUnknown);
        m_long.clear();
    }
    const std::uint16_t cached = m_widths[size_t(line)];
    if (cached < kLong)
        return cached;
    if (cached == kLong) {
        if (const auto found = m_long.find(line); found != m_long.end())
            return found->second.width;
    }
    return Measure(text, line, tabSize);
}

int LineWidths::Longest(const CTextBuffer& text, int tabSize)
{
    if (m_longest < 0) {
        int longest = 0;
        const int count = Movement::LineCount(text);
        for (int i = 0; i < count; ++i)
            longest = std::max(longest, Of(text, i, tabSize));
        m_longest = longest;
    }
    return m_longest;
}

bool LineWidths::MeasureEstimated(const CTextBuffer& text, int tabSize)
{
    if (!m_estimated)
        return false;
    m_estimated = false;
    const int count = Movement::LineCount(text);
    if (int(m_widths.size()) != count)
        return false;
    // Measuring may move a line out of m_long: pick the lines first.
    std::vector<std::pair<int, int>> estimated;
    for (const auto& [line, known] : m_long) {
        if (known.estimated && line < count)
            estimated.emplace_back(line, known.width);
    }
    bool changed = false;
    for (const auto& [line, old] : estimated) {
        const int width = Measure(text, line, tabSize);
        // Only a line that may have been the longest, or now exceeds it, matters. With 70000 as
        // the longest, a correction from 70000 to 69990 counts, one from 66000 to 66010 does not.
        if (width != old && (old >= m_longest || width > m_longest))
            changed = true;
    }
    if (changed)
        m_longest = -1;
    return changed;
}

void LineWidths::OnBufferChanged(const CTextBuffer& text, int tabSize,
                                 const EditContext* context, unsigned hints, int line)
{
    const int count = Movement::LineCount(text);
    int oldWidth = -1;
    if (hints & HintOneLine) {
        if (line >= 0 && line < int(m_widths.size())) {
            const std::uint16_t old = m_widths[size_t(line)];
            const auto known = old == kLong ? m_long.find(line) : m_long.end();
            // When a long line has no entry in m_long its old width is lost; m_longest stands in,
            // so a shorter result forces a new scan.
            oldWidth = old == kUnknown ? -1 : old != kLong ? int(old)
                       : known != m_long.end() ? known->second.width
                                               : m_longest;
            if (known != m_long.end() && !(hints & HintLineFlags)) {
                // A long line stays long after one edit: its width moves by
                // the bytes it gained or lost until it is measured again.
                LongLine& entry = known->second;
                const int bytes = int(Movement::Line(text, line).size());
                // A line of 70000 cells and 69000 bytes that now has 69003 bytes is taken as 70003
                // cells.
                entry.width = std::max(0, entry.width + bytes - entry.bytes);
                entry.bytes = bytes;
                entry.estimated = m_estimated = true;
            } else if (!(hints & HintLineFlags)) {
                m_widths[size_t(line)] = kUnknown;
                m_long.erase(line);
            }
        }
    } else {
        const int from = std::max(line, 0);
        // Line numbers move: the long lines are measured again when asked.
        m_long.clear();
        m_estimated = false;
        // Lines below the change keep their widths: only the rows move.
        if (context && !m_widths.empty()) {
            const int changed = context->end.y - context->start.y;
            const auto at = m_widths.begin() + std::min<std::ptrdiff_t>(
                                context->start.y + 1, std::ptrdiff_t(m_widths.size()));
            // For a change from row 5 to row 7, two unknown entries go in at index 6, or two are
            // erased from there. Row 5 itself was edited and is marked unknown afterwards.
            if (context->kind == EditContext::Insertion)
                m_widths.insert(at, size_t(changed), kUnknown);
            else
                m_widths.erase(at, at + std::min<std::ptrdiff_t>(changed, m_widths.end() - at));
            if (context->start.y < int(m_widths.size()))
                m_widths[size_t(context->start.y)] = kUnknown;
        }
        // If the count is still out of step, only the rows before the change can be relied on; all
        // from there on are forgotten.
        if (int(m_widths.size()) != count) {
            m_widths.resize(size_t(count), kUnknown);
            std::fill(m_widths.begin() + std::min(from, count), m_widths.end(), kUnknown);
        }
    }
    if (!(hints & HintWidth))
        return;
    // The longest line only grows by an edit, unless the edit shortened the
    // line that was longest: then it is measured again.
    if (m_longest >= 0 && (hints & HintOneLine) && line >= 0 && line < count) {
        const int width = Of(text, line, tabSize);
        if (width >= m_longest)
            m_longest = width;
        else if (oldWidth == m_longest)
            m_longest = -1;
    } else {
        m_longest = -1;
    }
}
