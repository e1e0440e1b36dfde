#pragma once
// Menus, accelerators, toolbars and status-bar panes as data. The main frame
// builds its menus, actions and bars from these tables, so one table edit
// changes every place a command appears.

#include <utility>
#include <vector>

namespace Resources {

struct MenuItem
{
    enum Kind { Command, Separator, Popup };
    Kind kind = Command;
    const char* text = "";       // as stored: "&" mnemonics, key names after "\t"
    int id = 0;                  // Command only
    std::vector<MenuItem> items; // Popup only
};

// Menu resources: IDR_MAINFRAME (128, no document) and IDR_DOCUMENT (129).
// Returns nullptr for an unknown resource id.
const std::vector<MenuItem>* LoadMenuTable(int resourceId);

struct Accelerator
{
    const char* keys;  // portable QKeySequence text, e.g. "Ctrl+Shift+N"
    int id;
};
// The main window's accelerator table (resource 128).
const std::vector<Accelerator>& MainAccelerators();
// Keys the menus show for commands that neither the main table nor the text
// view's table binds; they work throughout the main window.
const std::vector<Accelerator>& MenuKeys();

struct ToolBar
{
    int resourceId;            // 128, 135, 143, 141
    const char* title;         // the bar's window text
    int controlId;             // 0xE800 ...
    std::vector<int> buttons;  // command ids, 0 for a separator
};
// Standard, Project, Find, Full Screen, in creation order.
const std::vector<ToolBar>& ToolBars();

// Status-bar panes in order; 0 is the message pane.
const std::vector<int>& StatusPanes();

// Command id -> index in the menu image list, in table order.
const std::vector<std::pair<int, int>>& MenuIconTable();
// Freedesktop icon-theme name standing in for each menu image index.
const char* MenuIconName(int imageIndex);

} // namespace Resources
