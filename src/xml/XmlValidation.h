#pragma once
// Checking a document's text as XML, and validating it against the DTD or
// schema it refers to, on libxml2. One Validate call is one job with its own
// parser and error collection, so calls on different threads never mix.

#include <QString>

#include <atomic>
#include <string_view>
#include <vector>

struct XmlError
{
    QString reason;     // libxml2's message, trimmed
    int line = 0;       // 1-based XML line (CR LF, CR and LF each end one); 0: none given
    int column = 0;     // 1-based, libxml2's count; 0: none given
    QString url;        // the file the error lies in: the document's base path, a DTD or a schema;
                        // empty when the parser names none
};

struct XmlValidationResult
{
    bool valid = false;
    bool cancelled = false;
    XmlError error;     // the first error, when !valid && !cancelled
    // Every error kept, in the order met (the first is error), and how many
    // more there were past the most asked for.
    std::vector<XmlError> errors;
    int moreErrors = 0;
};

// text: the document's bytes as they would be saved (any line ends).
// basePath: the document's path, so relative DTD and schema references
// resolve beside it; empty for an untitled document (resolves against the
// current folder). cancel: when non-null and set, the job stops early and
// reports cancelled. maxErrors: how many errors to keep, reading to the end
// and counting the rest; 0: the first only, and the job stops there.
XmlValidationResult ValidateXml(std::string_view text, const QString& basePath,
                                const std::atomic<bool>* cancel = nullptr, int maxErrors = 0);

// Whether the text names a DTD (a DOCTYPE) or a schema on its root element,
// so that validating it means more than checking that it is well-formed.
bool XmlNamesGrammar(std::string_view text, const QString& basePath);
