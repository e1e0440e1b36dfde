#pragma once
// The errors of one validation job. libxml2 reports through a handler
// set on each parser, schema or reader context; the handler finds the job of
// its own thread, so jobs on different threads never see each other's
// errors, and contexts that libxml2 makes by itself (a schema's documents)
// can be pointed at it too. The few messages libxml2 raises without any
// context go to a fallback handler that libxml2 keeps per thread; while a
// job runs they do not reach standard error, and an encoding converter's
// complaint, which says more than the parser's own error about the same
// bytes, is added to the first error.

#include "xml/XmlFeed.h"
#include "xml/XmlStartTagPlace.h"
#include "xml/XmlValidation.h"

#include <QByteArray>

#include <libxml/xmlerror.h>

#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

class XmlJobErrors
{
public:
    // Becomes the job of the calling thread until it goes. Keeps the first
    // maxErrors errors and counts the rest; 0: keeps the first and ends
    // the job there.
    explicit XmlJobErrors(int maxErrors = 0);
    ~XmlJobErrors();
    XmlJobErrors(const XmlJobErrors&) = delete;
    XmlJobErrors& operator=(const XmlJobErrors&) = delete;

    // The calling thread's job, or null outside one.
    static XmlJobErrors* Current();
    // For every libxml2 context of a job: adds the error to the calling
    // thread's job; warnings do not count.
    static void Report(void* unused, xmlErrorPtr error);

    void Add(const XmlError& error);
    // An error about an element, whose line is the line its start tag ends
    // on; the start tag is looked for once the job is done.
    void AddAtStartTag(const XmlError& error, const XmlStartTagHint& tag);
    // Moves each error about an element of the document at path, whose
    // text source holds, to that element's start tag.
    void PlaceAtStartTagIn(XmlTextSource& source, const QString& path);
    // Gives the first error this place when libxml2 named none.
    void PlaceFirst(const QString& url, int line);
    // Where the document's own parser is, for errors met in a context of
    // its own (an external entity being opened); empty outside a read.
    std::function<XmlError()> here;
    // Which of the same elements whose start tags end on its line an element
    // is, counted from 1; unset outside a read that counts them.
    std::function<int(const _xmlNode*)> elementOrdinal;
    bool HasError() const { return !m_errors.empty(); }
    // Whether reading on can tell nothing more: a job that ends at its
    // first error has it. Any other reads to the end, counting what it drops.
    bool Done() const { return m_stopAtFirst && HasError(); }
    const XmlError& First() const { return m_errors.front(); }
    // The errors kept, in the order they were met, and how many more there were.
    const std::vector<XmlError>& Errors() const { return m_errors; }
    int More() const { return m_more; }
    // Whether an error ended the parse (the document is not well-formed).
    bool SawFatal() const { return m_sawFatal; }

private:
    static void KeepNote(void* unused, xmlErrorPtr error);

    const int m_max;
    const bool m_stopAtFirst;
    std::vector<XmlError> m_errors;
    std::vector<std::optional<XmlStartTagHint>> m_tags;  // one per kept error
    std::unordered_set<std::size_t> m_seen;  // of every error added
    int m_more = 0;
    bool m_sawFatal = false;
    QString m_encodingNote;
    XmlJobErrors* m_outer;
    xmlStructuredErrorFunc m_outerFallback;
    void* m_outerFallbackContext;
};

// Where a parser is, in the file it is reading: inside an entity's text,
// the reference to it in the nearest input that is a file. Empty when no
// input is a file.
XmlError ParserPlace(const _xmlParserCtxt* ctxt);

// Why a document nested deeper than the editor reads is refused.
QString TooDeepReason();

// An error of our own for the calling thread's job, placed in the file at
// url (libxml2's form), unless the job already has an error.
void AddJobError(const QByteArray& url, const QString& reason);

// How a job that read through feed ended: false when it read everything
// without an error; otherwise sets cancelled, or error to what stopped it (a
// failed read is placed in the document at basePath).
bool JobFailed(const XmlFeed& feed, const XmlJobErrors& errors, const QString& basePath,
               bool& cancelled, XmlError& error);
