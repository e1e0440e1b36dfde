// Find in Files' search of one file's bytes against a plain line-by-line
// search as the rules say: lines end at line feeds, a line is searched up to
// its first zero byte, every occurrence counts (overlapping ones too), whole
// words by FindWholeWord's rule within the line, letter case folded for
// ASCII only; short lines are shown whole, long ones cut short. FindWholeWord
// itself against a plain search too.
//
// Input: a flags byte (bit 0 match case, bit 1 whole word), a needle length
// byte, the needle, then the file's bytes.

#include "search/FindInFilesEngine.h"
#include "search/TextSearch.h"
#include "textengine/ByteScan.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool Equal(std::string_view a, std::string_view b, bool ignoreCase)
{
    return ignoreCase ? UpperAsciiCopy(a) == UpperAsciiCopy(b) : a == b;
}

bool WholeWordAt(std::string_view text, std::size_t at, std::size_t size)
{
    const bool before = at > 0 && IsWordByte((unsigned char)text[at - 1]);
    const bool after = at + size < text.size() && IsWordByte((unsigned char)text[at + size]);
    return !before && !after;
}

std::vector<FindHit> PlainSearch(std::string_view bytes, std::string_view what, bool ignoreCase,
                                 bool wholeWord)
{
    std::vector<FindHit> hits;
    if (what.empty())
        return hits;
    std::size_t start = 0;
    std::int64_t line = 1;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf + 1;
        const std::string_view whole = bytes.substr(start, end - start);
        std::string_view text = whole.substr(0, whole.find('\0'));
        std::string_view shown = whole;
        if (!shown.empty() && shown.back() == '\n') {
            shown.remove_suffix(1);
            if (!shown.empty() && shown.back() == '\r')
                shown.remove_suffix(1);
        }
        for (std::size_t at = 0; at + what.size() <= text.size(); ++at) {
            if (!Equal(text.substr(at, what.size()), what, ignoreCase))
                continue;
            if (wholeWord && !WholeWordAt(text, at, what.size()))
                continue;
            hits.push_back(FindHit{line, std::int64_t(at) + 1,
                                   QByteArray(shown.data(), qsizetype(shown.size()))});
        }
        start = end;
        ++line;
    }
    return hits;
}

int PlainFindWholeWord(std::string_view text, std::string_view what, bool wholeWord)
{
    if (what.empty())
        return -1;
    for (std::size_t at = 0; at + what.size() <= text.size(); ++at) {
        if (text.substr(at, what.size()) == what && (!wholeWord || WholeWordAt(text, at, what.size())))
            return int(at);
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int flags = data[0] & 3;
    const std::size_t needleSize = std::min<std::size_t>(data[1] % 48, size - 2);
    const std::string_view needle(reinterpret_cast<const char*>(data) + 2, needleSize);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 2 + needleSize,
                                 size - 2 - needleSize);

    const bool ignoreCase = !(flags & FindInFilesEngine::MatchCase);
    const bool wholeWord = flags & FindInFilesEngine::WholeWord;
    const std::vector<FindHit> hits = FindInFilesEngine::SearchBytes(bytes, needle, flags);
    const std::vector<FindHit> expected = PlainSearch(bytes, needle, ignoreCase, wholeWord);
    if (hits.size() != expected.size())
        std::abort();
    // A short line is shown whole when the hit lies inside it; otherwise a
    // line is cut around the hit, with "..." marks, so its text is bounded.
    constexpr qsizetype kShortLine = 200;
    constexpr qsizetype kLongestShown = 2 * 200 + 48 + 2 * 3 + 8;
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (hits[i].line != expected[i].line || hits[i].column != expected[i].column)
            std::abort();
        const QByteArray& shown = expected[i].lineText;
        const bool inside = hits[i].column - 1 + qsizetype(needle.size()) <= shown.size();
        if (shown.size() <= kShortLine && inside ? hits[i].lineText != shown
                                                 : hits[i].lineText.size() > kLongestShown)
            std::abort();
    }

    if (FindWholeWord(bytes, needle, wholeWord) != PlainFindWholeWord(bytes, needle, wholeWord))
        std::abort();
    const ByteSearcher searcher(needle, ignoreCase);
    std::size_t from = 0;
    for (int round = 0; round < 4; ++round) {
        std::size_t plain = std::string_view::npos;
        for (std::size_t at = from; at + needle.size() <= bytes.size() && !needle.empty(); ++at) {
            if (Equal(bytes.substr(at, needle.size()), needle, ignoreCase)) {
                plain = at;
                break;
            }
        }
        const std::size_t found = searcher.Find(bytes, from);
        if (found != plain)
            std::abort();
        if (found == std::string_view::npos)
            break;
        from = found + 1;
    }
    return 0;
}
