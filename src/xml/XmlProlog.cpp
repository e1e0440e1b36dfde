#include "xml/XmlProlog.h"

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
};

void OnInternalSubset(void* context, const xmlChar*, const xmlChar* publicId,
                      const xmlChar* systemId)
{
    XmlProlog& prolog = static_cast<PrologReading*>(context)->prolog;
    prolog.doctype = true;
    prolog.doctypeDeclaresElements = publicId || systemId;
    prolog.externalSubset = publicId || systemId;
}

void OnElementDecl(void* context, const xmlChar*, int, xmlElementContentPtr)
{
    static_cast<PrologReading*>(context)->prolog.doctypeDeclaresElements = true;
}

void OnIgnoredError(void*, xmlErrorPtr) {}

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
    auto* reading = static_cast<PrologReading*>(context);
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

}  // namespace

XmlProlog ReadXmlProlog(XmlFeed& feed, const QByteArray& url)
{
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.internalSubset = &OnInternalSubset;
    sax.elementDecl = &OnElementDecl;
    sax.startElementNs = &OnRootElement;
    sax.serror = &OnIgnoredError;
    PrologReading reading;
    xmlParserCtxtPtr ctxt = xmlCreateIOParserCtxt(&sax, &reading, &XmlFeed::Read, nullptr, &feed,
                                                  XML_CHAR_ENCODING_NONE);
    if (!ctxt)
        return reading.prolog;
    reading.ctxt = ctxt;
    xmlCtxtUseOptions(ctxt, XML_PARSE_NONET | XML_PARSE_BIG_LINES);
    if (!url.isEmpty() && ctxt->input && !ctxt->input->filename)
        ctxt->input->filename = reinterpret_cast<char*>(xmlStrdup(
            reinterpret_cast<const xmlChar*>(url.constData())));
    xmlParseDocument(ctxt);
    FreeSaxParser(ctxt);
    return reading.prolog;
}
