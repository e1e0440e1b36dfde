#include "syntax/CookieCache.h"

#include "textengine/TextPoint.h"

#include <algorithm>

LineCookie CookieCache::CookieAtLineEnd(int line, int lineCount, const ColourLine& colour)
{
    if (!m_exists) {
        m_cookies.assign(size_t(std::max(lineCount, 0)), InvalidCookie);
        m_validUpTo = 0;
        m_exists = true;
    }
    if (line < 0 || line >= Count())
        return 0;
    if (line < m_validUpTo)
        return m_cookies[size_t(line)];
    LineCookie cookie = m_validUpTo > 0 ? m_cookies[size_t(m_validUpTo - 1)] : 0;
    for (int i = m_validUpTo; i <= line; ++i) {
        int count = 0;
        cookie = colour(cookie, i, nullptr, count);
        m_cookies[size_t(i)] = cookie;
    }
    m_validUpTo = line + 1;
    return cookie;
}

void CookieCache::Store(int line, LineCookie cookie)
{
    // Only a line whose start state is known can be stored: it extends the
    // valid run or refreshes an entry inside it.
    if (line < 0 || line >= Count() || line > m_validUpTo)
        return;
    m_cookies[size_t(line)] = cookie;
    if (line == m_validUpTo)
        ++m_validUpTo;
}

void CookieCache::OnBufferChanged(unsigned hints, int line, int lineCount)
{
    if (hints & HintReload) {
        Reset();
        return;
    }
    if (!m_exists)
        return;
    if (hints & HintOneLine) {
        // Flag changes leave the text, and so every state, as it was.
        if (!(hints & HintLineFlags))
            Invalidate(line);
        return;
    }
    const int from = std::max(line, 0);
    // Entries above the changed line stay; the rest is recomputed anyway.
    if (lineCount != Count())
        m_cookies.resize(size_t(std::max(lineCount, 0)), InvalidCookie);
    Invalidate(from);
    m_validUpTo = std::min(m_validUpTo, Count());
}
