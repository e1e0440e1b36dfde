/*
 * Compares the mark at the start of a document with the encoding its XML declaration names. The
 * head is first reduced to plain ASCII text, so one search serves both UTF-8 and UTF-16, and a
 * head with no mark is passed without a search.
 */
#include "xml/XmlByteOrderMark.h"

#include <string>

namespace {

// The value of encoding="..." in an XML declaration at the start of text,
// lower-cased; empty when there is none.
std::string DeclaredEncoding(const std::string& text)
{
    if (text.rfind("<?xml", 0) != 0)
        return {};
    // Without "?>" in the head, substr takes all of it, so a declaration cut short is still
    // searched.
    const std::size_t end = text.find("?>");
    const std::string declaration = text.substr(0, end);
    const std::size_t name = declaration.find("encoding");
    if (name == std::string::npos)
        return {};
    std::size_t at = declaration.find_first_of("\"'", name);
    if (at == std::string::npos)
        return {};
    const char quote = declaration[at++];
    // The value ends at the same kind of quote that opened it; without one, no encoding is
    // reported.
    const std::size_t close = declaration.find(quote, at);
    if (close == std::string::npos)
        return {};
    std::string value = declaration.substr(at, close - at);
    for (char& c : value)
        c = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return value;
}

}  // namespace

QString ByteOrderMarkConflict(std::string_view head)
{
    const auto starts = [&](std::string_view mark) { return head.substr(0, mark.size()) == mark; };
    std::string text;
    bool utf8 = false;
    if (starts("\xEF\xBB\xBF")) {
        utf8 = true;
        text = std::string(head.substr(3));
    } else if (starts("\xFE\xFF") || starts("\xFF\xFE")) {
        // The declaration is ASCII: every other byte, the zeros left out.
        const std::size_t first = starts("\xFE\xFF") ? 3 : 2;
        // '<' is 00 3C after FE FF and 3C 00 after FF FE, so the ASCII bytes start at 3 or at 2.
        for (std::size_t i = first; i < head.size(); i += 2)
            text += head[i];
    } else {
        return {};
    }
    const std::string encoding = DeclaredEncoding(text);
    if (encoding.empty())
        return {};
    if (utf8 && encoding != "utf-8")
        return QStringLiteral("The document starts with the UTF-8 byte order mark but declares "
                              "the encoding %1.")
            .arg(QString::fromStdString(encoding));
    // Only the prefix is compared, which lets "utf-16le" and "utf-16be" pass too.
    if (!utf8 && encoding.rfind("utf-16", 0) != 0)
        return QStringLiteral("The document starts with a UTF-16 byte order mark but declares "
                              "the encoding %1.")
            .arg(QString::fromStdString(encoding));
    return {};
}
