#include "xml/XmlNodeIndexBuilder.h"

#include "xml/XmlErrors.h"
#include "xml/XmlFeed.h"
#include "xml/XmlLibrary.h"
#include "xml/XmlPasses.h"
#include "xml/XmlUrl.h"

#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace {

constexpr unsigned kStepsPerCheck = 1024;
// An element's line as libxml2 keeps it saturates here.
constexpr long kLastExactLine = 65534;
// Text the parser hands over in one piece, as a rule.
constexpr int kWholeText = 256;

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

bool IsUtf8(const xmlChar* encoding)
{
    return !encoding || xmlStrcasecmp(encoding, reinterpret_cast<const xmlChar*>("UTF-8")) == 0;
}

bool IsBlankText(std::string_view text)
{
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return false;
    }
    return true;
}

}  // namespace

class XmlNodeIndexWriter
{
public:
    explicit XmlNodeIndexWriter(XmlNodeIndex& index) : m_index(index) {}

    // False when the index cannot number one more node or pool byte.
    bool Add(XmlNodeKind kind, const xmlChar* name, std::string_view value, long line)
    {
        const std::size_t at = m_index.m_nodes.size();
        if (at >= std::size_t(std::numeric_limits<std::int32_t>::max()))
            return false;
        std::uint32_t data = 0;
        if (kind == XmlNodeKind::Element) {
            data = std::uint32_t(line > 0 ? line : 0);
        } else if (kind != XmlNodeKind::EntityReference) {
            constexpr std::size_t kMaxPool = std::numeric_limits<std::uint32_t>::max();
            if (m_index.m_pool.size() + 20 + value.size() > kMaxPool)
                return false;
            data = std::uint32_t(m_index.m_pool.size());
            const std::size_t shared = Shared(value);
            if (shared != std::string_view::npos) {
                PutNumber(value.size() << 1 | 1);
                PutNumber(shared);
            } else {
                PutNumber(value.size() << 1);
                m_index.m_pool.insert(m_index.m_pool.end(), value.begin(), value.end());
            }
        }
        const std::uint32_t nameNumber = NameNumber(name);
        if (nameNumber >= (1u << XmlNodeIndex::kNameBits))
            return false;
        const int parent = m_open.empty() ? XmlNodeIndex::kNone : m_open.back();
        m_index.m_nodes.push_back({parent, 1,
                                   (std::uint32_t(kind) << XmlNodeIndex::kNameBits) | nameNumber,
                                   data});
        return true;
    }

    // The document's text, when its bytes stay with the index.
    void Share(const QByteArray& text)
    {
        m_index.m_text = text;
        m_text = std::string_view(text.constData(), std::size_t(text.size()));
    }

    // Sharing needs the parser's place in the text's own bytes, which
    // libxml2 counts cheaply only for UTF-8.
    void StopSharing() { m_text = {}; }
    bool Sharing() const { return !m_text.empty(); }
    void Parsed(long bytes) { m_parsed = bytes > 0 ? std::size_t(bytes) : 0; }

    void Open() { m_open.push_back(int(m_index.m_nodes.size()) - 1); }
    void Close()
    {
        const int node = m_open.back();
        m_open.pop_back();
        m_index.m_nodes[node].size = std::uint32_t(m_index.m_nodes.size() - std::size_t(node));
    }
    int Depth() const { return int(m_open.size()); }
    void Finish()
    {
        while (!m_open.empty())
            Close();
    }
    // Room reserved but never written to takes address space, not memory,
    // so reserving for the largest likely index spares the copies (and the
    // peak of twice the size) that growing would cost. Values are mostly
    // shorter than their text; a node takes at least 16 bytes of text in
    // most documents.
    void Reserve(std::size_t textBytes)
    {
        m_index.m_pool.reserve(m_text.empty() ? textBytes : textBytes / 2);
        m_index.m_nodes.reserve(textBytes / 16);
    }

private:
    void PutNumber(std::size_t number)
    {
        do {
            m_index.m_pool.push_back(char((number & 0x7f) | (number > 0x7f ? 0x80 : 0)));
            number >>= 7;
        } while (number);
    }

    // Where the text holds the value's very bytes, if it does, searched for
    // just before where the parser has got to: the value lies behind it, and
    // values come in document order, so never before the last one found.
    // Finding the same bytes elsewhere is harmless: they are the value all
    // the same. Short values are cheaper kept in the pool.
    std::size_t Shared(std::string_view value)
    {
        constexpr std::size_t kShortest = 8;
        constexpr std::size_t kSlack = 4096;
        if (value.size() < kShortest || m_text.empty())
            return std::string_view::npos;
        const std::size_t behind = value.size() + kSlack;
        const std::size_t from = std::max(m_found, m_parsed > behind ? m_parsed - behind : 0);
        const std::size_t to = std::min(m_text.size(), m_parsed + kSlack);
        if (from >= to)
            return std::string_view::npos;
        const std::size_t at = m_text.substr(from, to - from).find(value);
        if (at == std::string_view::npos)
            return at;
        m_found = from + at + value.size();
        return from + at;
    }

    // Name 0 is the empty name. The reader hands out names from its own
    // dictionary, so one pointer is one name.
    std::uint32_t NameNumber(const xmlChar* name)
    {
        if (!name)
            return 0;
        if (m_index.m_names.empty())
            m_index.m_names.emplace_back();
        const auto [it, added] = m_numbers.try_emplace(name, std::uint32_t(m_index.m_names.size()));
        if (added)
            m_index.m_names.emplace_back(View(name));
        return it->second;
    }

    XmlNodeIndex& m_index;
    std::vector<int> m_open;
    std::string_view m_text;
    std::size_t m_found = 0;
    std::size_t m_parsed = 0;
    std::unordered_map<const xmlChar*, std::uint32_t> m_numbers;
};

namespace {

const xmlChar* const kCDataName = reinterpret_cast<const xmlChar*>("#cdata-section");

// The line of an element's start tag. Short text just before the tag
// (indentation as a rule) ends where the tag begins, and libxml2 keeps that
// line for text at any size of document. Longer text may have come in pieces
// and carry an earlier line. Failing that, libxml2's line for the element,
// where its start tag ends, which it keeps only below 65535; past that, the
// parser's own line, which may lie a few lines ahead.
class ElementLines
{
public:
    void See(xmlTextReaderPtr reader, int type)
    {
        m_afterText = type == XML_READER_TYPE_TEXT || type == XML_READER_TYPE_WHITESPACE
            || type == XML_READER_TYPE_SIGNIFICANT_WHITESPACE;
        if (m_afterText) {
            const xmlNodePtr text = xmlTextReaderCurrentNode(reader);
            m_afterText = text->content && xmlStrlen(text->content) < kWholeText;
            m_textLine = m_afterText ? xmlGetLineNo(text) : 0;
        }
    }

    long Line(xmlTextReaderPtr reader) const
    {
        if (m_afterText && m_textLine > 0)
            return m_textLine;
        const unsigned short line = xmlTextReaderCurrentNode(reader)->line;
        if (line > 0 && line <= kLastExactLine)
            return line;
        return xmlTextReaderGetParserLineNumber(reader);
    }

private:
    bool m_afterText = false;
    long m_textLine = 0;
};

// One reader step into the index; false when the index is full.
bool Take(xmlTextReaderPtr reader, XmlNodeIndexWriter& writer, ElementLines& lines)
{
    const int type = xmlTextReaderNodeType(reader);
    const long line = type == XML_READER_TYPE_ELEMENT ? lines.Line(reader) : 0;
    lines.See(reader, type);
    if (type == XML_READER_TYPE_END_ELEMENT) {
        writer.Close();
        return true;
    }
    // Only the root element and what lies inside it make the tree.
    if (writer.Depth() == 0 && type != XML_READER_TYPE_ELEMENT)
        return true;
    const std::string_view value = View(xmlTextReaderConstValue(reader));
    switch (type) {
    case XML_READER_TYPE_ELEMENT: {
        if (!writer.Add(XmlNodeKind::Element, xmlTextReaderConstName(reader), {}, line))
            return false;
        writer.Open();
        const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
        while (xmlTextReaderMoveToNextAttribute(reader) == 1) {
            if (!writer.Add(XmlNodeKind::Attribute, xmlTextReaderConstName(reader),
                            View(xmlTextReaderConstValue(reader)), 0))
                return false;
        }
        xmlTextReaderMoveToElement(reader);
        if (empty)
            writer.Close();
        return true;
    }
    case XML_READER_TYPE_TEXT:
        return IsBlankText(value) || writer.Add(XmlNodeKind::Text, nullptr, value, 0);
    case XML_READER_TYPE_CDATA:
        return writer.Add(XmlNodeKind::CData, kCDataName, value, 0);
    case XML_READER_TYPE_COMMENT:
        return writer.Add(XmlNodeKind::Comment, nullptr, value, 0);
    case XML_READER_TYPE_PROCESSING_INSTRUCTION:
        // Interned, as the names map is keyed by the pointer.
        return writer.Add(XmlNodeKind::ProcessingInstruction,
                          xmlTextReaderConstString(reader, xmlTextReaderConstName(reader)), value,
                          0);
    case XML_READER_TYPE_ENTITY_REFERENCE:
        return writer.Add(XmlNodeKind::EntityReference, xmlTextReaderConstName(reader), {}, 0);
    default:
        // White space between elements, and nothing else the tree shows.
        return true;
    }
}

void ReadInto(XmlFeed& feed, const QByteArray& url, std::size_t sizeHint,
              const QByteArray* shared, XmlNodeIndex& index)
{
    XmlJobErrors* job = XmlJobErrors::Current();
    xmlTextReaderPtr reader =
        xmlReaderForIO(&XmlFeed::Read, nullptr, &feed, url.isEmpty() ? nullptr : url.constData(),
                       nullptr, kBaseParseOptions);
    if (!reader) {
        AddJobError(url, QStringLiteral("The XML reader could not be started."));
        return;
    }
    xmlTextReaderSetStructuredErrorHandler(reader, &XmlJobErrors::Report, nullptr);
    XmlNodeIndexWriter writer(index);
    if (shared)
        writer.Share(*shared);
    writer.Reserve(sizeHint);
    ElementLines lines;
    int result = 1;
    unsigned steps = 0;
    while (!job->HasError() && (result = xmlTextReaderRead(reader)) == 1) {
        if (++steps % kStepsPerCheck == 0 && feed.CancelRequested())
            break;
        if (steps == 1 && !IsUtf8(xmlTextReaderConstEncoding(reader)))
            writer.StopSharing();
        if (writer.Sharing())
            writer.Parsed(xmlTextReaderByteConsumed(reader));
        if (!Take(reader, writer, lines)) {
            AddJobError(url, QStringLiteral("The document has too many nodes to show as a tree."));
            break;
        }
    }
    if (result < 0 && !feed.cancelled)
        AddJobError(url, QStringLiteral("The document could not be read as XML."));
    writer.Finish();
    xmlFreeTextReader(reader);
}

XmlNodeIndexResult Build(XmlTextSource& source, const QString& basePath,
                         const std::atomic<bool>* cancel, std::size_t sizeHint,
                         const QByteArray* shared)
{
    EnsureXmlLibrary();
    XmlJobErrors errors;
    XmlFeed feed{source, cancel};
    const QByteArray url = PathToXmlUrl(basePath);
    XmlNodeIndex index;
    XmlNodeIndexResult result;
    if (!source.Rewind())
        feed.readFailed = true;
    else
        ReadInto(feed, url, sizeHint, shared, index);
    if (JobFailed(feed, errors, basePath, result.cancelled, result.error))
        return result;
    if (index.Count() == 0) {
        result.error.reason = QStringLiteral("The document has no root element.");
        result.error.url = basePath;
    } else {
        result.index = std::move(index);
    }
    return result;
}

}  // namespace

XmlNodeIndexResult BuildXmlNodeIndex(std::string_view text, const QString& basePath,
                                     const std::atomic<bool>* cancel)
{
    MemoryTextSource source(text);
    return Build(source, basePath, cancel, text.size(), nullptr);
}

XmlNodeIndexResult BuildXmlNodeIndex(const QByteArray& text, const QString& basePath,
                                     const std::atomic<bool>* cancel)
{
    MemoryTextSource source(std::string_view(text.constData(), std::size_t(text.size())));
    return Build(source, basePath, cancel, std::size_t(text.size()), &text);
}

XmlNodeIndexResult BuildXmlNodeIndex(XmlTextSource& source, const QString& basePath,
                                     const std::atomic<bool>* cancel, std::size_t sizeHint)
{
    return Build(source, basePath, cancel, sizeHint, nullptr);
}
