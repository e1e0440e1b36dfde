#pragma once
// What a document refers to, read from its start up to its root element's
// start tag: whether it has a DOCTYPE, and the schemas its root names in
// xsi:schemaLocation and xsi:noNamespaceSchemaLocation. Which checks run
// depends on it, and a schema has to be known before validation starts.

#include "xml/XmlEntityExpansion.h"
#include "xml/XmlFeed.h"

#include <QByteArray>
#include <QList>

struct XmlSchemaRef
{
    QByteArray nameSpace;  // empty for xsi:noNamespaceSchemaLocation
    QByteArray location;  // as written, relative to the document
};

struct XmlProlog
{
    bool doctype = false;
    // The DOCTYPE names an external DTD or declares elements, rather than
    // declaring entities only.
    bool doctypeDeclaresElements = false;
    // standalone="yes" in the XML declaration, and a DTD outside the
    // document (whose declarations such a document must not depend on).
    bool standalone = false;
    bool externalSubset = false;
    QList<XmlSchemaRef> schemas;
    int rootLine = 0;  // the line that ends the root's start tag
    // The DTD's general entities, sized, when asked for, all of them could
    // be and the prolog read without an error: only then may libxml2's
    // limits be lifted. Empty without a DOCTYPE.
    std::optional<XmlEntitySizes> entities;
};

// Errors found on the way are left to the full check, which meets them too.
// With sizeEntities the external DTD is read too and the entities sized,
// and a root start tag past libxml2's limits is read again with them lifted
// on the feed (and its source guarded), when the entities allow it.
XmlProlog ReadXmlProlog(XmlFeed& feed, const QByteArray& url, bool sizeEntities);
