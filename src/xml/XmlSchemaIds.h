#pragma once
// The ID checks a schema asks for and libxml2's streaming schema check
// leaves out: it registers no xs:ID, so an ID given twice passed, and no
// check anywhere finds an xs:IDREF naming no ID. Only libxml2's check of a
// whole tree says which attributes the schema types as ID or IDREF, so the
// document is read once more into a tree (as xmllint reads it) and checked
// against the schema for that alone; its other errors were reported by the
// streaming pass already. The tree takes some forty times the document's
// size, so a document past kMaxBytes is not read again; nor is one whose
// schema names no ID type.

#include "xml/XmlFeed.h"

#include <QByteArray>

#include <libxml/xmlschemas.h>

#include <cstdint>

namespace XmlSchemaIds {

constexpr std::uint64_t kMaxBytes = 64ull << 20;

// Adds to the calling thread's job each xs:ID value given twice and each
// xs:IDREF or xs:IDREFS value naming no ID, at the element that gives it.
void Check(XmlFeed& feed, const QByteArray& url, int options, xmlSchemaPtr schema);

} // namespace XmlSchemaIds
