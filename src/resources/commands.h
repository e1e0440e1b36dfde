#pragma once
// Command, control-bar and resource identifiers. The numbers are shared by
// menus, accelerators, toolbars, the string table and the command route, so
// they must never be renumbered. The commands themselves are listed once, in
// CommandIds.def.

// Placeholder id: menu and toolbar separators, the status bar's message pane
constexpr int ID_SEPARATOR = 0;

// ---------------------------------------------------------------- Resources

// Menus (128 is also the main frame's toolbar, accelerator and icon id)
constexpr int IDR_MAINFRAME = 128;         // no-document menu
constexpr int IDR_DOCUMENT = 129;          // document menu and document string
constexpr int IDR_CONTEXT_FILE = 161;      // explorer: file node
constexpr int IDR_CONTEXT_PROJECT = 162;   // explorer: project node
constexpr int IDR_CONTEXT_FOLDER = 164;    // explorer: folder node
constexpr int IDR_CONTEXT_EDIT = 165;      // source view
constexpr int IDR_CONTEXT_ELEMENT = 166;   // XML tree node menus, 166..169
constexpr int IDR_CONTEXT_ATTRIBUTE = 167;
constexpr int IDR_CONTEXT_TEXT = 168;
constexpr int IDR_CONTEXT_COMMENT = 169;

// Toolbars
constexpr int IDR_TOOLBAR_STANDARD = IDR_MAINFRAME;
constexpr int IDR_TOOLBAR_PROJECT = 135;
constexpr int IDR_TOOLBAR_FULLSCREEN = 141;
constexpr int IDR_TOOLBAR_FIND = 143;

// Accelerator tables
constexpr int IDR_ACCEL_MAIN = IDR_MAINFRAME;
constexpr int IDR_ACCEL_TEXT_VIEW = 22901;

// Dialogs
constexpr int IDD_ABOUT = 100;
constexpr int IDD_OPTIONS_GENERAL = 130;
constexpr int IDD_OPTIONS_EDITOR = 131;
constexpr int IDD_ADD_FOLDER = 134;
constexpr int IDD_OPTIONS = 138;
constexpr int IDD_FIND_IN_FILES = 171;
constexpr int IDD_GOTO_LINE = 175;
constexpr int IDD_OPEN_URL = 178;
constexpr int IDD_OPTIONS_XML_TREE = 180;
constexpr int IDD_FIND = 8601;
constexpr int IDD_REPLACE = 8602;
constexpr int IDD_OPTIONS_PROJECT_BAR = 8603;
constexpr int IDD_OPTIONS_VIEWS = 8604;

// Bitmaps, icons and cursors
constexpr int IDI_APPLICATION_ICON = IDR_MAINFRAME;
constexpr int IDI_DOCUMENT_ICON = 150;       // child frame icon of an untitled file
constexpr int IDB_PROJECT_TREE = 130;        // explorer tree images
constexpr int IDB_XML_TREE = 133;            // XML tree node images
constexpr int IDB_MENU_EXTRA = 156;          // menu-only icons after the toolbar ones
constexpr int IDB_TOOLBAR_PROJECT = 158;
constexpr int IDB_TOOLBAR_FIND = 159;
constexpr int IDB_TOOLBAR_STANDARD = 160;
constexpr int IDB_OUTPUT = 170;              // output row images
constexpr int IDB_MARGIN_ICONS = 22902;      // text view selection margin
constexpr int IDC_MARGIN_CURSOR = 22900;

// ---------------------------------------------------- Control-bar window ids

constexpr int IDW_TOOLBAR_STANDARD = 0xE800;
constexpr int IDW_STATUS_BAR = 0xE801;
constexpr int IDW_FIND_TOOLBAR = 0xE820;
constexpr int IDW_TAB_STRIP = 0xE820;        // inside child frames and the output bar
constexpr int IDW_EXPLORER = 0xE821;
constexpr int IDW_FULLSCREEN_TOOLBAR = 0xE822;
constexpr int IDW_OUTPUT = 0xE823;
constexpr int IDW_PROJECT_TOOLBAR = 0xE824;
constexpr int IDW_PANE_FIRST = 0xE900;       // the shown view or splitter
constexpr int IDW_PANE_LAST = 0xE9FF;        // a hidden view

// Status bar indicator panes (each is also the string id of its text)
constexpr int ID_INDICATOR_CAPS = 59137;
constexpr int ID_INDICATOR_NUM = 59138;
constexpr int ID_INDICATOR_SCRL = 59139;
constexpr int ID_INDICATOR_OVR = 59140;
constexpr int ID_INDICATOR_READ = 59148;
constexpr int ID_INDICATOR_POSITION = 59200;

// ----------------------------------------------------------------- Commands

#define ORVANE_COMMAND(name, number) constexpr int name = number;
#include "resources/CommandIds.def"
#undef ORVANE_COMMAND

// Range ends over the commands above
constexpr int ID_FILE_MRU_LAST = 57619;      // four recent files, the first is the placeholder
constexpr int ID_PROJECT_MRU_LAST = 32848;   // four recent projects, likewise

// Caret movement; each SELECT_ form is its MOVE_ form + 1 and extends the selection
constexpr int ID_EDIT_MOVE_FIRST = ID_EDIT_MOVE_LEFT;
constexpr int ID_EDIT_MOVE_LAST = ID_EDIT_SELECT_TEXT_END;

// Numbered bookmarks: toggle n = ..._FIRST + n, go to n = ..._FIRST + n
constexpr int ID_EDIT_TOGGLE_BOOKMARK_FIRST = ID_EDIT_TOGGLE_BOOKMARK_0;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_LAST = ID_EDIT_TOGGLE_BOOKMARK_9;
constexpr int ID_EDIT_GOTO_BOOKMARK_FIRST = ID_EDIT_GOTO_BOOKMARK_0;
constexpr int ID_EDIT_GOTO_BOOKMARK_LAST = ID_EDIT_GOTO_BOOKMARK_9;

// "Move to" sub-menu: one item per open project, rebuilt on opening. All
// eight ids are cleared, but only the first seven are handled. The last one
// shares its number with ID_XML_TREE_EDIT_NAME.
constexpr int ID_EXPLORER_MOVE_TO_PROJECT_HANDLED_LAST = 32872;
constexpr int ID_EXPLORER_MOVE_TO_PROJECT_LAST = 32873;
// How many projects the "Move to" entries can move to.
constexpr int kMoveToProjectCommands =
    ID_EXPLORER_MOVE_TO_PROJECT_HANDLED_LAST - ID_EXPLORER_MOVE_TO_PROJECT_FIRST + 1;
