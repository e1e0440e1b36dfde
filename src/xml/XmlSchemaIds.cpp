/*
 * Finds ID values given twice and IDREF values that name no ID, in a document checked against a
 * compiled schema. It parses the document into a tree, dropped when the input is too large,
 * malformed or cancelled, then lets libxml2's schema validation fill the tree's ID table and mark
 * its attributes. Both checks read that table, so they must follow the validation. Errors go to
 * the current thread's job, and the tree is freed last, in the background, because the refusals
 * gathered on the way point into it.
 */
#include "xml/XmlSchemaIds.h"

#include "xml/XmlErrors.h"
#include "xml/XmlReaper.h"
#include "xml/XmlUrl.h"

#include <libxml/hash.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>
#include <libxml/valid.h>

#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace {

struct CountingFeed
{
    XmlFeed& feed;
    std::uint64_t read = 0;
    bool tooLarge = false;

    static int Read(void* context, char* buffer, int size)
    {
        auto* counting = static_cast<CountingFeed*>(context);
        const int got = XmlFeed::Read(&counting->feed, buffer, size);
        // The limit is on the sum of the reads so far, not on this one. Returning -1 tells libxml2
        // that the read failed, which ends the parse, and the flag makes Check drop the partial
        // tree.
        if (got > 0 && (counting->read += std::uint64_t(got)) > XmlSchemaIds::kMaxBytes) {
            counting->tooLarge = true;
            return -1;
        }
        return got;
    }
};

// A value the schema check refused for an attribute of an element.
struct Refused
{
    // Points into the tree, so it holds only until the tree is freed.
    const _xmlNode* element;
    QByteArray attribute;
    QByteArray value;
};

struct Checking
{
    std::vector<Refused> refused;
};

void OnSchemaError(void* context, xmlErrorPtr error)
{
    // Warnings are passed over, and an error without a node has no element to be placed at.
    if (!error || error->level < XML_ERR_ERROR || !error->node || !error->message)
        return;
    // libxml2 refuses an ID given twice as not a valid value of its type.
    static const QRegularExpression refusal(QStringLiteral(
        "attribute '([^']+)': '([^']*)' is not a valid value of the atomic type"));
    // From "attribute 'id': 'a1' is not a valid value of the atomic type" this captures id and a1.
    // The match rests on libxml2's wording, which has to stay in step with the pattern.
    const QRegularExpressionMatch match = refusal.match(QString::fromUtf8(error->message));
    if (match.hasMatch())
        static_cast<Checking*>(context)->refused.push_back(
            {static_cast<const _xmlNode*>(error->node), match.captured(1).toUtf8(),
             match.captured(2).toUtf8()});
}

void AddIdError(XmlJobErrors& job, const QString& path, const _xmlNode* element,
                const QByteArray& attribute, const QString& reason)
{
    XmlError error;
    error.url = path;
    error.line = int(xmlGetLineNo(element));
    error.reason = reason;
    job.AddAtStartTag(error, {{}, attribute});
}

const xmlChar* Bytes(const QByteArray& text)
{
    return reinterpret_cast<const xmlChar*>(text.constData());
}

void CheckReferences(XmlJobErrors& job, const QString& path, xmlDocPtr doc, xmlNodePtr node)
{
    // Iterative: documents nest deeper than the stack would like.
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
                if (attribute->atype != XML_ATTRIBUTE_IDREF)
                    continue;
                const QByteArray name(reinterpret_cast<const char*>(attribute->name));
                xmlChar* value = xmlNodeListGetString(doc, attribute->children, 1);
                // A value may list several IDs: "a  b" is split into a and b. A null or blank
                // value gives one empty word, which the loop skips.
                const QList<QByteArray> ids =
                    QByteArray(reinterpret_cast<const char*>(value)).simplified().split(' ');
                xmlFree(value);
                for (const QByteArray& id : ids) {
                    if (!id.isEmpty() && !xmlGetID(doc, Bytes(id)))
                        AddIdError(job, path, node, name,
                                   QStringLiteral("IDREF attribute %1 references an unknown ID "
                                                  "\"%2\"")
                                       .arg(QString::fromUtf8(name), QString::fromUtf8(id)));
                }
            }
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        // Climbs until a node with a next sibling turns up; a top-level node with none left ends
        // the walk.
        while (node && !node->next)
            node = node->parent && node->parent->type != XML_DOCUMENT_NODE ? node->parent : nullptr;
        if (node)
            node = node->next;
    }
}

} // namespace

void XmlSchemaIds::Check(XmlFeed& feed, const QByteArray& url, int options, xmlSchemaPtr schema)
{
    XmlJobErrors* job = XmlJobErrors::Current();
    if (!job || !schema)
        return;
    CountingFeed counting{feed};
    xmlSAXHandler sax;
    std::memset(&sax, 0, sizeof sax);
    xmlSAXVersion(&sax, 2);
    // The streaming pass reported the parser's errors already.
    sax.serror = [](void*, xmlErrorPtr) {};
    xmlParserCtxtPtr ctxt = xmlCreateIOParserCtxt(&sax, nullptr, &CountingFeed::Read, nullptr,
                                                  &counting, XML_CHAR_ENCODING_NONE);
    if (!ctxt)
        return;
    // Without a dictionary, and with a table sized for the document, the
    // IDs libxml2 registers as it checks cost the same each: its dictionary
    // and a table left to grow by itself slow down as they fill.
    xmlCtxtUseOptions(ctxt, options | XML_PARSE_NODICT);
    if (!url.isEmpty() && ctxt->input && !ctxt->input->filename)
        ctxt->input->filename = reinterpret_cast<char*>(xmlStrdup(Bytes(url)));
    xmlParseDocument(ctxt);
    // Only a whole tree is kept: a partial one would lack IDs, and references to them would look
    // unknown.
    xmlDocPtr doc =
        ctxt->wellFormed && !counting.tooLarge && !feed.cancelled ? ctxt->myDoc : nullptr;
    if (!doc && ctxt->myDoc)
        xmlFreeDoc(ctxt->myDoc);
    // From here doc is the only pointer to the tree, which outlives the parser context.
    ctxt->myDoc = nullptr;
    xmlFreeParserCtxt(ctxt);
    if (!doc)
        return;

    if (!doc->ids) {
        // Reckons one ID per 32 bytes, rounded up to a power of two: 100000 bytes give 3125, then
        // 4096. Small documents get 256 buckets and large ones stop at 2097152. A table that the
        // parse already made is left as it is.
        const std::uint64_t wanted = std::clamp<std::uint64_t>(counting.read / 32, 256, 1u << 21);
        doc->ids = xmlHashCreate(int(std::bit_ceil(wanted)));
    }
    Checking checking;
    if (xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema)) {
        xmlSchemaSetValidStructuredErrors(validation, &OnSchemaError, &checking);
        xmlSchemaValidateDoc(validation, doc);
        xmlSchemaFreeValidCtxt(validation);
    }
    const QString path = XmlUrlToPath(url.constData());
    for (const Refused& refused : checking.refused) {
        // A well-formed ID that another attribute holds already: given twice.
        const xmlAttr* holder = xmlGetID(doc, Bytes(refused.value));
        // If elements a and b both give the ID x, the table holds a's attribute and b's is
        // refused; the holder's parent is not b, so b is reported. A value that is no NCName was
        // refused for its form, not for being taken.
        if (holder && holder->parent != refused.element
            && xmlValidateNCName(Bytes(refused.value), 0) == 0)
            AddIdError(*job, path, refused.element, refused.attribute,
                       QStringLiteral("ID %1 already defined")
                           .arg(QString::fromUtf8(refused.value)));
    }
    CheckReferences(*job, path, doc, xmlDocGetRootElement(doc));
    // The callback now owns the tree; neither doc nor the refused elements may be touched after
    // this.
    FreeInBackground([doc] { xmlFreeDoc(doc); });
}
