#pragma once
// The row a typed line number leads to.

#include <QString>

// Read as the C library's atoi reads (leading blanks, optional sign, digits;
// no digits is 0, and a number too large for an int saturates), then kept
// within 1..lineCount; returns the zero-based row.
int GoToLineRow(const QString& typed, int lineCount);
