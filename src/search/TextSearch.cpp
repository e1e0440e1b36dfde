/*
 * Walks through the occurrences of a string, found by plain search or by a prepared searcher
 * depending on text length, until one passes the word-boundary test.
 */
#include "search/TextSearch.h"

#include "textengine/ByteScan.h"

int FindWholeWord(std::string_view text, std::string_view what, bool wholeWord)
{
    if (what.empty() || what.size() > text.size())
        return -1;
    // Short texts (a line in the editor) are searched fastest without
    // preparing anything; long ones with vector compares.
    constexpr std::size_t kLongText = 1024;
    const bool longText = text.size() >= kLongText;
    const ByteSearcher searcher = longText ? ByteSearcher(what, false) : ByteSearcher();
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = longText ? searcher.Find(text, from) : text.find(what, from);
        if (at == std::string_view::npos)
            return -1;
        if (!wholeWord)
            return int(at);
        const std::size_t end = at + what.size();
        const bool wordBefore = at > 0 && IsWordByte((unsigned char)text[at - 1]);
        const bool wordAfter = end < text.size() && IsWordByte((unsigned char)text[end]);
        if (!wordBefore && !wordAfter)
            return int(at);
        // One byte on, not a whole match, so overlapping candidates are tried: for "a a" in "ba a
        // a" offset 1 fails after the b, and offset 3 is returned.
        from = at + 1;
    }
}
