#include "textengine/TextFileLoader.h"

#include <cstring>

namespace {

// Long texts are cut into finished pieces as they arrive, so a file that is
// one huge line is never held twice.
constexpr std::size_t kEagerPieces = 64 * 1024;

bool BreaksAfter(unsigned char c)
{
    return c == '>' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int DetectLineEndStyle(std::string_view block)
{
    // The most frequent line end wins, the earliest seen on a tie: a file
    // whose first line alone ends differently still loads line by line.
    std::size_t counts[3] = {0, 0, 0};
    std::size_t firstAt[3] = {0, 0, 0};
    const std::size_t n = block.size();
    for (std::size_t i = 0; i < n; ++i) {
        int style;
        const std::size_t at = i;
        if (block[i] == '\n') {
            style = 1;
        } else if (block[i] == '\r') {
            style = i + 1 < n && block[i + 1] == '\n' ? 0 : 2;
            i += style == 0 ? 1 : 0;
        } else {
            continue;
        }
        if (counts[style]++ == 0)
            firstAt[style] = at;
    }
    int best = 0;
    for (int style = 1; style < 3; ++style) {
        if (counts[style] > counts[best]
            || (counts[style] > 0 && counts[style] == counts[best]
                && firstAt[style] < firstAt[best]))
            best = style;
    }
    return best;
}

std::size_t BreakPosition(std::string_view piece)
{
    // A '<' just past the limit still opens the next piece: a piece ending
    // in it would cut a tag in two and leave the XML broken.
    if (piece.size() > kLongLineLimit && piece[kLongLineLimit] == '<')
        return kLongLineLimit;
    const std::size_t end = std::min(piece.size(), kLongLineLimit);
    for (std::size_t k = end; k-- > 0;) {
        const auto c = static_cast<unsigned char>(piece[k]);
        if (c == '<')
            return k;
        if (BreaksAfter(c))
            return k + 1;
    }
    return 0;
}

TextFileLoader::TextFileLoader(int style, LineSink sink, BreakQuestion ask)
    : m_style(style),
      m_terminator(style == 1 ? '\n' : '\r'),
      m_sink(std::move(sink)),
      m_ask(std::move(ask))
{
}

bool TextFileLoader::MayBreak()
{
    if (!m_asked) {
        m_asked = true;
        const LongLines answer = m_ask ? m_ask() : LongLines::Split;
        m_keepWhole = answer == LongLines::KeepWhole;
        if (answer == LongLines::Stop) {
            m_stopped = true;
            return false;
        }
    }
    return true;
}

// Emits the finished pieces of a text: while more than the limit remains, a
// piece ends at its break position, or after limit + 1 bytes when it has
// none (one byte is left for the last piece, never nothing). With final, the rest is the line's last piece; otherwise the rest is
// kept for the text still to come. False when the user stopped the load.
bool TextFileLoader::EmitPieces(const char* p, std::size_t n, bool final)
{
    std::size_t pos = 0;
    while (n - pos > kLongLineLimit) {
        if (!MayBreak())
            return false;
        // Unfinished text already waits in m_partial: the line grows there
        // whole until its end.
        if (m_keepWhole)
            break;
        m_split = true;
        const std::size_t b = BreakPosition(std::string_view(p + pos, n - pos));
        std::size_t take = b > 0 ? b : kLongLineLimit + 1;
        if (take >= n - pos) {
            // Taking all would end the line in an empty piece, or, before the
            // line is complete, end it where more text may follow.
            if (!final)
                break;
            take = n - pos - 1;
        }
        m_sink(p + pos, take);
        pos += take;
    }
    if (final) {
        m_sink(p + pos, n - pos);
        m_partial.clear();
    } else if (pos > 0) {
        // p may point into m_partial itself.
        m_partial.erase(0, pos);
    }
    return true;
}

bool TextFileLoader::AddContent(const char* p, std::size_t n)
{
    m_partial.append(p, n);
    if (m_partial.size() > kEagerPieces)
        return EmitPieces(m_partial.data(), m_partial.size(), false);
    return true;
}

bool TextFileLoader::EndLine(const char* p, std::size_t n)
{
    if (m_partial.empty()) {
        if (n <= kLongLineLimit) {
            m_sink(p, n);
            return true;
        }
        return EmitPieces(p, n, true);
    }
    m_partial.append(p, n);
    return EmitPieces(m_partial.data(), m_partial.size(), true);
}

bool TextFileLoader::Feed(const char* data, std::size_t n)
{
    if (m_stopped)
        return false;
    const char* p = data;
    const char* const end = data + n;
    if (m_pendingCr && p < end) {
        m_pendingCr = false;
        if (*p == '\n') {
            if (!EndLine(p, 0))
                return false;
            ++p;
        } else {
            // A lone carriage return is text, and the byte after it is not
            // tried again as the start of a line end.
            const char pair[2] = {'\r', *p};
            if (!AddContent(pair, 2))
                return false;
            ++p;
        }
    }
    while (p < end) {
        const auto* hit =
            static_cast<const char*>(std::memchr(p, m_terminator, std::size_t(end - p)));
        if (!hit)
            return AddContent(p, std::size_t(end - p));
        if (m_style != 0) {
            if (!EndLine(p, std::size_t(hit - p)))
                return false;
            p = hit + 1;
            continue;
        }
        if (hit + 1 == end) {
            m_pendingCr = true;
            return AddContent(p, std::size_t(hit - p));
        }
        if (hit[1] == '\n') {
            if (!EndLine(p, std::size_t(hit - p)))
                return false;
        } else if (!AddContent(p, std::size_t(hit + 2 - p))) {
            return false;
        }
        p = hit + 2;
    }
    return true;
}

bool TextFileLoader::Finish()
{
    if (m_stopped)
        return false;
    if (m_pendingCr) {
        m_pendingCr = false;
        m_partial.push_back('\r');
    }
    return EmitPieces(m_partial.data(), m_partial.size(), true);
}
