#include "xml/XmlPasses.h"

#include "xml/XmlByteOrderMark.h"
#include "xml/XmlErrors.h"
#include "xml/XmlIdChecks.h"
#include "xml/XmlReaper.h"
#include "xml/XmlUrl.h"

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>

#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The reader between two looks at the cancel flag and the error.
constexpr unsigned kStepsPerCheck = 1024;

// Which of the elements of one name whose start tags end on one line each
// element is, for placing an error about it at its own tag. Kept in the
// node, which the reader leaves to the application.
class ElementOrdinals
{
public:
    void Count(xmlNodePtr node)
    {
        if (!node)
            return;
        const long line = xmlGetLineNo(node);
        if (line != m_line) {
            m_line = line;
            m_counts.clear();
        }
        node->_private = reinterpret_cast<void*>(std::intptr_t(++CountOf(node->name)));
    }

    // The parser runs ahead of the reader, and checks attributes as it
    // makes the element: one not counted yet also comes after the earlier
    // siblings the reader has not returned yet.
    int Of(const _xmlNode* node)
    {
        if (node->_private)
            return Ordinal(node);
        const long line = xmlGetLineNo(node);
        int ordinal = 1;
        for (const _xmlNode* earlier = node->prev; earlier; earlier = earlier->prev) {
            if (earlier->type != XML_ELEMENT_NODE)
                continue;
            if (xmlGetLineNo(earlier) != line)
                break;
            if (earlier->name != node->name)
                continue;
            if (earlier->_private)
                return Ordinal(earlier) + ordinal;
            ++ordinal;
        }
        return (line == m_line ? CountOf(node->name) : 0) + ordinal;
    }

private:
    static int Ordinal(const _xmlNode* node)
    {
        return int(reinterpret_cast<std::intptr_t>(node->_private));
    }

    int& CountOf(const xmlChar* name)
    {
        // Names are the reader's interned strings; a line holds few.
        for (auto& [known, count] : m_counts) {
            if (known == name)
                return count;
        }
        return m_counts.emplace_back(name, 0).second;
    }

    long m_line = -1;
    std::vector<std::pair<const xmlChar*, int>> m_counts;
};

// A cancelled job does not wait while its reader is freed, unless the
// reader refers to something of the caller's that goes when the job returns.
void FreeReader(xmlTextReaderPtr reader, bool inBackground)
{
    if (inBackground)
        FreeInBackground([reader] { xmlFreeTextReader(reader); });
    else
        xmlFreeTextReader(reader);
}

}  // namespace

int OptionsFor(const XmlFeed& feed, int options)
{
    return options | (feed.limitsLifted ? XML_PARSE_HUGE : 0);
}

void XmlReportAndStop(void* ctxt, xmlErrorPtr error)
{
    XmlJobErrors::Report(nullptr, error);
    if (XmlJobErrors::Current()->HasError())
        xmlStopParser(static_cast<xmlParserCtxtPtr>(ctxt));
}

void FreeSaxParser(xmlParserCtxtPtr ctxt)
{
    if (ctxt->myDoc)
        xmlFreeDoc(ctxt->myDoc);
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
}

xmlParserCtxtPtr StartSaxParser(xmlSAXHandler& sax, XmlFeed& feed, const QByteArray& url)
{
    // No user data: the handlers get the context itself.
    sax.serror = &XmlReportAndStop;
    xmlParserCtxtPtr ctxt = xmlCreateIOParserCtxt(&sax, nullptr, &XmlFeed::Read, nullptr, &feed,
                                                  XML_CHAR_ENCODING_NONE);
    if (!ctxt) {
        AddJobError(url, QStringLiteral("The XML parser could not be started."));
        return nullptr;
    }
    xmlCtxtUseOptions(ctxt, OptionsFor(feed, kBaseParseOptions));
    if (!url.isEmpty() && ctxt->input && !ctxt->input->filename)
        ctxt->input->filename = reinterpret_cast<char*>(xmlStrdup(
            reinterpret_cast<const xmlChar*>(url.constData())));
    return ctxt;
}

void CheckWellFormed(XmlFeed& feed, const QByteArray& url)
{
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    xmlParserCtxtPtr ctxt = StartSaxParser(sax, feed, url);
    if (!ctxt)
        return;
    XmlJobErrors* job = XmlJobErrors::Current();
    job->here = [ctxt] { return ParserPlace(ctxt); };
    xmlParseDocument(ctxt);
    job->here = nullptr;
    if (!ctxt->wellFormed && !feed.cancelled)
        AddJobError(url, QStringLiteral("The document is not well-formed."));
    FreeSaxParser(ctxt);
}

bool CheckByteOrderMark(XmlFeed& feed, const QByteArray& url)
{
    char head[256];
    const long got = feed.source.Read(head, sizeof head);
    if (!feed.source.Rewind() || got < 0) {
        feed.readFailed = true;
        return false;
    }
    const QString conflict = ByteOrderMarkConflict(std::string_view(head, std::size_t(got)));
    if (conflict.isEmpty())
        return true;
    XmlError error;
    error.reason = conflict;
    error.line = 1;
    error.column = 1;
    error.url = XmlUrlToPath(url.constData());
    XmlJobErrors::Current()->Add(error);
    return false;
}

void ReadAndValidate(XmlFeed& feed, const QByteArray& url, int options, xmlSchemaPtr schema)
{
    XmlJobErrors* job = XmlJobErrors::Current();
    xmlTextReaderPtr reader =
        xmlReaderForIO(&XmlFeed::Read, nullptr, &feed, url.isEmpty() ? nullptr : url.constData(),
                       nullptr, OptionsFor(feed, options));
    if (!reader) {
        AddJobError(url, QStringLiteral("The XML reader could not be started."));
        return;
    }
    xmlTextReaderSetStructuredErrorHandler(reader, &XmlJobErrors::Report, nullptr);
    job->here = [reader, path = XmlUrlToPath(url.constData())] {
        XmlError place;
        place.url = path;
        place.line = xmlTextReaderGetParserLineNumber(reader);
        place.column = xmlTextReaderGetParserColumnNumber(reader);
        return place;
    };
    xmlSchemaValidCtxtPtr validation = nullptr;
    if (schema) {
        validation = xmlSchemaNewValidCtxt(schema);
        xmlSchemaSetValidStructuredErrors(validation, &XmlJobErrors::Report, nullptr);
        if (!validation || xmlTextReaderSchemaValidateCtxt(reader, validation, 0) != 0)
            AddJobError(url, QStringLiteral("The schema validation could not be started."));
    }
    const bool dtd = options & XML_PARSE_DTDVALID;
    XmlIdTracker ids(XmlUrlToPath(url.constData()));
    const auto report = [job](const std::vector<XmlIdError>& errors) {
        for (const XmlIdError& error : errors)
            job->AddAtStartTag(error.error, {{}, error.attribute});
    };
    // The reader's own document, alive until the reader goes; asking the
    // reader for it would make it keep every node.
    xmlDocPtr doc = nullptr;
    ElementOrdinals ordinals;
    job->elementOrdinal = [&ordinals](const _xmlNode* node) { return ordinals.Of(node); };
    int result = 1;
    unsigned steps = 0;
    while (!job->Done() && (result = xmlTextReaderRead(reader)) == 1) {
        if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT)
            ordinals.Count(xmlTextReaderCurrentNode(reader));
        if (dtd && !doc) {
            if (xmlNodePtr node = xmlTextReaderCurrentNode(reader); node && node->doc) {
                doc = node->doc;
                report(ids.Take(doc));
            }
        }
        if (++steps % kStepsPerCheck == 0) {
            if (feed.CancelRequested())
                break;
            if (XmlIdTracker::Due(doc))
                report(ids.Take(doc));
        }
    }
    if (result < 0 && !feed.cancelled && !feed.readFailed && !job->SawFatal()) {
        // With a schema plugged in, the reader loses the parser's own
        // error; a plain parse finds it again, with its place.
        if (feed.source.Rewind())
            CheckWellFormed(feed, url);
        AddJobError(url, QStringLiteral("The document could not be read as XML."));
    }
    if (result == 0 && doc && !job->Done())
        report(ids.Finish(doc));
    job->here = nullptr;
    job->elementOrdinal = nullptr;
    // One that validates against a schema refers to the caller's schema.
    FreeReader(reader, feed.cancelled && !validation);
    if (validation)
        xmlSchemaFreeValidCtxt(validation);
}

void CheckStandaloneDeclaration(XmlFeed& feed, const QByteArray& url)
{
    xmlTextReaderPtr reader = xmlReaderForIO(
        &XmlFeed::Read, nullptr, &feed, url.isEmpty() ? nullptr : url.constData(), nullptr,
        OptionsFor(feed, kBaseParseOptions | XML_PARSE_DTDVALID | XML_PARSE_SAX1));
    if (!reader) {
        AddJobError(url, QStringLiteral("The XML reader could not be started."));
        return;
    }
    // On that path libxml2 raises validity errors to the thread's handler,
    // not the reader's.
    const xmlStructuredErrorFunc outer = xmlStructuredError;
    void* const outerContext = xmlStructuredErrorContext;
    xmlSetStructuredErrorFunc(nullptr, [](void*, xmlErrorPtr error) {
        if (error
            && (error->code == XML_DTD_NOT_STANDALONE
                || error->code == XML_DTD_STANDALONE_DEFAULTED))
            XmlJobErrors::Report(nullptr, error);
    });
    xmlTextReaderSetStructuredErrorHandler(reader, [](void*, xmlErrorPtr) {}, nullptr);
    XmlJobErrors* job = XmlJobErrors::Current();
    unsigned steps = 0;
    while (!job->Done() && xmlTextReaderRead(reader) == 1) {
        if (++steps % kStepsPerCheck == 0 && feed.CancelRequested())
            break;
    }
    xmlSetStructuredErrorFunc(outerContext, outer);
    FreeReader(reader, feed.cancelled);
}

