#include "syntax/CookieCache.h"

#include "textengine/TextPoint.h"

#include <algorithm>

LineCookie CookieCache::CookieAtLineEnd(int line, int lineCount, const ColourLine& colour)
{
    if (!m_exists) {
        m_cookies.assign(size_t(std::max(lineCount, 0)), InvalidCookie);
        m_exists = true;
    }
    if (line < 0)
        return 0;
    if (line >= Count())
        return 0;
    if (m_cookies[size_t(line)] != InvalidCookie)
        return m_cookies[size_t(line)];
    int first = line;
    while (first > 0 && m_cookies[size_t(first - 1)] == InvalidCookie)
        --first;
    LineCookie cookie = first > 0 ? m_cookies[size_t(first - 1)] : 0;
    for (int i = first; i <= line; ++i) {
        int count = 0;
        cookie = colour(cookie, i, nullptr, count);
        m_cookies[size_t(i)] = cookie;
    }
    return cookie;
}

void CookieCache::Store(int line, LineCookie cookie)
{
    if (line >= 0 && line < Count())
        m_cookies[size_t(line)] = cookie;
}

void CookieCache::Invalidate(int from)
{
    std::fill(m_cookies.begin() + std::clamp(from, 0, Count()), m_cookies.end(), InvalidCookie);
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
    if (lineCount != Count()) {
        // Entries above the changed line stay; the rest is recomputed anyway.
        m_cookies.resize(size_t(std::max(lineCount, 0)), InvalidCookie);
    }
    Invalidate(from);
}
