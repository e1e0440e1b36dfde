#pragma once
// The two ways a document is read through once, both streaming, neither
// building the tree: a bare well-formedness parse, the fastest libxml2 can
// do, for documents that refer to no DTD or schema; and the reader, which
// validates against the DOCTYPE's DTD (options) and/or a compiled schema as
// it goes and drops each node once it has passed. Errors go to the calling
// thread's job; the bare parse stops at the first, the reader when the job
// is done (see XmlJobErrors::Done).

#include "xml/XmlFeed.h"

#include <QByteArray>

#include <libxml/xmlschemas.h>

void CheckWellFormed(XmlFeed& feed, const QByteArray& url);
// Reads the document's first bytes for a byte order mark that contradicts
// its encoding declaration, an error for the job; leaves the source at its
// start. False when there is such a conflict or the read failed.
bool CheckByteOrderMark(XmlFeed& feed, const QByteArray& url);
void ReadAndValidate(XmlFeed& feed, const QByteArray& url, int options, xmlSchemaPtr schema);
// The checks a standalone="yes" document must pass against its external
// DTD: no attribute value that the DTD's declarations would normalise, no
// attribute the DTD gives a default for left out. libxml2 makes them only
// on its older, namespace-unaware element path, so this reads the document
// once more that way, streaming, and takes only those errors from it.
void CheckStandaloneDeclaration(XmlFeed& feed, const QByteArray& url);

// The structured error handler of a SAX parse: keeps the job's first
// error and stops there. The parser goes on after errors it can recover
// from; the first is all that is reported, so the rest of a large document
// need not be read. ctxt: the parser context.
void XmlReportAndStop(void* ctxt, xmlErrorPtr error);

// A parse of the feed's document with the given handlers and the base
// options, the document's url named as its own; null, with the job's error
// set, when the parser could not be started.
xmlParserCtxtPtr StartSaxParser(xmlSAXHandler& sax, XmlFeed& feed, const QByteArray& url);

// Frees a context that parsed with SAX callbacks only, and the stand-in
// document libxml2 makes in it to keep entity declarations when there is no
// tree.
void FreeSaxParser(xmlParserCtxtPtr ctxt);

// The options every read of a document starts from.
constexpr int kBaseParseOptions = XML_PARSE_NONET | XML_PARSE_BIG_LINES;

// The options a read through feed uses: a large text, CDATA section or
// attribute value is legal XML, so libxml2's limits are lifted where the
// source bounds what they would.
int OptionsFor(const XmlFeed& feed, int options);
