#pragma once
// The ID and IDREF checks that the streaming reader leaves out. It drops
// each element once read and never does the document's final step, so a
// reference to an ID that occurs nowhere passed as valid; and libxml2's own
// ID and reference tables stop growing at a few thousand slots (keyed
// through a dictionary that stops growing too), so a document of millions
// of IDs took minutes. The tracker takes what libxml2 gathered every few
// thousand IDs into tables of its own, checks for an ID defined twice
// across those batches, and at the end for references to no ID.

#include "xml/XmlNameSet.h"
#include "xml/XmlValidation.h"

#include <libxml/tree.h>

#include <string>
#include <string_view>
#include <vector>

// An error about the element that gives the attribute; its line is the
// line that element's start tag ends on.
struct XmlIdError
{
    XmlError error;
    QByteArray attribute;
};

class XmlIdTracker
{
public:
    explicit XmlIdTracker(QString path) : m_path(std::move(path)) {}

    // Whether libxml2's tables hold enough to be taken now.
    static bool Due(xmlDocPtr doc);
    // Takes every ID and reference libxml2 holds and leaves it empty tables
    // that need no dictionary. Errors found on the way (an ID seen in an
    // earlier batch, a colon in an ID) are returned, in document order.
    std::vector<XmlIdError> Take(xmlDocPtr doc);
    // Once the whole document is read: every reference still naming no ID,
    // in document order.
    std::vector<XmlIdError> Finish(xmlDocPtr doc);

private:
    struct Pending
    {
        std::size_t value;      // offsets into m_pendingNames
        std::size_t attribute;
        int line;
    };

    void TakeId(const xmlChar* value, const xmlID* id);
    void TakeReference(const xmlRef* ref);
    void AddError(int line, std::string_view attribute, const QString& reason);

    QString m_path;
    XmlNameSet m_ids;
    std::string m_pendingNames;  // zero-terminated names
    std::vector<Pending> m_pending;
    std::vector<XmlIdError> m_errors;
};
