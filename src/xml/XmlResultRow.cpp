/*
 * Turns the validation of a document's text into rows for the XML output tab. ValidatedRows runs
 * the validator and chooses between a single row and the full list; either way an error becomes a
 * row in XmlErrorRow, which maps the parser's place to the user's row and column. Failures come
 * back as rows too, and a null list stands for a cancelled run.
 */
#include "xml/XmlResultRow.h"

#include "search/HitLineText.h"
#include "xml/XmlValidation.h"

#include <QCoreApplication>

#include <exception>

namespace {

// The lookup context is a fixed string, so translations of this file's texts are found only under
// that name; where there is none, the English text comes back.
QString tr(const char* text)
{
    return QCoreApplication::translate("COrvaneDoc", text);
}

} // namespace

std::unique_ptr<OutputRow> XmlOutputRow(int image, const QString& text)
{
    auto row = std::make_unique<OutputRow>();
    row->tab = TabXmlOutput;
    row->image = image;
    row->text = text;
    return row;
}

std::unique_ptr<OutputRow> XmlValidatedRow()
{
    return XmlOutputRow(ImageSuccess, tr("XML Validated. "));
}

std::unique_ptr<OutputRow> XmlResultRow(const XmlValidationResult& result,
                                        const RowsText& rows, const QString& documentPath,
                                        quint64 document)
{
    if (result.valid)
        return XmlValidatedRow();
    return XmlErrorRow(result.error, rows, documentPath, document);
}

std::vector<std::unique_ptr<OutputRow>> XmlResultRows(const XmlValidationResult& result,
                                                      const RowsText& rows,
                                                      const QString& documentPath,
                                                      quint64 document)
{
    std::vector<std::unique_ptr<OutputRow>> list;
    // An invalid result that kept no errors still has to give a row, so it falls back to
    // result.error; the list is never empty.
    if (result.valid || result.errors.empty()) {
        list.push_back(XmlResultRow(result, rows, documentPath, document));
        return list;
    }
    for (const XmlError& error : result.errors)
        list.push_back(XmlErrorRow(error, rows, documentPath, document));
    // With 1000 errors kept and moreErrors at 5, this becomes row 1001 and tells of 5 more.
    if (result.moreErrors > 0)
        list.push_back(XmlOutputRow(ImageError, tr("%1 more error(s) were not listed.")
                                                    .arg(result.moreErrors)));
    return list;
}

std::unique_ptr<OutputRow> XmlErrorRow(const XmlError& error, const RowsText& rows,
                                       const QString& documentPath, quint64 document)
{
    // A failure the parser could not put into words names no place either.
    if (error.reason.trimmed().isEmpty())
        return XmlOutputRow(ImageError,
                      tr("There was an error validating the file or one of its linked files."));
    auto row = XmlOutputRow(ImageError, error.reason);
    row->line = error.line;
    row->column = error.column;
    // An error in another file keeps the parser's own line and column, since rows holds only this
    // document's text. An untitled document has an empty path, so an error with an empty url
    // counts as its own.
    if (error.url != documentPath) {
        row->path = error.url;
        if (error.line != 0 && error.column != 0)
            row->lineText = tr("(Outside Current File)");
        return row;
    }
    row->path = documentPath;
    row->document = document;
    const RowPlace place = RowPlaceOf(rows, error.line, error.column);
    row->line = place.line;
    row->column = place.column;
    if (place.line != 0 && place.column != 0 && place.line <= rows.RowCount()) {
        const std::string_view text = rows.Row(place.line - 1);
        row->lineText = HitLineTextAround(QByteArrayView(text.data(), qsizetype(text.size())),
                                          std::size_t(ByteColumnOf(text, place.column)));
    }
    return row;
}

std::unique_ptr<OutputRow> XmlParserFailureRow()
{
    return XmlOutputRow(ImageError, tr("Internal Error (Exception)"));
}

std::unique_ptr<OutputRow> XmlErrorReadFailureRow()
{
    return XmlOutputRow(ImageError, tr("Error loading text into XML DOM"));
}

std::shared_ptr<std::vector<std::unique_ptr<OutputRow>>>
ValidatedRows(const RowsText& rows, const QString& documentPath, quint64 document,
              const std::atomic<bool>& cancel, int maxErrors)
{
    using Rows = std::vector<std::unique_ptr<OutputRow>>;
    const auto one = [](std::unique_ptr<OutputRow> row) {
        auto list = std::make_shared<Rows>();
        list->push_back(std::move(row));
        return list;
    };
    // Nothing may escape into the thread pool.
    XmlValidationResult result;
    try {
        result = ValidateXml(rows.Text(), documentPath, &cancel, maxErrors);
    } catch (const std::exception&) {
        // A cancel wins over the failure: the caller then wants no row at all.
        return cancel ? nullptr : one(XmlParserFailureRow());
    }
    if (result.cancelled || cancel)
        return nullptr;
    // A second try block, so that a failure to make the rows is told apart from a failure of the
    // validator.
    try {
        if (maxErrors <= 0)
            return one(XmlResultRow(result, rows, documentPath, document));
        return std::make_shared<Rows>(XmlResultRows(result, rows, documentPath, document));
    } catch (const std::exception&) {
        return one(XmlErrorReadFailureRow());
    }
}

std::shared_ptr<OutputRow> ValidatedRow(const RowsText& rows, const QString& documentPath,
                                        quint64 document, const std::atomic<bool>& cancel)
{
    const auto rowsMade = ValidatedRows(rows, documentPath, document, cancel, 0);
    if (!rowsMade)
        return nullptr;
    // With maxErrors at 0 a non-null list holds exactly one row, so front() exists and can be
    // moved out; the emptied list goes on return.
    return std::shared_ptr<OutputRow>(std::move(rowsMade->front()));
}
