/*
 * Turns the schema references found in a document's prolog into one compiled libxml2 schema. Each
 * reference is resolved against the document's URL, given to the resource lookup, and tested for
 * being local and readable before libxml2 sees it. Then the one file, or a generated schema that
 * pulls in several, is compiled, and the files loaded on the way are scanned for ID types.
 * Failures go to the calling thread's XmlJobErrors, which must exist before Load is called.
 */
#include "xml/XmlSchemaSet.h"

#include "xml/XmlErrors.h"
#include "xml/XmlLibrary.h"
#include "xml/XmlUrl.h"

#include <QFile>
#include <QRegularExpression>

#include <libxml/uri.h>

#include <unistd.h>

namespace {

struct ResolvedSchema
{
    QByteArray nameSpace;
    QByteArray written;  // as the document names it
    QByteArray location;  // where it is read from
};

// Takes ownership of a string libxml2 allocated and frees it after copying, so the caller must not
// touch it again. Null gives an empty array.
QByteArray TakeXmlString(xmlChar* text)
{
    const QByteArray bytes(text ? reinterpret_cast<const char*>(text) : "");
    xmlFree(text);
    return bytes;
}

QByteArray Resolve(const QByteArray& written, const QByteArray& url)
{
    QByteArray location = written;
    if (!url.isEmpty()) {
        location = TakeXmlString(xmlBuildURI(reinterpret_cast<const xmlChar*>(written.constData()),
                                             reinterpret_cast<const xmlChar*>(url.constData())));
        // A reference that cannot be joined to the base comes back as null, hence empty here, and
        // is then tried as written.
        if (location.isEmpty())
            location = written;
    }
    // A null result means there is no mapping and keeps the location; any other result replaces it
    // and is freed by TakeXmlString.
    if (xmlChar* mapped = ResolveXmlResource(location.constData(), nullptr, nullptr))
        location = TakeXmlString(mapped);
    return location;
}

QByteArray AttributeText(const QByteArray& value)
{
    QByteArray text = value;
    // The '&' must be replaced first, or the '&' of the other two entities would be escaped again:
    // a<b&c becomes a&lt;b&amp;c.
    text.replace('&', "&amp;").replace('<', "&lt;").replace('"', "&quot;");
    return text;
}

// Imports every schema for its namespace; one without a namespace is
// included, as a schema without a target namespace cannot import it.
QByteArray ImportingSchema(const QList<ResolvedSchema>& schemas)
{
    QByteArray text = "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";
    for (const ResolvedSchema& schema : schemas) {
        const QByteArray location = AttributeText(schema.location);
        if (schema.nameSpace.isEmpty()) {
            text += "<xs:include schemaLocation=\"" + location + "\"/>\n";
        } else {
            text += "<xs:import namespace=\"" + AttributeText(schema.nameSpace)
                + "\" schemaLocation=\"" + location + "\"/>\n";
        }
    }
    return text + "</xs:schema>\n";
}

// A false alarm only costs the check's time; a miss would pass a repeated ID.
bool NamesIdTypes(const std::vector<QByteArray>& files)
{
    // Matches type="xs:ID" and memberTypes="xs:int xs:IDREF", but not type="xs:string". A type
    // called my-ID matches too, as a word boundary follows the hyphen.
    static const QRegularExpression idType(QStringLiteral(
        "(?:type|base|itemType|memberTypes)\\s*=\\s*[\"'][^\"']*\\b(?:[\\w.-]+:)?ID(?:REFS?)?\\b"));
    for (const QByteArray& url : files) {
        QFile file(XmlUrlToPath(url.constData()));
        // A file that cannot be opened here counts as naming an ID type, so the check is run
        // rather than skipped.
        if (!file.open(QIODevice::ReadOnly))
            return true;
        if (idType.match(QString::fromUtf8(file.read(64 << 20))).hasMatch())
            return true;
    }
    return false;
}

}  // namespace

// The pointer Schema() hands out is valid only as long as this object lives.
XmlSchemaSet::~XmlSchemaSet()
{
    if (m_schema)
        xmlSchemaFree(m_schema);
}

bool XmlSchemaSet::Load(const XmlProlog& prolog, const QByteArray& url)
{
    XmlJobErrors* job = XmlJobErrors::Current();
    const auto fail = [&](const QString& reason) {
        XmlError error;
        error.reason = reason;
        error.url = XmlUrlToPath(url.constData());
        error.line = prolog.rootLine;
        job->Add(error);
        return false;
    };
    if (prolog.schemas.isEmpty())
        return false;
    QList<ResolvedSchema> schemas;
    for (const XmlSchemaRef& ref : prolog.schemas) {
        ResolvedSchema schema{ref.nameSpace, ref.location, Resolve(ref.location, url)};
        const QString shown = QString::fromUtf8(ref.location);
        // Tested on the resolved location: a network reference mapped to a local file passes,
        // while a relative one under a network base is refused.
        if (IsNetworkUrl(schema.location.constData()))
            return fail(QStringLiteral("The schema '%1' is on the network, which validation "
                                       "does not use.").arg(shown));
        // libxml2 skips an import it cannot find without a word.
        const QByteArray path = QFile::encodeName(XmlUrlToPath(schema.location.constData()));
        // access takes a plain path, so the location was decoded first: a%20b.xsd is tested as "a
        // b.xsd".
        if (::access(path.constData(), R_OK) != 0)
            return fail(QStringLiteral("Failed to load the schema '%1'.").arg(shown));
        schemas.append(schema);
    }

    const QByteArray importing = schemas.size() > 1 ? ImportingSchema(schemas) : QByteArray();
    xmlSchemaParserCtxtPtr parser =
        schemas.size() > 1
        ? xmlSchemaNewMemParserCtxt(importing.constData(), int(importing.size()))
        : xmlSchemaNewParserCtxt(schemas.first().location.constData());
    if (!parser)
        return fail(QStringLiteral("The schema could not be loaded."));
    xmlSchemaSetParserStructuredErrors(parser, &XmlJobErrors::Report, nullptr);
    {
        // The recorder has to be in place before the parse starts, since its list of loaded files
        // is what NamesIdTypes scans afterwards.
        XmlLoadRecorder files;
        m_schema = xmlSchemaParse(parser);
        m_mayTypeIds = NamesIdTypes(files.Loaded());
    }
    xmlSchemaFreeParserCtxt(parser);
    // A schema can come back although errors were reported, so both are tested. An error already
    // in the job would fail Load as well, which is why ValidateXmlSource calls it only on a job
    // without errors.
    if (m_schema && !job->HasError())
        return true;
    job->PlaceFirst(XmlUrlToPath(url.constData()), prolog.rootLine);
    const QString names = schemas.size() > 1
        ? QStringLiteral("schemas")
        : QStringLiteral("schema '%1'").arg(QString::fromUtf8(schemas.first().written));
    fail(QStringLiteral("The %1 could not be compiled.").arg(names));
    return false;
}
