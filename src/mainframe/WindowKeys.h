#pragma once
// The keys every multi-document program has for its document windows:
// Ctrl+F6 and Ctrl+Tab to the next window (with Shift: back), Ctrl+F4 to
// close the active one.

class QMdiArea;
class QWidget;

// The keys work anywhere in frame, a text view with the focus included.
void InstallWindowKeys(QWidget& frame, QMdiArea& area);
