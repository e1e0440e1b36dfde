#pragma once
// The end-of-line parser state of every line of a view, computed on demand
// and invalidated from a changed line down, so drawing a line parses only the
// lines above it that were not parsed yet.

#include "syntax/Colouring.h"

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
    // above it without blocks. lineCount is the buffer's line count.
    LineCookie CookieAtLineEnd(int line, int lineCount, const ColourLine& colour);
    // Drawing parsed the line with blocks: keep the state it found.
    void Store(int line, LineCookie cookie);

    // A change reported by the buffer (hints as the buffer sends them).
    void OnBufferChanged(unsigned hints, int line, int lineCount);
    // Drops everything; the next request builds the cache anew.
    void Reset()
    {
        m_cookies.clear();
        m_validUpTo = 0;
        m_exists = false;
    }

    bool Exists() const { return m_exists; }
    int Count() const { return int(m_cookies.size()); }
    bool IsValid(int line) const { return line >= 0 && line < m_validUpTo; }

private:
    // Entries from m_validUpTo on are invalid whatever they hold: a change
    // invalidates the rest of a long file by moving one number.
    void Invalidate(int from) { m_validUpTo = std::min(m_validUpTo, std::max(from, 0)); }

    std::vector<LineCookie> m_cookies;
    int m_validUpTo = 0;
    bool m_exists = false;
};
