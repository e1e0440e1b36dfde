#pragma once
// The text of a found line as the output window shows it: UTF-8 sequences as
// their characters, other bytes as their Latin-1 characters (as the text view
// does), and control bytes as visible control pictures, so a hit line never
// hides a byte or shows an empty box.

#include <QByteArrayView>
#include <QString>

QString HitLineText(QByteArrayView bytes);
