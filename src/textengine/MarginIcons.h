#pragma once
// The icons of the selection margin, drawn rather than loaded: the cross of
// a validation error, the digit of a numbered bookmark, a flag for the
// plain bookmark.

#include <QPixmap>

#include <cstdint>

// The icon for a line's flags (first matching flag wins); null when none.
const QPixmap* MarginIconFor(std::uint32_t flags);
