#include "xml/XmlLibrary.h"

#include "xml/XmlErrors.h"
#include "xml/RegularFile.h"
#include "xml/XmlUrl.h"

#include <QFile>

#include <libxml/catalog.h>
#include <libxml/globals.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlschemastypes.h>

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include <mutex>
#include <vector>

#include <cerrno>
#include <cstring>

#include <strings.h>
#include <sys/stat.h>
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
    if (ctxt && ctxt->inputNr > 0 && ctxt->input)
        error = ParserPlace(ctxt);
    else if (job.here)
        error = job.here();
    error.reason = reason;
    return error;
}

// libxml2's own way into local files, for every file it opens by name:
// without waiting, and never a FIFO or a device. What cannot be opened at
// all is left to the library's own handler and its own message.
struct LocalInput
{
    int fd = -1;
};

int MatchLocal(const char* url)
{
    return url && (strncasecmp(url, "file://", 7) == 0 || !std::strstr(url, "://")) ? 1 : 0;
}

void* OpenLocal(const char* url)
{
    const QString path = XmlUrlToPath(url);
    const int fd = OpenRegularFile(path, nullptr);
    if (fd >= 0)
        return new LocalInput{fd};
    struct stat info = {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return nullptr;
    // There, but not a file to read: an input that fails at once.
    return new LocalInput{-1};
}

int ReadLocal(void* context, char* buffer, int size)
{
    const int fd = static_cast<LocalInput*>(context)->fd;
    if (fd < 0)
        return -1;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, std::size_t(size));
        if (got >= 0 || errno != EINTR)
            return int(got);
    }
}

int CloseLocal(void* context)
{
    auto* input = static_cast<LocalInput*>(context);
    if (input->fd >= 0)
        ::close(input->fd);
    delete input;
    return 0;
}

// Every other scheme libxml2 would open by itself is the network: a catalog
// named by an http address (in XML_CATALOG_FILES or a nextCatalog entry)
// would be fetched. Such an input fails at once; opening nothing would let
// the library's own network handler try next.
int MatchNetwork(const char* url)
{
    return url && std::strstr(url, "://") && strncasecmp(url, "file://", 7) != 0 ? 1 : 0;
}

void* OpenNetwork(const char*)
{
    return new LocalInput{-1};
}

thread_local XmlLoadRecorder* t_recorder = nullptr;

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
    // Said here, at the reference: the library would only call it an I/O error.
    if (job && resource) {
        const QString path = XmlUrlToPath(resource);
        struct stat info = {};
        if (::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode)
            && !S_ISDIR(info.st_mode)) {
            job->Add(ErrorAtReference(
                    *job, ctxt, QStringLiteral("Cannot read %1: %2").arg(path, NotARegularFileReason())));
            xmlFree(resolved);
            return nullptr;
        }
    }
    xmlParserInputPtr input = g_defaultLoader(resource, publicId, ctxt);
    if (XmlLoadRecorder* recorder = XmlLoadRecorder::Current(); input && recorder && resource)
        recorder->Note(resource);
    xmlFree(resolved);
    return input;
}

}  // namespace

void EnsureXmlLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // libxml2 stops at 256 levels unless every limit is lifted, its
        // bounds against entity expansion with them; only this one is.
        xmlParserMaxDepth = kMaxXmlDepth;
        // Loaded now, not lazily by whichever job first needs them.
        {
            std::lock_guard stampLock(g_catalogStampLock);
            g_catalogStamp = CatalogStamp();
        }
        xmlInitializeCatalog();
        xmlSchemaInitTypes();
        g_defaultLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(&SafeEntityLoader);
        // Tried before the library's own handlers, which would block or go
        // to the network.
        xmlRegisterInputCallbacks(&MatchLocal, &OpenLocal, &ReadLocal, &CloseLocal);
        xmlRegisterInputCallbacks(&MatchNetwork, &OpenNetwork, &ReadLocal, &CloseLocal);
        // A document's own <?oasis-xml-catalog?> instruction is not obeyed:
        // only the system's catalogs resolve.
        xmlCatalogSetDefaults(XML_CATA_ALLOW_GLOBAL);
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

XmlLoadRecorder::XmlLoadRecorder() : m_outer(t_recorder)
{
    t_recorder = this;
}

XmlLoadRecorder::~XmlLoadRecorder()
{
    t_recorder = m_outer;
}

XmlLoadRecorder* XmlLoadRecorder::Current()
{
    return t_recorder;
}
