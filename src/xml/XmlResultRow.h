#pragma once
// The "XML Output" row that tells a validation's result, with the error's
// line as the user sees it in the document's rows.

#include "xml/XmlLineRows.h"
#include "framework/OutputSink.h"

#include <QString>

#include <atomic>
#include <memory>
#include <vector>

struct XmlError;
struct XmlValidationResult;

// How many errors Validate File lists before it says how many more there were.
constexpr int kMaxListedXmlErrors = 1000;

// rows: the text that was validated; documentPath: its document's path
// (empty when untitled); document: that document's serial number.
std::unique_ptr<OutputRow> XmlResultRow(const XmlValidationResult& result,
                                        const RowsText& rows, const QString& documentPath,
                                        quint64 document);

// One row per error of result (the "XML Validated." row when it is valid),
// and a last row saying how many more errors there were past those kept.
std::vector<std::unique_ptr<OutputRow>> XmlResultRows(const XmlValidationResult& result,
                                                      const RowsText& rows,
                                                      const QString& documentPath,
                                                      quint64 document);
// The row of one error.
std::unique_ptr<OutputRow> XmlErrorRow(const XmlError& error, const RowsText& rows,
                                       const QString& documentPath, quint64 document);

// Validates rows as the document at documentPath and makes the rows telling
// every error (up to maxErrors; 0: the first only, found sooner) or that it
// is valid; null when cancel was set. Nothing is thrown: a failure of the
// parser or of reading its error becomes a row of its own.
std::shared_ptr<std::vector<std::unique_ptr<OutputRow>>>
ValidatedRows(const RowsText& rows, const QString& documentPath, quint64 document,
              const std::atomic<bool>& cancel, int maxErrors = kMaxListedXmlErrors);

// The same with the first error only.
std::shared_ptr<OutputRow> ValidatedRow(const RowsText& rows, const QString& documentPath,
                                        quint64 document, const std::atomic<bool>& cancel);

// A row of the "XML Output" tab with no place.
std::unique_ptr<OutputRow> XmlOutputRow(int image, const QString& text);
// The row of a document found well-formed (and valid).
std::unique_ptr<OutputRow> XmlValidatedRow();

// The row when talking to the parser failed.
std::unique_ptr<OutputRow> XmlParserFailureRow();
// The row when the parser's error could not be turned into a row.
std::unique_ptr<OutputRow> XmlErrorReadFailureRow();
