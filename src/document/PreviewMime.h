#pragma once
// What the preview's own address scheme is called, and the type a file is
// served with under it.

#include <QString>

// The scheme a modified document's preview is shown under.
inline constexpr char kPreviewScheme[] = "orvane-preview";

// By name, then by content; the document itself is text at worst, never a
// download.
QString PreviewMimeType(const QString& name, const QString& file, bool isDocument);
