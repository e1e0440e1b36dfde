#pragma once
// What every use of libxml2 here needs set up once per process: the
// parser's shared tables, the system's XML catalogs (/etc/xml/catalog, or
// the files XML_CATALOG_FILES names) and an entity loader that resolves
// through them and never goes to the network.

#include <libxml/parser.h>

#include <QByteArray>

#include <shared_mutex>
#include <vector>

// How deep elements may nest; a legal document may well go past libxml2's
// own 256.
constexpr unsigned kMaxXmlDepth = 10000;

void EnsureXmlLibrary();

// Reads the system's catalogs again when one of them, or the folder holding
// it, changed since they were read, so a DTD installed while the program
// runs is found. Waits for the jobs reading them to end.
void RefreshXmlCatalogsIfChanged();

// Held by a job for as long as it may resolve through the catalogs, so a
// refresh never frees them under it.
class XmlCatalogReading
{
public:
    XmlCatalogReading();

private:
    std::shared_lock<std::shared_mutex> m_lock;
};

// The catalog entry for a resource, as libxml2's own loader looks it up
// (not for a file that exists as named); null when none. Free with xmlFree.
xmlChar* ResolveXmlResource(const char* url, const char* publicId, xmlParserCtxtPtr ctxt);

// While one lives, the entity loader notes on it every resource it opens on
// this thread (the files a schema is made of, say), as it opens them.
class XmlLoadRecorder
{
public:
    XmlLoadRecorder();
    ~XmlLoadRecorder();
    XmlLoadRecorder(const XmlLoadRecorder&) = delete;
    XmlLoadRecorder& operator=(const XmlLoadRecorder&) = delete;

    const std::vector<QByteArray>& Loaded() const { return m_loaded; }
    // The innermost recorder of the calling thread, or null.
    static XmlLoadRecorder* Current();
    void Note(const char* resource) { m_loaded.emplace_back(resource); }

private:
    std::vector<QByteArray> m_loaded;
    XmlLoadRecorder* m_outer;
};
