#pragma once
// The text view's own keys (resource 22901). They are consulted only while a
// text view has the focus and win over the main window's shortcuts there.

#include "resources/MenuTables.h"

#include <vector>

namespace Resources {

const std::vector<Accelerator>& TextViewAccelerators();

} // namespace Resources
