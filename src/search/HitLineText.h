#pragma once
// The text of a found line as the output window shows it: UTF-8 sequences as
// their characters, other bytes as their Latin-1 characters (as the text view
// does), and control bytes as visible control pictures, so a hit line never
// hides a byte or shows an empty box.

#include <QByteArrayView>
#include <QString>

#include <cstddef>

// Bytes of a long line shown on each side of the place in it.
constexpr std::size_t kHitLineContext = 200;

QString HitLineText(QByteArrayView bytes);
// The line as HitLineText shows it, but of a long line only kHitLineContext
// bytes on each side of byte `at`, with "..." where it was cut: a line of
// megabytes would take the output window seconds to draw.
QString HitLineTextAround(QByteArrayView line, std::size_t at);
