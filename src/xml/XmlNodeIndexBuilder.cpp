#include "xml/XmlNodeIndexBuilder.h"

#include "xml/XmlErrors.h"
#include "xml/XmlFeed.h"
#include "xml/XmlLibrary.h"
#include "xml/XmlPasses.h"
#include "xml/XmlReaper.h"
#include "xml/XmlUrl.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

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
    // A name is known by the parser's interned strings it is made of: a
    // prefix (or null) and a local name.
    struct NameKey
    {
        const xmlChar* prefix;
        const xmlChar* local;
    };

    bool Add(XmlNodeKind kind, NameKey name, std::string_view value, long line)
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

    struct KeyHash
    {
        std::size_t operator()(const std::pair<const xmlChar*, const xmlChar*>& key) const
        {
            return std::hash<const void*>()(key.first) * 31 ^ std::hash<const void*>()(key.second);
        }
    };

    // Name 0 is the empty name. The parser hands out names from its own
    // dictionary, so one pair of pointers is one name.
    std::uint32_t NameNumber(NameKey name)
    {
        if (!name.local)
            return 0;
        if (m_index.m_names.empty())
            m_index.m_names.emplace_back();
        const auto [it, added] = m_numbers.try_emplace({name.prefix, name.local},
                                                       std::uint32_t(m_index.m_names.size()));
        if (added) {
            std::string qualified;
            if (name.prefix)
                qualified.append(View(name.prefix)).push_back(':');
            qualified.append(View(name.local));
            m_index.m_names.push_back(std::move(qualified));
        }
        return it->second;
    }

    XmlNodeIndex& m_index;
    std::vector<int> m_open;
    std::string_view m_text;
    std::size_t m_found = 0;
    std::size_t m_parsed = 0;
    std::unordered_map<std::pair<const xmlChar*, const xmlChar*>, std::uint32_t, KeyHash> m_numbers;
};

namespace {

const xmlChar* Chars(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

const xmlChar* const kCDataName = Chars("#cdata-section");
const xmlChar* const kXmlns = Chars("xmlns");

// The parser's callbacks fill the index as the text streams past; no tree
// of the document is made. Libxml2 runs the same callbacks for an entity's
// text while it checks the entity in a context of its own; only the
// document's own context counts.
class SaxBuilder
{
public:
    SaxBuilder(XmlNodeIndexWriter& writer, xmlParserCtxtPtr ctxt, const QByteArray& url)
        : m_writer(writer), m_ctxt(ctxt), m_url(url)
    {
    }

    static void Install(xmlSAXHandler& sax)
    {
        sax.startElementNs = &StartElement;
        sax.endElementNs = &EndElement;
        sax.characters = &Characters;
        sax.ignorableWhitespace = &Characters;
        sax.cdataBlock = &CData;
        sax.comment = &Comment;
        sax.processingInstruction = &Instruction;
        sax.reference = &Reference;
        sax.startElement = nullptr;
        sax.endElement = nullptr;
    }

    bool Full() const { return m_full; }

private:
    static SaxBuilder* Of(void* ctx)
    {
        auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
        auto* builder = static_cast<SaxBuilder*>(ctxt->_private);
        return builder && builder->m_ctxt == ctxt && !builder->m_full ? builder : nullptr;
    }

    // Where the start tag the parser has just read begins: its line, and the
    // bytes consumed so far for sharing values with the text.
    long StartTagLine() const
    {
        const xmlParserInputPtr input = m_ctxt->input;
        long line = input->line;
        for (const xmlChar* at = input->cur; at > input->base;) {
            --at;
            if (*at == '<')
                return line;
            if (*at == '\n')
                --line;
        }
        return input->line;
    }

    void Flush()
    {
        if (m_text.empty())
            return;
        if (!IsBlankText(m_text))
            Check(m_writer.Add(XmlNodeKind::Text, {}, m_text, 0));
        m_text.clear();
    }

    void Check(bool added)
    {
        if (added)
            return;
        m_full = true;
        AddJobError(m_url, QStringLiteral("The document has too many nodes to show as a tree."));
        xmlStopParser(m_ctxt);
    }

    bool InRoot() const { return m_writer.Depth() > 0; }

    void Consumed() { m_writer.Parsed(xmlByteConsumed(m_ctxt)); }

    static void StartElement(void* ctx, const xmlChar* local, const xmlChar* prefix,
                             const xmlChar*, int namespaces, const xmlChar** declarations,
                             int attributes, int, const xmlChar** values)
    {
        SaxBuilder* self = Of(ctx);
        if (!self)
            return;
        self->Flush();
        XmlNodeIndexWriter& writer = self->m_writer;
        // Sharing counts bytes of the text as libxml2 reads it, which are
        // the text's own only for UTF-8.
        if (writer.Depth() == 0 && !IsUtf8(self->m_ctxt->encoding))
            writer.StopSharing();
        self->Consumed();
        self->Check(writer.Add(XmlNodeKind::Element, {prefix, local}, {}, self->StartTagLine()));
        if (self->m_full)
            return;
        writer.Open();
        for (int i = 0; i < namespaces && !self->m_full; ++i) {
            const xmlChar* name = declarations[2 * i];
            const xmlChar* uri = declarations[2 * i + 1];
            self->Check(writer.Add(XmlNodeKind::Attribute,
                                   name ? XmlNodeIndexWriter::NameKey{kXmlns, name}
                                        : XmlNodeIndexWriter::NameKey{nullptr, kXmlns},
                                   View(uri), 0));
        }
        for (int i = 0; i < attributes && !self->m_full; ++i) {
            const xmlChar** attribute = values + 5 * i;
            self->AddAttribute({attribute[1], attribute[0]}, attribute[3], attribute[4]);
        }
    }

    void AddAttribute(XmlNodeIndexWriter::NameKey name, const xmlChar* value, const xmlChar* end)
    {
        const std::string_view raw(reinterpret_cast<const char*>(value), std::size_t(end - value));
        // References to declared entities stay in the value as written;
        // the user sees what they stand for.
        if (raw.find('&') == std::string_view::npos) {
            Check(m_writer.Add(XmlNodeKind::Attribute, name, raw, 0));
            return;
        }
        xmlChar* decoded = xmlStringLenDecodeEntities(m_ctxt, value, int(end - value),
                                                      XML_SUBSTITUTE_REF, 0, 0, 0);
        Check(m_writer.Add(XmlNodeKind::Attribute, name, decoded ? View(decoded) : raw, 0));
        xmlFree(decoded);
    }

    static void EndElement(void* ctx, const xmlChar*, const xmlChar*, const xmlChar*)
    {
        if (SaxBuilder* self = Of(ctx)) {
            self->Flush();
            self->m_writer.Close();
        }
    }

    static void Characters(void* ctx, const xmlChar* text, int length)
    {
        SaxBuilder* self = Of(ctx);
        if (!self || !self->InRoot())
            return;
        // One text node may come in many pieces; the node is made whole.
        if (self->m_text.empty())
            self->Consumed();
        self->m_text.append(reinterpret_cast<const char*>(text), std::size_t(length));
    }

    static void CData(void* ctx, const xmlChar* text, int length)
    {
        SaxBuilder* self = Of(ctx);
        if (!self || !self->InRoot())
            return;
        self->Flush();
        self->Consumed();
        self->Check(self->m_writer.Add(
            XmlNodeKind::CData, {nullptr, kCDataName},
            std::string_view(reinterpret_cast<const char*>(text), std::size_t(length)), 0));
    }

    static void Comment(void* ctx, const xmlChar* text)
    {
        SaxBuilder* self = Of(ctx);
        if (!self || !self->InRoot())
            return;
        self->Flush();
        self->Consumed();
        self->Check(self->m_writer.Add(XmlNodeKind::Comment, {}, View(text), 0));
    }

    static void Instruction(void* ctx, const xmlChar* target, const xmlChar* data)
    {
        SaxBuilder* self = Of(ctx);
        if (!self || !self->InRoot())
            return;
        self->Flush();
        self->Consumed();
        // The target may not be one of the parser's interned names.
        const xmlChar* name = xmlDictLookup(self->m_ctxt->dict, target, -1);
        self->Check(self->m_writer.Add(XmlNodeKind::ProcessingInstruction, {nullptr, name},
                                       View(data), 0));
    }

    static void Reference(void* ctx, const xmlChar* name)
    {
        SaxBuilder* self = Of(ctx);
        if (!self || !self->InRoot())
            return;
        self->Flush();
        const xmlChar* interned = xmlDictLookup(self->m_ctxt->dict, name, -1);
        self->Check(self->m_writer.Add(XmlNodeKind::EntityReference, {nullptr, interned}, {}, 0));
    }

    XmlNodeIndexWriter& m_writer;
    xmlParserCtxtPtr m_ctxt;
    const QByteArray& m_url;
    std::string m_text;
    bool m_full = false;
};

void ReadInto(XmlFeed& feed, const QByteArray& url, std::size_t sizeHint,
              const QByteArray* shared, XmlNodeIndex& index)
{
    // The full set of handlers keeps the document type's entities; the
    // content handlers are ours, so no tree is built.
    xmlSAXHandler sax;
    xmlSAXVersion(&sax, 2);
    SaxBuilder::Install(sax);
    xmlParserCtxtPtr ctxt = StartSaxParser(sax, feed, url);
    if (!ctxt)
        return;
    XmlNodeIndexWriter writer(index);
    if (shared)
        writer.Share(*shared);
    writer.Reserve(sizeHint);
    SaxBuilder builder(writer, ctxt, url);
    ctxt->_private = &builder;
    xmlParseDocument(ctxt);
    if (!ctxt->wellFormed && !feed.cancelled && !builder.Full())
        AddJobError(url, QStringLiteral("The document could not be read as XML."));
    writer.Finish();
    ctxt->_private = nullptr;
    FreeSaxParser(ctxt);
}

XmlNodeIndexResult Build(XmlTextSource& source, const QString& basePath,
                         const std::atomic<bool>* cancel, std::size_t sizeHint,
                         const QByteArray* shared)
{
    const XmlCatalogReading catalogs;
    XmlJobErrors errors;
    XmlFeed feed{source, cancel};
    const QByteArray url = PathToXmlUrl(basePath);
    XmlNodeIndex index;
    XmlNodeIndexResult result;
    if (!source.Rewind())
        feed.readFailed = true;
    else if (CheckByteOrderMark(feed, url))
        ReadInto(feed, url, sizeHint, shared, index);
    if (JobFailed(feed, errors, basePath, result.cancelled, result.error)) {
        // Handing hundreds of megabytes back to the system takes a while,
        // which a cancelled job need not wait for.
        if (result.cancelled)
            FreeInBackground([half = std::make_shared<XmlNodeIndex>(std::move(index))] {});
        return result;
    }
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
