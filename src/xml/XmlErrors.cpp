#include "xml/XmlErrors.h"

#include "xml/XmlLibrary.h"
#include "xml/XmlUrl.h"

#include <QHashFunctions>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

namespace {

thread_local XmlJobErrors* t_current = nullptr;

}  // namespace

XmlJobErrors::XmlJobErrors(int maxErrors)
    : m_max(maxErrors > 0 ? maxErrors : 1), m_stopAtFirst(maxErrors <= 0), m_outer(t_current),
      m_outerFallback(xmlStructuredError), m_outerFallbackContext(xmlStructuredErrorContext)
{
    t_current = this;
    xmlSetStructuredErrorFunc(nullptr, &KeepNote);
}

XmlJobErrors::~XmlJobErrors()
{
    xmlSetStructuredErrorFunc(m_outerFallbackContext, m_outerFallback);
    t_current = m_outer;
}

XmlJobErrors* XmlJobErrors::Current()
{
    return t_current;
}

void XmlJobErrors::Report(void*, xmlErrorPtr error)
{
    XmlJobErrors* job = t_current;
    if (!job || !error || error->level < XML_ERR_ERROR)
        return;
    if (error->level == XML_ERR_FATAL)
        job->m_sawFatal = true;
    XmlError row;
    row.reason = QString::fromUtf8(error->message ? error->message : "").trimmed();
    if (row.reason.isEmpty())
        row.reason = QStringLiteral("Error %1 while reading the XML.").arg(error->code);
    // libxml2 names an option of its own as the way out.
    if (row.reason.startsWith(QLatin1String("Excessive depth in document")))
        row.reason = TooDeepReason();
    row.line = error->line > 0 ? error->line : 0;
    row.column = error->int2 > 0 ? error->int2 : 0;
    if (error->file)
        row.url = XmlUrlToPath(error->file);
    // Inside an entity's replacement text libxml2 parses in a context of its
    // own, with no file and lines counted from the entity's start; the place
    // to edit is the reference, where the document's parser is.
    if ((error->domain == XML_FROM_PARSER || error->domain == XML_FROM_NAMESPACE)
        && !error->file && job->here) {
        const XmlError reference = job->here();
        if (!reference.url.isEmpty()) {
            row.url = reference.url;
            row.line = reference.line;
            row.column = reference.column;
        }
    }
    // A validity error names its element: placed at the element's start
    // tag, not where the reader had got to.
    const auto* node = static_cast<xmlNodePtr>(error->node);
    if (node && node->type == XML_ELEMENT_NODE
        && (error->domain == XML_FROM_VALID || error->domain == XML_FROM_SCHEMASV)) {
        const long line = xmlGetLineNo(node);
        if (line > 0) {
            XmlStartTagHint tag{reinterpret_cast<const char*>(node->name), {}, false,
                                job->elementOrdinal ? job->elementOrdinal(node) : 1};
            if (node->ns && node->ns->prefix)
                tag.element = reinterpret_cast<const char*>(node->ns->prefix) + (':' + tag.element);
            row.line = int(line);
            row.column = 0;
            job->AddAtStartTag(row, tag);
            return;
        }
    }
    // A schema checking a stream names the element only in its message,
    // as "Element '{namespace}name': ...", raised once its start tag is read.
    static const QLatin1String kElement("Element '");
    if (!node && error->domain == XML_FROM_SCHEMASV && row.reason.startsWith(kElement)) {
        const qsizetype end = row.reason.indexOf(u'\'', kElement.size());
        QString name = row.reason.mid(kElement.size(), end - kElement.size());
        name = name.mid(name.lastIndexOf(u'}') + 1);
        if (end > 0 && !name.isEmpty() && row.line > 0) {
            const XmlStartTagHint tag{name.toUtf8(), {}, true, 1};
            row.column = 0;
            job->AddAtStartTag(row, tag);
            return;
        }
    }
    job->Add(row);
}

void XmlJobErrors::KeepNote(void*, xmlErrorPtr error)
{
    XmlJobErrors* job = t_current;
    if (job && error && error->domain == XML_FROM_I18N && error->message
        && job->m_encodingNote.isEmpty())
        job->m_encodingNote = QString::fromUtf8(error->message).trimmed();
}

void XmlJobErrors::Add(const XmlError& error)
{
    // The reader reports some errors twice, once as it parses an element
    // and once as it walks it.
    const std::size_t key = qHashMulti(0, error.reason, error.line, error.column, error.url);
    if (!m_seen.insert(key).second)
        return;
    if (int(m_errors.size()) >= m_max) {
        ++m_more;
        return;
    }
    m_errors.push_back(error);
    m_tags.emplace_back();
    // The converter's complaint explains the parser's first error.
    if (m_errors.size() == 1 && !m_encodingNote.isEmpty())
        m_errors.front().reason += QStringLiteral(" (%1)").arg(m_encodingNote);
}

void XmlJobErrors::AddAtStartTag(const XmlError& error, const XmlStartTagHint& tag)
{
    const std::size_t before = m_errors.size();
    Add(error);
    if (m_errors.size() > before)
        m_tags.back() = tag;
}

void XmlJobErrors::PlaceAtStartTagIn(XmlTextSource& source, const QString& path)
{
    std::vector<XmlStartTagTarget> targets;
    for (std::size_t i = 0; i < m_errors.size(); ++i) {
        XmlError& error = m_errors[i];
        // An element of an external entity is not in this text.
        if (m_tags[i] && error.line > 0 && (error.url.isEmpty() || error.url == path))
            targets.push_back({&error, *m_tags[i]});
        m_tags[i].reset();
    }
    PlaceAtStartTags(source, targets);
}

void XmlJobErrors::PlaceFirst(const QString& url, int line)
{
    if (HasError() && m_errors.front().url.isEmpty() && m_errors.front().line == 0) {
        m_errors.front().url = url;
        m_errors.front().line = line;
    }
}

XmlError ParserPlace(const _xmlParserCtxt* ctxt)
{
    XmlError place;
    for (int i = ctxt ? ctxt->inputNr - 1 : -1; i >= 0; --i) {
        const xmlParserInput* input = ctxt->inputTab[i];
        if (input && input->filename) {
            place.url = XmlUrlToPath(input->filename);
            place.line = input->line;
            place.column = input->col;
            break;
        }
    }
    return place;
}

void AddJobError(const QByteArray& url, const QString& reason)
{
    if (XmlJobErrors* job = XmlJobErrors::Current(); job && !job->HasError()) {
        XmlError error;
        error.reason = reason;
        error.url = XmlUrlToPath(url.constData());
        job->Add(error);
    }
}

bool JobFailed(const XmlFeed& feed, const XmlJobErrors& errors, const QString& basePath,
               bool& cancelled, XmlError& error)
{
    if (feed.cancelled) {
        cancelled = true;
    } else if (feed.readFailed) {
        error.reason = feed.source.ReadError();
        error.url = basePath;
        error.line = feed.source.ReadErrorLine();
        error.column = feed.source.ReadErrorColumn();
    } else if (errors.HasError()) {
        error = errors.First();
    } else {
        return false;
    }
    return true;
}

QString TooDeepReason()
{
    static_assert(kMaxXmlDepth == unsigned(XmlAttributeCounter::kDepthLimit));
    return QStringLiteral("Elements nest more than %1 deep, deeper than the editor reads.")
        .arg(kMaxXmlDepth);
}
