#pragma once
// The browser preview lives in a module of its own, loaded the first time a
// preview is shown: starting the program, and its command-line tools, never
// loads the web engine.

class CView;
class QWidget;

// Whether the module is installed beside the program.
bool BrowserViewAvailable();
// A new preview view; null when the module cannot be loaded, which is said
// once on the output window.
CView* CreateBrowserView(QWidget* parent);
