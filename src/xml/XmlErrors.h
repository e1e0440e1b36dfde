#pragma once
// The first error of one validation job. libxml2 reports through a handler
// set on each parser, schema or reader context; the handler finds the job of
// its own thread, so jobs on different threads never see each other's
// errors, and contexts that libxml2 makes by itself (a schema's documents)
// can be pointed at it too. The few messages libxml2 raises without any
// context go to a fallback handler that libxml2 keeps per thread; while a
// job runs they do not reach standard error, and an encoding converter's
// complaint, which says more than the parser's own error about the same
// bytes, is added to that error.

#include "xml/XmlFeed.h"
#include "xml/XmlStartTagPlace.h"
#include "xml/XmlValidation.h"

#include <QByteArray>

#include <libxml/xmlerror.h>

#include <functional>
#include <optional>

class XmlJobErrors
{
public:
    // Becomes the job of the calling thread until it goes.
    XmlJobErrors();
    ~XmlJobErrors();
    XmlJobErrors(const XmlJobErrors&) = delete;
    XmlJobErrors& operator=(const XmlJobErrors&) = delete;

    // The calling thread's job, or null outside one.
    static XmlJobErrors* Current();
    // For every libxml2 context of a job: keeps the first error of the
    // calling thread's job; warnings do not count.
    static void Report(void* unused, xmlErrorPtr error);

    void Add(const XmlError& error);
    // An error about an element, whose line is the line its start tag ends
    // on; the start tag is looked for once the job is done.
    void AddAtStartTag(const XmlError& error, const XmlStartTagHint& tag);
    // Moves the first error to its element's start tag, if it is about an
    // element of the document at path, whose text source holds.
    void PlaceAtStartTagIn(XmlTextSource& source, const QString& path);
    // Gives the first error this place when libxml2 named none.
    void PlaceFirst(const QString& url, int line);
    // Where the document's own parser is, for errors met in a context of
    // its own (an external entity being opened); empty outside a read.
    std::function<XmlError()> here;
    // Which of the same elements whose start tags end on its line an element
    // is, counted from 1; unset outside a read that counts them.
    std::function<int(const _xmlNode*)> elementOrdinal;
    bool HasError() const { return m_first.has_value(); }
    const XmlError& First() const { return *m_first; }

private:
    static void KeepNote(void* unused, xmlErrorPtr error);

    std::optional<XmlError> m_first;
    std::optional<XmlStartTagHint> m_firstTag;
    QString m_encodingNote;
    XmlJobErrors* m_outer;
    xmlStructuredErrorFunc m_outerFallback;
    void* m_outerFallbackContext;
};

// An error of our own for the calling thread's job, placed in the file at
// url (libxml2's form), unless the job already has its first error.
void AddJobError(const QByteArray& url, const QString& reason);

// How a job that read through feed ended: false when it read everything
// without an error; otherwise sets cancelled, or error to what stopped it (a
// failed read is placed in the document at basePath).
bool JobFailed(const XmlFeed& feed, const XmlJobErrors& errors, const QString& basePath,
               bool& cancelled, XmlError& error);
