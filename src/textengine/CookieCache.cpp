#include "textengine/CookieCache.h"

#include "textengine/EditContext.h"

#include <algorithm>

void CookieCache::Store(int line, LineCookie cookie)
{
    // Only a line whose start state is known can be stored: it extends the
    // valid run or refreshes an entry inside it.
    if (line < 0 || line >= Count() || line > m_validUpTo)
        return;
    if (m_cookies.size() <= size_t(line))
        m_cookies.resize(size_t(line) + 1);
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
    m_lineCount = std::max(lineCount, 0);
    Invalidate(from);
    m_validUpTo = std::min(m_validUpTo, Count());
    if (m_cookies.size() > size_t(m_validUpTo))
        m_cookies.resize(size_t(m_validUpTo));
}
