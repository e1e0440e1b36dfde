#pragma once
// Freeing what a cancelled job leaves behind. libxml2 tears a validating
// reader down node by node and ID by ID: a quarter of a second and more for
// a large document, which a cancelled job need not wait for. The frees run
// in order on one background thread; the process waits for them only when
// it ends through its static destructors.

#include <functional>

void FreeInBackground(std::function<void()> free);
