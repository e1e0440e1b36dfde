#pragma once
// ValidateXml over any source of a document's bytes, so that a file can be
// validated as it is read instead of being loaded into memory first.

#include "xml/XmlTextSource.h"
#include "xml/XmlValidation.h"

// When reading the source fails, the result is not valid and
// source.ReadError() is set.
XmlValidationResult ValidateXmlSource(XmlTextSource& source, const QString& basePath,
                                      const std::atomic<bool>* cancel = nullptr,
                                      int maxErrors = 0);
