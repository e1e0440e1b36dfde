/*
 * Runs a validation job as a series of readings of one source. The byte order mark and the prolog
 * are read first and decide what follows: a plain well-formedness check, or the DTD pass and then
 * the schema pass, with the ID check last. A further reading needs a Rewind first, and an error,
 * cancellation or read failure keeps the later passes from starting. Errors gather in the job's
 * XmlJobErrors and are moved to their start tags before the result is filled in.
 */
#include "xml/XmlValidation.h"

#include "xml/XmlErrors.h"
#include "xml/XmlLibrary.h"
#include "xml/XmlPasses.h"
#include "xml/XmlProlog.h"
#include "xml/XmlSchemaIds.h"
#include "xml/XmlSchemaSet.h"
#include "xml/XmlSourceValidation.h"
#include "xml/XmlUrl.h"

XmlValidationResult ValidateXml(std::string_view text, const QString& basePath,
                                const std::atomic<bool>* cancel, int maxErrors)
{
    MemoryTextSource source(text);
    return ValidateXmlSource(source, basePath, cancel, maxErrors);
}

bool XmlNamesGrammar(std::string_view text, const QString& basePath)
{
    EnsureXmlLibrary();
    MemoryTextSource source(text);
    // No cancel flag is given, so this reading cannot be stopped from outside. The new source
    // already stands at its first byte.
    XmlFeed feed{source, nullptr};
    const XmlProlog prolog = ReadXmlProlog(feed, PathToXmlUrl(basePath), false);
    return prolog.doctype || !prolog.schemas.isEmpty();
}

XmlValidationResult ValidateXmlSource(XmlTextSource& source, const QString& basePath,
                                      const std::atomic<bool>* cancel, int maxErrors)
{
    RefreshXmlCatalogsIfChanged();
    const XmlCatalogReading catalogs;
    // Must exist before the passes run: they are not handed it, and XmlSchemaSet::Load, for one,
    // fetches it through XmlJobErrors::Current.
    XmlJobErrors errors(maxErrors);
    XmlFeed feed{source, cancel};
    const QByteArray url = PathToXmlUrl(basePath);
    const auto again = [&] {
        if (source.Rewind())
            return true;
        feed.readFailed = true;
        return false;
    };

    if (!source.Rewind())
        feed.readFailed = true;
    const bool markAgrees = !feed.readFailed && CheckByteOrderMark(feed, url);
    const XmlProlog prolog = markAgrees ? ReadXmlProlog(feed, url, true) : XmlProlog();
    // The prolog guarded the source already when it read the root again.
    if (prolog.entities && !feed.limitsLifted) {
        feed.limitsLifted = true;
        // Takes hold at the next Rewind, which again() does before the first validating pass.
        source.Guard(*prolog.entities);
    }
    // again() comes last, so a cancelled or failed job does not touch the source any more.
    if (markAgrees && !feed.cancelled && !feed.readFailed && again()) {
        if (!prolog.doctype && prolog.schemas.isEmpty()) {
            CheckWellFormed(feed, url);
        } else {
            // A DOCTYPE and a schema both: the DTD first, then the schema
            // with the DTD's entities and default attributes. A DOCTYPE that
            // only declares entities for a schema's document is no DTD to
            // validate against.
            if (prolog.doctype && (prolog.schemas.isEmpty() || prolog.doctypeDeclaresElements)) {
                ReadAndValidate(feed, url, kBaseParseOptions | XML_PARSE_DTDVALID, nullptr);
                // Worth a reading of its own only for a document that claims to be standalone, has
                // an external subset and passed the DTD.
                if (prolog.standalone && prolog.externalSubset && !errors.HasError()
                    && !feed.cancelled && !feed.readFailed && again())
                    CheckStandaloneDeclaration(feed, url);
            }
            if (!prolog.schemas.isEmpty() && !errors.HasError() && !feed.cancelled
                && !feed.readFailed) {
                XmlSchemaSet schemas;
                // Load reads the schema files and not the source, so without a DOCTYPE the source
                // is still at its start from the rewind above. With one, the DTD pass may have
                // used it up.
                if (schemas.Load(prolog, url) && (!prolog.doctype || again())) {
                    const int options = kBaseParseOptions
                        | (prolog.doctype ? XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR : 0);
                    ReadAndValidate(feed, url, options, schemas.Schema());
                    // The check parses the document again into a tree, so it is left out after a
                    // fatal error or once the job wants no more errors.
                    if (schemas.MayTypeIds() && !errors.SawFatal() && !errors.Done()
                        && !feed.cancelled && !feed.readFailed && again())
                        XmlSchemaIds::Check(feed, url, OptionsFor(feed, options),
                                            schemas.Schema());
                }
            }
        }
    }

    // Reads the source once more, so it needs one that still works, and it must come before the
    // errors are copied into the result.
    if (!feed.cancelled && !feed.readFailed)
        errors.PlaceAtStartTagIn(source, basePath);
    XmlValidationResult result;
    result.valid = !JobFailed(feed, errors, basePath, result.cancelled, result.error);
    if (!result.valid && !result.cancelled) {
        // A failed reading is reported alone, in place of errors met earlier. Either way the list
        // is not empty for an invalid document.
        if (feed.readFailed || errors.Errors().empty()) {
            result.errors = {result.error};
        } else {
            result.errors = errors.Errors();
            result.moreErrors = errors.More();
        }
    }
    return result;
}
