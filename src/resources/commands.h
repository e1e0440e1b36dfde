#pragma once
// Command, control-bar and resource identifiers. The numbers are shared by
// menus, accelerators, toolbars, the string table and the command route, so
// they must never be renumbered.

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

// File menu
constexpr int ID_FILE_NEW = 57600;
constexpr int ID_FILE_OPEN = 57601;
constexpr int ID_FILE_CLOSE = 57602;         // "Close Current Window"
constexpr int ID_FILE_SAVE = 57603;
constexpr int ID_FILE_SAVE_AS = 57604;
constexpr int ID_FILE_PRINT_SETUP = 57606;
constexpr int ID_FILE_PRINT = 57607;
constexpr int ID_FILE_PRINT_DIRECT = 57608;  // prints without the dialog; no menu item
constexpr int ID_FILE_PRINT_PREVIEW = 57609;
constexpr int ID_FILE_OPEN_URL = 32861;
constexpr int ID_FILE_PROPERTIES = 32772;
constexpr int ID_FILE_SAVE_ALL = 32779;

// Recent files and projects: four entries each, the first is the placeholder
constexpr int ID_FILE_MRU_FIRST = 57616;
constexpr int ID_FILE_MRU_LAST = 57619;
constexpr int ID_PROJECT_MRU_FIRST = 32845;
constexpr int ID_PROJECT_MRU_LAST = 32848;

// Application
constexpr int ID_APP_ABOUT = 57664;
constexpr int ID_APP_EXIT = 57665;

// Edit menu
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_SELECT_ALL = 57642;
constexpr int ID_EDIT_UNDO = 57643;
constexpr int ID_EDIT_REDO = 57644;
constexpr int ID_EDIT_READ_ONLY = 32771;
constexpr int ID_EDIT_UPPERCASE = 32806;     // no handler anywhere: always greyed
constexpr int ID_EDIT_LOWERCASE = 32810;     // no handler anywhere: always greyed

// Text editing keys
constexpr int ID_EDIT_DELETE = 37000;
constexpr int ID_EDIT_DELETE_BACK = 37001;
constexpr int ID_EDIT_DELETE_WORD_BACK = 37002;  // bound, but has no handler
constexpr int ID_EDIT_TAB = 37003;
constexpr int ID_EDIT_UNTAB = 37004;
constexpr int ID_EDIT_TOGGLE_OVERWRITE = 37005;

// Caret movement; each SELECT_ form is its MOVE_ form + 1 and extends the selection
constexpr int ID_EDIT_MOVE_FIRST = 37100;
constexpr int ID_EDIT_MOVE_LEFT = 37100;
constexpr int ID_EDIT_SELECT_LEFT = 37101;
constexpr int ID_EDIT_MOVE_RIGHT = 37102;
constexpr int ID_EDIT_SELECT_RIGHT = 37103;
constexpr int ID_EDIT_MOVE_WORD_LEFT = 37104;
constexpr int ID_EDIT_SELECT_WORD_LEFT = 37105;
constexpr int ID_EDIT_MOVE_WORD_RIGHT = 37106;
constexpr int ID_EDIT_SELECT_WORD_RIGHT = 37107;
constexpr int ID_EDIT_MOVE_UP = 37108;
constexpr int ID_EDIT_SELECT_UP = 37109;
constexpr int ID_EDIT_MOVE_DOWN = 37110;
constexpr int ID_EDIT_SELECT_DOWN = 37111;
constexpr int ID_EDIT_SCROLL_UP = 37112;
constexpr int ID_EDIT_SCROLL_DOWN = 37113;
constexpr int ID_EDIT_MOVE_PAGE_UP = 37114;
constexpr int ID_EDIT_SELECT_PAGE_UP = 37115;
constexpr int ID_EDIT_MOVE_PAGE_DOWN = 37116;
constexpr int ID_EDIT_SELECT_PAGE_DOWN = 37117;
constexpr int ID_EDIT_MOVE_LINE_END = 37118;
constexpr int ID_EDIT_SELECT_LINE_END = 37119;
constexpr int ID_EDIT_MOVE_HOME = 37120;
constexpr int ID_EDIT_SELECT_HOME = 37121;
constexpr int ID_EDIT_MOVE_TEXT_BEGIN = 37122;
constexpr int ID_EDIT_SELECT_TEXT_BEGIN = 37123;
constexpr int ID_EDIT_MOVE_TEXT_END = 37124;
constexpr int ID_EDIT_SELECT_TEXT_END = 37125;
constexpr int ID_EDIT_MOVE_LAST = 37125;

// Numbered bookmarks: toggle n = ..._FIRST + n, go to n = ..._FIRST + n
constexpr int ID_EDIT_TOGGLE_BOOKMARK_FIRST = 37200;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_0 = 37200;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_1 = 37201;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_2 = 37202;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_3 = 37203;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_4 = 37204;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_5 = 37205;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_6 = 37206;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_7 = 37207;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_8 = 37208;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_9 = 37209;
constexpr int ID_EDIT_TOGGLE_BOOKMARK_LAST = 37209;
constexpr int ID_EDIT_GOTO_BOOKMARK_FIRST = 37210;
constexpr int ID_EDIT_GOTO_BOOKMARK_0 = 37210;
constexpr int ID_EDIT_GOTO_BOOKMARK_1 = 37211;
constexpr int ID_EDIT_GOTO_BOOKMARK_2 = 37212;
constexpr int ID_EDIT_GOTO_BOOKMARK_3 = 37213;
constexpr int ID_EDIT_GOTO_BOOKMARK_4 = 37214;
constexpr int ID_EDIT_GOTO_BOOKMARK_5 = 37215;
constexpr int ID_EDIT_GOTO_BOOKMARK_6 = 37216;
constexpr int ID_EDIT_GOTO_BOOKMARK_7 = 37217;
constexpr int ID_EDIT_GOTO_BOOKMARK_8 = 37218;
constexpr int ID_EDIT_GOTO_BOOKMARK_9 = 37219;
constexpr int ID_EDIT_GOTO_BOOKMARK_LAST = 37219;
constexpr int ID_EDIT_CLEAR_NUMBERED_BOOKMARKS = 37220;

// Unnumbered bookmarks (line flag)
constexpr int ID_EDIT_TOGGLE_BOOKMARK = 37223;
constexpr int ID_EDIT_NEXT_BOOKMARK = 37224;
constexpr int ID_EDIT_PREV_BOOKMARK = 37225;
constexpr int ID_EDIT_CLEAR_BOOKMARKS = 37226;

// Search menu
constexpr int ID_EDIT_FIND = 57636;
constexpr int ID_EDIT_FIND_NEXT = 57640;
constexpr int ID_EDIT_FIND_PREVIOUS = 37126;
constexpr int ID_EDIT_REPLACE = 57641;
constexpr int ID_SEARCH_FIND_IN_FILES = 32823;
constexpr int ID_SEARCH_GOTO_LINE = 32811;

// View menu
constexpr int ID_VIEW_TOOLBAR = 59392;       // the Standard toolbar
constexpr int ID_VIEW_STATUS_BAR = 59393;
constexpr int ID_VIEW_PROJECT_TOOLBAR = 32783;
constexpr int ID_VIEW_FIND_TOOLBAR = 32821;
constexpr int ID_VIEW_PROJECT_MANAGER = 32780;
constexpr int ID_VIEW_OUTPUT = 32781;
constexpr int ID_VIEW_PROPERTIES = 32782;    // always disabled
constexpr int ID_VIEW_FULLSCREEN = 32817;
constexpr int ID_VIEW_LINE_NUMBERS = 32960;
constexpr int ID_VIEW_HIGHLIGHT_LINE = 32961;

// Project menu and toolbar
constexpr int ID_PROJECT_OPEN = 32776;
constexpr int ID_PROJECT_NEW = 32777;
constexpr int ID_PROJECT_SAVE = 32790;
constexpr int ID_PROJECT_CLOSE = 32791;
constexpr int ID_PROJECT_SAVE_AS = 32797;
constexpr int ID_PROJECT_NEW_FOLDER = 32801;
constexpr int ID_PROJECT_REMOVE = 32807;
constexpr int ID_PROJECT_ADD_FOLDERS = 32808;
constexpr int ID_PROJECT_ADD_FILES = 32809;
constexpr int ID_PROJECT_PROPERTIES = 32816;
constexpr int ID_PROJECT_REFRESH = 32859;

// Project explorer node menus
constexpr int ID_EXPLORER_OPEN = 32820;
constexpr int ID_EXPLORER_RENAME_FILE = 32853;
constexpr int ID_EXPLORER_RENAME_FOLDER = 32854;
constexpr int ID_EXPLORER_RENAME_PROJECT = 32855;

// "Move to" sub-menu: one item per open project, rebuilt on opening. All
// eight ids are cleared, but only the first seven are handled. The last one
// shares its number with ID_XML_TREE_EDIT_NAME.
constexpr int ID_EXPLORER_MOVE_TO_PROJECT_FIRST = 32866;
constexpr int ID_EXPLORER_MOVE_TO_PROJECT_HANDLED_LAST = 32872;
constexpr int ID_EXPLORER_MOVE_TO_PROJECT_LAST = 32873;

// Tools menu
constexpr int ID_TOOLS_LOCATE_IN_EXPLORER = 32862;
constexpr int ID_TOOLS_OPEN_IN_DEFAULT_VIEWER = 32864;
constexpr int ID_TOOLS_VALIDATE_FILE = 32896;
constexpr int ID_TOOLS_OPTIONS = 32814;

// Window menu and pane cycling
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr int ID_WINDOW_TILE_VERT = 57652;
constexpr int ID_WINDOW_CLOSE_ALL = 32860;
constexpr int ID_NEXT_PANE = 57680;
constexpr int ID_PREV_PANE = 57681;

// Help menu
constexpr int ID_HELP_CONTENTS = 32851;
constexpr int ID_HELP_INDEX = 57666;
constexpr int ID_HELP_SEARCH = 32852;
constexpr int ID_HELP_HOMEPAGE = 32849;

// XML tree node menus; the editing ones exist but do nothing
constexpr int ID_XML_TREE_EXPAND_COLLAPSE = 32892;
constexpr int ID_XML_TREE_EXPAND_ALL = 32894;
constexpr int ID_XML_TREE_COLLAPSE_ALL = 32895;
constexpr int ID_XML_TREE_EDIT_NAME = 32873;
constexpr int ID_XML_TREE_EDIT_VALUE = 32874;
constexpr int ID_XML_TREE_INSERT_ATTRIBUTE = 32880;
constexpr int ID_XML_TREE_INSERT_COMMENT = 32881;
constexpr int ID_XML_TREE_INSERT_TEXT = 32882;
constexpr int ID_XML_TREE_EDIT_COMMENT = 32883;
constexpr int ID_XML_TREE_EDIT_ELEMENT_NAME = 32884;
constexpr int ID_XML_TREE_INSERT_ELEMENT = 32885;
constexpr int ID_XML_TREE_EDIT_TEXT = 32886;
