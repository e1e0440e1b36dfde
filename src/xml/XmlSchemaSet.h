#pragma once
// The schemas a document's root names, loaded and compiled into one schema
// to validate against: a single schema file directly, several through a
// small schema that imports each of them. A schema that cannot be found or
// does not compile is an error of the job that names it.

#include "xml/XmlProlog.h"

#include <libxml/xmlschemas.h>

class XmlSchemaSet
{
public:
    XmlSchemaSet() = default;
    ~XmlSchemaSet();
    XmlSchemaSet(const XmlSchemaSet&) = delete;
    XmlSchemaSet& operator=(const XmlSchemaSet&) = delete;

    // url: the document's, the references are resolved against it; the
    // errors that name no place are put at the root's line in it.
    bool Load(const XmlProlog& prolog, const QByteArray& url);
    xmlSchemaPtr Schema() const { return m_schema; }
    // Whether a file of the schema names xs:ID, xs:IDREF or xs:IDREFS as a
    // type, base or member type: only then are there IDs to check.
    bool MayTypeIds() const { return m_mayTypeIds; }

private:
    xmlSchemaPtr m_schema = nullptr;
    bool m_mayTypeIds = false;
};
