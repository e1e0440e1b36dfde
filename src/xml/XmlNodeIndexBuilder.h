#pragma once
// Makes a document's node index in one streaming pass with libxml2's reader,
// safe from the network and stopping at the first error, like validation.
// Runs on any thread; no tree of the whole document is ever built.

#include "xml/XmlNodeIndex.h"
#include "xml/XmlTextSource.h"
#include "xml/XmlValidation.h"

#include <QByteArray>

#include <atomic>
#include <cstddef>
#include <optional>
#include <string_view>

struct XmlNodeIndexResult
{
    std::optional<XmlNodeIndex> index;  // set when the text is well-formed
    bool cancelled = false;
    XmlError error;                     // the first error, when neither
};

XmlNodeIndexResult BuildXmlNodeIndex(std::string_view text, const QString& basePath,
                                     const std::atomic<bool>* cancel = nullptr);
// The index keeps a share of the text and points into it for values that are
// the text's own bytes, so it takes about half the memory.
XmlNodeIndexResult BuildXmlNodeIndex(const QByteArray& text, const QString& basePath,
                                     const std::atomic<bool>* cancel = nullptr);
// sizeHint: about how many bytes the source holds, 0 when not known.
XmlNodeIndexResult BuildXmlNodeIndex(XmlTextSource& source, const QString& basePath,
                                     const std::atomic<bool>* cancel = nullptr,
                                     std::size_t sizeHint = 0);
