#pragma once
// What every use of libxml2 here needs set up once per process: the
// parser's shared tables, the system's XML catalogs (/etc/xml/catalog, or
// the files XML_CATALOG_FILES names) and an entity loader that resolves
// through them and never goes to the network.

#include <libxml/parser.h>

void EnsureXmlLibrary();

// The catalog entry for a resource, as libxml2's own loader looks it up
// (not for a file that exists as named); null when none. Free with xmlFree.
xmlChar* ResolveXmlResource(const char* url, const char* publicId, xmlParserCtxtPtr ctxt);
