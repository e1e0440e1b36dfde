#include "xml/XmlProlog.h"

#include "xml/XmlErrors.h"
#include "xml/XmlPasses.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <cstring>

namespace {

constexpr char kSchemaInstance[] = "http://www.w3.org/2001/XMLSchema-instance";

struct PrologReading
{
    XmlProlog prolog;
    xmlParserCtxtPtr ctxt = nullptr;
    XmlJobErrors* aside = nullptr;  // where an entity loader's errors go
    bool sizeEntities = false;
    bool rootReached = false;
    int errors = 0;
    // No error before the root element: the DTD, if any, was read whole.
    bool clean = true;

    bool Clean() const { return clean && !aside->HasError(); }
};

// The handlers get the parser context, as libxml2's own tree handlers do;
// the reading hangs off it.
PrologReading& ReadingOf(void* ctxt)
{
    return *static_cast<PrologReading*>(static_cast<xmlParserCtxtPtr>(ctxt)->_private);
}

void OnInternalSubset(void* context, const xmlChar* name, const xmlChar* publicId,
                      const xmlChar* systemId)
{
    xmlSAX2InternalSubset(context, name, publicId, systemId);
    XmlProlog& prolog = ReadingOf(context).prolog;
    prolog.doctype = true;
    prolog.doctypeDeclaresElements = publicId || systemId;
    prolog.externalSubset = publicId || systemId;
}

void OnElementDecl(void* context, const xmlChar* name, int type, xmlElementContentPtr content)
{
    xmlSAX2ElementDecl(context, name, type, content);
    ReadingOf(context).prolog.doctypeDeclaresElements = true;
}

void OnExternalSubset(void* context, const xmlChar* name, const xmlChar* publicId,
                      const xmlChar* systemId)
{
    xmlSAX2ExternalSubset(context, name, publicId, systemId);
    PrologReading& reading = ReadingOf(context);
    if (reading.sizeEntities && reading.Clean())
        reading.prolog.entities = XmlEntitySizes::Of(reading.ctxt->myDoc);
}

void OnError(void* context, xmlErrorPtr error)
{
    if (!error || error->level < XML_ERR_ERROR)
        return;
    // A first error in the root's start tag (a value past libxml2's limits)
    // leaves what came before it sound; the rest follow from the first.
    PrologReading& reading = ReadingOf(context);
    if (reading.errors++)
        return;
    switch (static_cast<xmlParserCtxtPtr>(context)->instate) {
    case XML_PARSER_START_TAG:
    case XML_PARSER_ATTRIBUTE_VALUE:
    case XML_PARSER_CONTENT:
        break;
    default:
        reading.clean = false;
    }
}

QList<XmlSchemaRef> SchemaRefs(const QByteArray& locations, bool pairs)
{
    QList<XmlSchemaRef> refs;
    const QList<QByteArray> words = locations.simplified().split(' ');
    if (!pairs) {
        if (!words.isEmpty() && !words.first().isEmpty())
            refs.append({QByteArray(), words.first()});
        return refs;
    }
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        refs.append({words[i], words[i + 1]});
    return refs;
}

void OnRootElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*, int,
                   const xmlChar**, int attributeCount, int, const xmlChar** attributes)
{
    auto* reading = &ReadingOf(context);
    reading->rootReached = true;
    reading->prolog.rootLine = xmlSAX2GetLineNumber(reading->ctxt);
    reading->prolog.standalone = reading->ctxt->standalone == 1;
    // Five pointers per attribute: name, prefix, namespace, value, value end.
    for (int i = 0; i < attributeCount; ++i) {
        const xmlChar* const* a = attributes + 5 * i;
        if (!a[2] || std::strcmp(reinterpret_cast<const char*>(a[2]), kSchemaInstance) != 0)
            continue;
        const char* name = reinterpret_cast<const char*>(a[0]);
        const QByteArray value(reinterpret_cast<const char*>(a[3]), qsizetype(a[4] - a[3]));
        if (std::strcmp(name, "schemaLocation") == 0)
            reading->prolog.schemas += SchemaRefs(value, true);
        else if (std::strcmp(name, "noNamespaceSchemaLocation") == 0)
            reading->prolog.schemas += SchemaRefs(value, false);
    }
    xmlStopParser(reading->ctxt);
}

PrologReading ReadOnce(XmlFeed& feed, const QByteArray& url, bool sizeEntities)
{
    // libxml2's own tree handlers keep the DTD, whose entities are sized.
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    xmlSAXVersion(&sax, 2);
    sax.internalSubset = &OnInternalSubset;
    sax.externalSubset = &OnExternalSubset;
    sax.elementDecl = &OnElementDecl;
    sax.startElementNs = &OnRootElement;
    sax.serror = &OnError;
    PrologReading reading;
    reading.sizeEntities = sizeEntities;
    xmlParserCtxtPtr ctxt = xmlCreateIOParserCtxt(&sax, nullptr, &XmlFeed::Read, nullptr, &feed,
                                                  XML_CHAR_ENCODING_NONE);
    if (!ctxt)
        return reading;
    reading.ctxt = ctxt;
    ctxt->_private = &reading;
    // The full check meets every error found here again, with its place.
    XmlJobErrors aside;
    reading.aside = &aside;
    // Only sizing the entities needs the external DTD.
    xmlCtxtUseOptions(ctxt,
                      OptionsFor(feed, kBaseParseOptions | (sizeEntities ? XML_PARSE_DTDLOAD : 0)));
    if (!url.isEmpty() && ctxt->input && !ctxt->input->filename)
        ctxt->input->filename = reinterpret_cast<char*>(xmlStrdup(
            reinterpret_cast<const xmlChar*>(url.constData())));
    xmlParseDocument(ctxt);
    if (sizeEntities && !reading.prolog.doctype && reading.Clean())
        reading.prolog.entities = XmlEntitySizes();
    FreeSaxParser(ctxt);
    reading.aside = nullptr;
    return reading;
}

}  // namespace

XmlProlog ReadXmlProlog(XmlFeed& feed, const QByteArray& url, bool sizeEntities)
{
    PrologReading reading = ReadOnce(feed, url, sizeEntities);
    // A root start tag past libxml2's limits is read again without them,
    // now that the DTD is known to be sound and its entities bounded.
    if (!reading.rootReached && reading.prolog.entities && !feed.limitsLifted
        && !feed.cancelled && !feed.readFailed) {
        feed.limitsLifted = true;
        feed.source.Guard(*reading.prolog.entities);
        if (feed.source.Rewind()) {
            const std::optional<XmlEntitySizes> sized = reading.prolog.entities;
            reading = ReadOnce(feed, url, true);
            reading.prolog.entities = sized;
        }
    }
    return reading.prolog;
}
