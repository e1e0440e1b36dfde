#pragma once
// The text view's own keys (resource 22901). They are consulted only while a
// text view has the focus and win over the main window's shortcuts there.

#include "resources/MenuTables.h"

#include <vector>

namespace Resources {

const std::vector<Accelerator>& TextViewAccelerators();

} // namespace Resources

// The command of a key of the table above, 0 when the key is not in it. The
// argument is a Qt key code with its modifier bits (QKeyCombination's combined
// form; the keypad bit is ignored). Defined with the text view, which parses
// the table's key text with Qt; this library has no Qt to do so.
int TextViewKeyCommand(int qtKeyWithModifiers);
