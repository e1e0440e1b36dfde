#pragma once
// What the preview's own address scheme is called, and the type a file is
// served with under it.

#include <QString>

// The scheme a document's preview is shown under.
inline constexpr char kPreviewScheme[] = "orvane-preview";

// The type of the page itself: by name, then by content; text at worst,
// never a download.
QString PreviewMimeType(const QString& name, const QString& file);
