#pragma once
// The end-of-line parser state of every line of a view, computed on demand
// and invalidated from a changed line down, so drawing a line parses only the
// lines above it that were not parsed yet.

#include "textengine/ColourRuns.h"
#include "framework/HugePageAllocator.h"

#include <algorithm>
#include <functional>
#include <vector>

class CookieCache
{
public:
    // The view's colouring of one line: start state, line, blocks or null,
    // block count; returns the end state.
    using ColourLine = std::function<LineCookie(LineCookie, int, TextBlock*, int&)>;

    // The state at the end of line (0 for line -1), parsing the missing lines
    // above it without blocks. lineCount is the buffer's line count. A
    // template, so filling the cache of a long file costs no indirect call
    // per line beyond the colouring itself.
    template <typename Colour>
    LineCookie CookieAtLineEnd(int line, int lineCount, const Colour& colour)
    {
        if (!m_exists) {
            m_cookies.clear();
            m_lineCount = std::max(lineCount, 0);
            m_validUpTo = 0;
            m_exists = true;
        }
        if (line < 0 || line >= Count())
            return 0;
        if (line < m_validUpTo)
            return m_cookies[size_t(line)];
        // Storage covers the parsed lines only: a long file shown at its
        // top costs no memory for the lines below.
        if (m_cookies.size() <= size_t(line))
            m_cookies.resize(size_t(line) + 1);
        LineCookie cookie = m_validUpTo > 0 ? m_cookies[size_t(m_validUpTo - 1)] : 0;
        for (int i = m_validUpTo; i <= line; ++i) {
            int count = 0;
            cookie = colour(cookie, i, static_cast<TextBlock*>(nullptr), count);
            m_cookies[size_t(i)] = cookie;
        }
        m_validUpTo = line + 1;
        return cookie;
    }
    // Drawing parsed the line with blocks: keep the state it found.
    void Store(int line, LineCookie cookie);

    // A change reported by the buffer (hints as the buffer sends them).
    void OnBufferChanged(unsigned hints, int line, int lineCount);
    // Drops everything; the next request builds the cache anew.
    void Reset()
    {
        m_cookies.clear();
        m_lineCount = 0;
        m_validUpTo = 0;
        m_exists = false;
    }

    bool Exists() const { return m_exists; }
    // Lines covered: the buffer's line count.
    int Count() const { return m_lineCount; }
    bool IsValid(int line) const { return line >= 0 && line < m_validUpTo; }

private:
    // Entries from m_validUpTo on are invalid whatever they hold: a change
    // invalidates the rest of a long file by moving one number.
    void Invalidate(int from) { m_validUpTo = std::min(m_validUpTo, std::max(from, 0)); }

    std::vector<LineCookie, HugePageAllocator<LineCookie>> m_cookies;
    int m_lineCount = 0;
    int m_validUpTo = 0;
    bool m_exists = false;
};
