/*
 * Moves the IDs and references libxml2 has gathered on a document into the tracker's own tables,
 * batch by batch, and reports what is wrong with them. Due tells when a batch is large enough;
 * Take enters its IDs into m_ids, then looks up its references, and one that names no ID met so
 * far waits in m_pending. Finish takes the last batch and settles what still waits, so it must
 * come after the whole document is read. Errors gather in m_errors and are handed out sorted by
 * line.
 */
#include "xml/XmlIdChecks.h"

#include <libxml/hash.h>
#include <libxml/list.h>
#include <libxml/valid.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Kept well under the size libxml2's tables stop growing at.
constexpr int kBatch = 4096;

std::string_view View(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

bool IsBlank(xmlChar c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

int Size(void* table)
{
    return table ? xmlHashSize(static_cast<xmlHashTablePtr>(table)) : 0;
}

// A hash table is scanned in no useful order, hence the sort by line. It is stable, so on one line
// an ID's error stays ahead of a reference's.
std::vector<XmlIdError> InLineOrder(std::vector<XmlIdError> errors)
{
    std::stable_sort(errors.begin(), errors.end(), [](const XmlIdError& a, const XmlIdError& b) {
        return a.error.line < b.error.line;
    });
    return errors;
}

}  // namespace

bool XmlIdTracker::Due(xmlDocPtr doc)
{
    // A table not made yet counts as 0. With 3000 IDs and 1096 reference entries the sum is 4096
    // and nothing is due; one more entry makes it due.
    return doc && Size(doc->ids) + Size(doc->refs) > kBatch;
}

void XmlIdTracker::AddError(int line, std::string_view attribute, const QString& reason)
{
    m_errors.push_back({XmlError{reason, line > 0 ? line : 0, 0, m_path},
                        QByteArray(attribute.data(), qsizetype(attribute.size()))});
}

void XmlIdTracker::TakeId(const xmlChar* value, const xmlID* id)
{
    const int line = id ? id->lineno : 0;
    const std::string_view attribute = View(id ? id->name : nullptr);
    const std::string_view name = View(value);
    if (name.find(':') != std::string_view::npos)
        AddError(line, attribute,
                 QStringLiteral("ID \"%1\" is not a name without a colon").arg(Text(name)));
    // libxml2 finds a repeat within one batch itself.
    if (!m_ids.Insert(name))
        AddError(line, attribute, QStringLiteral("ID %1 already defined").arg(Text(name)));
}

void XmlIdTracker::TakeReference(const xmlRef* ref)
{
    if (!ref || !ref->value)
        return;
    const std::string_view attribute = View(ref->attr ? ref->attr->name : ref->name);
    // An IDREFS value holds several names, split by blanks.
    for (const xmlChar* at = ref->value; *at;) {
        while (IsBlank(*at))
            ++at;
        const xmlChar* end = at;
        while (*end && !IsBlank(*end))
            ++end;
        // Only blanks were left, as after b in "a b "; without this an empty name would be kept as
        // a reference to no ID.
        if (end == at)
            break;
        const std::string_view token(reinterpret_cast<const char*>(at), std::size_t(end - at));
        at = end;
        // Reported here and not kept, so Finish does not report it a second time.
        if (token.find(':') != std::string_view::npos) {
            AddError(ref->lineno, attribute, QStringLiteral("IDREF attribute %1 holds \"%2\", which is not a "
                                                 "name without a colon")
                                      .arg(Text(attribute), Text(token)));
        } else if (!m_ids.Contains(token)) {
            // Possibly an ID further on: decided at the end.
            const std::size_t value = m_pendingNames.size();
            // Offsets are kept, not pointers, because the string may move as it grows. The first
            // entry, value a1 of attribute ref, puts the value at 0 and the attribute at 3; the
            // next entry starts at 7.
            m_pendingNames.append(token).push_back('\0');
            const std::size_t name = m_pendingNames.size();
            m_pendingNames.append(attribute).push_back('\0');
            m_pending.push_back({value, name, ref->lineno});
        }
    }
}

std::vector<XmlIdError> XmlIdTracker::Take(xmlDocPtr doc)
{
    if (!doc)
        return {};
    // IDs first, so a reference to an ID of the same batch is met.
    if (doc->ids) {
        xmlHashScan(
            static_cast<xmlHashTablePtr>(doc->ids),
            [](void* payload, void* self, const xmlChar* key) {
                static_cast<XmlIdTracker*>(self)->TakeId(key, static_cast<const xmlID*>(payload));
            },
            this);
        xmlFreeIDTable(static_cast<xmlIDTablePtr>(doc->ids));
    }
    if (doc->refs) {
        xmlHashScan(
            static_cast<xmlHashTablePtr>(doc->refs),
            [](void* payload, void* self, const xmlChar*) {
                if (payload)
                    xmlListWalk(
                        static_cast<xmlListPtr>(payload),
                        [](const void* ref, void* tracker) {
                            static_cast<XmlIdTracker*>(tracker)->TakeReference(
                                static_cast<const xmlRef*>(ref));
                            // Nonzero keeps xmlListWalk going; 0 would end it after the first
                            // reference.
                            return 1;
                        },
                        self);
            },
            this);
        xmlFreeRefTable(static_cast<xmlRefTablePtr>(doc->refs));
    }
    // Tables without a dictionary: their keys are copied, not interned.
    doc->ids = xmlHashCreate(0);
    // Until both are replaced the document still points at the freed tables.
    doc->refs = xmlHashCreate(0);
    return InLineOrder(std::exchange(m_errors, {}));
}

std::vector<XmlIdError> XmlIdTracker::Finish(xmlDocPtr doc)
{
    // The last batch goes first: its IDs may be what a waiting reference names.
    std::vector<XmlIdError> errors = Take(doc);
    for (const Pending& pending : m_pending) {
        const char* value = m_pendingNames.data() + pending.value;
        if (!m_ids.Contains(value))
            AddError(pending.line, m_pendingNames.data() + pending.attribute, QStringLiteral("IDREF attribute %1 references an unknown ID "
                                                  "\"%2\"")
                                       .arg(Text(m_pendingNames.data() + pending.attribute),
                                            Text(value)));
    }
    m_pending.clear();
    m_pendingNames.clear();
    for (XmlIdError& error : InLineOrder(std::exchange(m_errors, {})))
        errors.push_back(std::move(error));
    // Brings two sorted runs into one, with the last batch's errors ahead of unknown references on
    // the same line.
    return InLineOrder(std::move(errors));
}
