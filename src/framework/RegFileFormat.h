#pragma once
// The settings file's text: a registry export ("Windows Registry Editor
// Version 5.00") so people and other tools can read and edit it.

#include "framework/SettingsStore.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

namespace RegFile {

struct Section
{
    QString path;  // relative to the root key; empty for the root itself
    std::vector<SettingsStore::Value> values;
};

// The sections below rootKey in file order, or nullopt when the text is not a
// readable export. Accepts UTF-8 (with or without BOM) and UTF-16LE with BOM,
// LF or CRLF, comments and keys outside rootKey (skipped). Values of types the
// store cannot hold (hex(2), hex(7), ...) are skipped; a repeated value or
// section merges into its first place.
std::optional<std::vector<Section>> Parse(const QByteArray& data, const QString& rootKey);

// UTF-8 text with LF line ends. Strings that cannot sit on one quoted line
// (CR, LF, NUL, unpaired surrogates) are written as hex(1) UTF-16LE. A section
// or value name containing a line feed has no written form and is left out.
QByteArray Serialise(const std::vector<Section>& sections, const QString& rootKey);

} // namespace RegFile
