#include "xml/XmlLibrary.h"

#include "xml/XmlErrors.h"
#include "xml/XmlUrl.h"

#include <QFile>

#include <libxml/catalog.h>
#include <libxml/globals.h>
#include <libxml/xmlschemastypes.h>

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <mutex>
#include <vector>

#include <unistd.h>

namespace {

xmlExternalEntityLoader g_defaultLoader = nullptr;

std::shared_mutex g_catalogs;
std::mutex g_catalogStampLock;
std::vector<qint64> g_catalogStamp;

// The root catalog files as libxml2 reads them at start: XML_CATALOG_FILES
// when set, else the system's.
QStringList RootCatalogFiles()
{
    const QByteArray named = qgetenv("XML_CATALOG_FILES");
    if (named.isNull())
        return {QStringLiteral("/etc/xml/catalog")};
    QStringList files;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    for (QString file : QString::fromLocal8Bit(named).split(blanks, Qt::SkipEmptyParts)) {
        if (file.startsWith(QLatin1String("file://")))
            file = XmlUrlToPath(file.toUtf8().constData());
        files.append(file);
    }
    return files;
}

// Which catalog files there are and when they and their folders last
// changed; a package that installs a DTD adds a file or rewrites one.
std::vector<qint64> CatalogStamp()
{
    std::vector<qint64> stamp;
    for (const QString& file : RootCatalogFiles()) {
        stamp.push_back(qHash(file));
        for (const QFileInfo& info : {QFileInfo(file), QFileInfo(QFileInfo(file).absolutePath())})
            stamp.push_back(info.exists() ? info.lastModified().toMSecsSinceEpoch() : -1);
    }
    return stamp;
}

bool LocalFileExists(const char* url)
{
    if (!url || IsNetworkUrl(url))
        return false;
    return ::access(QFile::encodeName(XmlUrlToPath(url)).constData(), F_OK) == 0;
}

// The line of the reference that asked for the entity, in the file that
// holds it.
XmlError ErrorAtReference(const XmlJobErrors& job, xmlParserCtxtPtr ctxt, const QString& reason)
{
    XmlError error;
    // An external entity is opened in a context of its own, before it has
    // any input; the reference is where the document's parser is.
    if (ctxt && ctxt->inputNr > 0 && ctxt->input) {
        error.line = ctxt->input->line;
        error.column = ctxt->input->col;
        for (int i = ctxt->inputNr - 1; i >= 0 && error.url.isEmpty(); --i) {
            if (ctxt->inputTab[i] && ctxt->inputTab[i]->filename)
                error.url = XmlUrlToPath(ctxt->inputTab[i]->filename);
        }
    } else if (job.here) {
        error = job.here();
    }
    error.reason = reason;
    return error;
}

xmlParserInputPtr SafeEntityLoader(const char* url, const char* publicId, xmlParserCtxtPtr ctxt)
{
    XmlJobErrors* job = XmlJobErrors::Current();
    // The contexts libxml2 makes for a schema's documents have no handler of
    // their own; without one their errors would go to standard error.
    if (job && ctxt && ctxt->sax && ctxt->sax->initialized == XML_SAX2_MAGIC
        && !ctxt->sax->serror
        && ctxt->sax != reinterpret_cast<xmlSAXHandlerPtr>(&xmlDefaultSAXHandler))
        ctxt->sax->serror = &XmlJobErrors::Report;

    xmlChar* resolved = ResolveXmlResource(url, publicId, ctxt);
    const char* resource = resolved ? reinterpret_cast<const char*>(resolved) : url;
    if (IsNetworkUrl(resource)) {
        if (job) {
            job->Add(ErrorAtReference(
                *job, ctxt, QStringLiteral("Attempt to load network entity %1 refused: "
                                     "validation does not use the network.")
                          .arg(QString::fromUtf8(resource))));
        }
        xmlFree(resolved);
        return nullptr;
    }
    xmlParserInputPtr input = g_defaultLoader(resource, publicId, ctxt);
    xmlFree(resolved);
    return input;
}

}  // namespace

void EnsureXmlLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Loaded now, not lazily by whichever job first needs them.
        {
            std::lock_guard stampLock(g_catalogStampLock);
            g_catalogStamp = CatalogStamp();
        }
        xmlInitializeCatalog();
        xmlSchemaInitTypes();
        g_defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(&SafeEntityLoader);
    });
}

xmlChar* ResolveXmlResource(const char* url, const char* publicId, xmlParserCtxtPtr ctxt)
{
    const xmlCatalogAllow allow = xmlCatalogGetDefaults();
    if (allow == XML_CATA_ALLOW_NONE || LocalFileExists(url))
        return nullptr;
    const bool local = allow == XML_CATA_ALLOW_ALL || allow == XML_CATA_ALLOW_DOCUMENT;
    const bool global = allow == XML_CATA_ALLOW_ALL || allow == XML_CATA_ALLOW_GLOBAL;
    const auto* id = reinterpret_cast<const xmlChar*>(publicId);
    const auto* uri = reinterpret_cast<const xmlChar*>(url);
    xmlChar* resource = nullptr;
    if (local && ctxt && ctxt->catalogs)
        resource = xmlCatalogLocalResolve(ctxt->catalogs, id, uri);
    if (!resource && global)
        resource = xmlCatalogResolve(id, uri);
    if (!resource && uri) {
        if (local && ctxt && ctxt->catalogs)
            resource = xmlCatalogLocalResolveURI(ctxt->catalogs, uri);
        if (!resource && global)
            resource = xmlCatalogResolveURI(uri);
    }
    return resource;
}

void RefreshXmlCatalogsIfChanged()
{
    EnsureXmlLibrary();
    std::lock_guard stampLock(g_catalogStampLock);
    std::vector<qint64> stamp = CatalogStamp();
    if (stamp == g_catalogStamp)
        return;
    std::unique_lock reading(g_catalogs);
    xmlCatalogCleanup();
    xmlInitializeCatalog();
    g_catalogStamp = std::move(stamp);
}

XmlCatalogReading::XmlCatalogReading() : m_lock(g_catalogs)
{
    EnsureXmlLibrary();
}
