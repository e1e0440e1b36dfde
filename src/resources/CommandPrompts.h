#pragma once
// The command part of the string table; LoadString reaches it too.

namespace Resources {

// "prompt\ntool tip" of a command, nullptr when it has none.
const char* LoadCommandString(int commandId);

} // namespace Resources
