/*
 * Supplies the fixed content of the main window's menus, context menus, keys, toolbars, status
 * panes and menu images as plain data. Small helpers build MenuItem trees, which the Build
 * functions assemble into whole menus, and LoadMenuTable picks one by resource id. The other
 * tables are tied to the menus only through command ids, so one command may appear in several of
 * them. Each table is built on the first call that needs it, then shared and never changed; the
 * references and pointers handed out stay valid until the program ends.
 */
#include "resources/MenuTables.h"

#include "resources/commands.h"

#include <array>

namespace Resources {

namespace {

// The text can carry a mnemonic after '&' and, after a tab, the key to show. That key is a label
// only: the tables that pair keys with commands are MainAccelerators and MenuKeys, and neither is
// derived from these texts.
MenuItem Cmd(const char* text, int id)
{
    return {MenuItem::Command, text, id, {}};
}

MenuItem Sep()
{
    // Id 0 does not mark a separator by itself, since popups have it too; the kind has to be
    // looked at.
    return {MenuItem::Separator, "", 0, {}};
}

MenuItem Popup(const char* text, std::vector<MenuItem> items)
{
    // The list comes in by value and is moved on, so a nested popup's whole subtree passes upwards
    // without another copy at this step.
    return {MenuItem::Popup, text, 0, std::move(items)};
}

// The MRU lists fill these placeholders in when the menu opens.
MenuItem RecentFilesPopup()
{
    return Popup("Recent Files", {Cmd("Recent File", ID_FILE_MRU_FIRST)});
}

MenuItem RecentProjectsPopup()
{
    return Popup("Recent Projects", {Cmd("Recent Project", ID_PROJECT_MRU_FIRST)});
}

MenuItem BookmarksPopup()
{
    // Each digit in a text is paired with its id by hand, so the two have to be kept in step. Only
    // the Edit menu of the main window includes this popup; the editor's context menu does not.
    return Popup("&Bookmarks", {
        Cmd("Goto Bookmark 0", ID_EDIT_GOTO_BOOKMARK_0),
        Cmd("Goto Bookmark 1", ID_EDIT_GOTO_BOOKMARK_1),
        Cmd("Goto Bookmark 2", ID_EDIT_GOTO_BOOKMARK_2),
        Cmd("Goto Bookmark 3", ID_EDIT_GOTO_BOOKMARK_3),
        Cmd("Goto Bookmark 4", ID_EDIT_GOTO_BOOKMARK_4),
        Cmd("Goto Bookmark 5", ID_EDIT_GOTO_BOOKMARK_5),
        Cmd("Goto Bookmark 6", ID_EDIT_GOTO_BOOKMARK_6),
        Cmd("Goto Bookmark 7", ID_EDIT_GOTO_BOOKMARK_7),
        Cmd("Goto Bookmark 8", ID_EDIT_GOTO_BOOKMARK_8),
        Cmd("Goto Bookmark 9", ID_EDIT_GOTO_BOOKMARK_9),
        Sep(),
        Cmd("Toggle Bookmark 0", ID_EDIT_TOGGLE_BOOKMARK_0),
        Cmd("Toggle Bookmark 1", ID_EDIT_TOGGLE_BOOKMARK_1),
        Cmd("Toggle Bookmark 2", ID_EDIT_TOGGLE_BOOKMARK_2),
        Cmd("Toggle Bookmark 3", ID_EDIT_TOGGLE_BOOKMARK_3),
        Cmd("Toggle Bookmark 4", ID_EDIT_TOGGLE_BOOKMARK_4),
        Cmd("Toggle Bookmark 5", ID_EDIT_TOGGLE_BOOKMARK_5),
        Cmd("Toggle Bookmark 6", ID_EDIT_TOGGLE_BOOKMARK_6),
        Cmd("Toggle Bookmark 7", ID_EDIT_TOGGLE_BOOKMARK_7),
        Cmd("Toggle Bookmark 8", ID_EDIT_TOGGLE_BOOKMARK_8),
        Cmd("Toggle Bookmark 9", ID_EDIT_TOGGLE_BOOKMARK_9),
    });
}

// The undo and clipboard items both Edit menus start with.
std::vector<MenuItem> EditItems(std::vector<MenuItem> more)
{
    // Nothing is put between Select All and the caller's items. That is why the context menu's
    // list begins with a separator of its own, while the Edit menu's begins with Delete, which
    // then stands in the same group as the clipboard items.
    std::vector<MenuItem> items = {
        Cmd("&Undo\tCtrl+Z", ID_EDIT_UNDO),
        Cmd("&Redo\tCtrl+Y", ID_EDIT_REDO),
        Sep(),
        Cmd("Cu&t\tCtrl+X", ID_EDIT_CUT),
        Cmd("&Copy\tCtrl+C", ID_EDIT_COPY),
        Cmd("&Paste\tCtrl+V", ID_EDIT_PASTE),
        Cmd("&Select All\tCtrl+A", ID_EDIT_SELECT_ALL),
    };
    // The items can be moved out because the parameter is this function's own vector; the
    // bookmarks popup goes over with its twenty commands.
    for (MenuItem& item : more)
        items.push_back(std::move(item));
    return items;
}

MenuItem EditPopup()
{
    return Popup("&Edit", EditItems({
        Cmd("&Delete\tDel", ID_EDIT_DELETE),
        Sep(),
        Cmd("Tab Selection\tTab", ID_EDIT_TAB),
        Cmd("Untab  Selection\tShift+Tab", ID_EDIT_UNTAB),
        Cmd("Uppercase Selection\tCtrl+U", ID_EDIT_UPPERCASE),
        Cmd("Lowercase Selection\tCtrl+L", ID_EDIT_LOWERCASE),
        Sep(),
        BookmarksPopup(),
        Sep(),
        Cmd("&Read-Only", ID_EDIT_READ_ONLY),
    }));
}

MenuItem SearchPopup()
{
    return Popup("&Search", {
        Cmd("&Find...\tCtrl+F", ID_EDIT_FIND),
        Cmd("Find &Next\tF3", ID_EDIT_FIND_NEXT),
        Cmd("Find Pre&vious\tShift+F3", ID_EDIT_FIND_PREVIOUS),
        Cmd("&Replace...\tCtrl+R", ID_EDIT_REPLACE),
        Cmd("Find in Files...", ID_SEARCH_FIND_IN_FILES),
        Sep(),
        Cmd("Goto Line...\tCtrl+G", ID_SEARCH_GOTO_LINE),
    });
}

MenuItem ViewPopup()
{
    return Popup("&View", {
        Popup("&Toolbars", {
            Cmd("&Main Toolbar", ID_VIEW_TOOLBAR),
            Cmd("&Project Toolbar", ID_VIEW_PROJECT_TOOLBAR),
            Cmd("&Find Toolbar", ID_VIEW_FIND_TOOLBAR),
        }),
        Sep(),
        Cmd("&Project Manager", ID_VIEW_PROJECT_MANAGER),
        Cmd("P&roperties", ID_VIEW_PROPERTIES),
        Cmd("&Output", ID_VIEW_OUTPUT),
        Cmd("&Status Bar", ID_VIEW_STATUS_BAR),
        Sep(),
        Cmd("Line &Numbers", ID_VIEW_LINE_NUMBERS),
        Cmd("&Highlight Current Line", ID_VIEW_HIGHLIGHT_LINE),
        Sep(),
        Cmd("&Full Screen\tF11", ID_VIEW_FULLSCREEN),
    });
}

MenuItem ProjectPopup()
{
    return Popup("&Project", {
        Cmd("Re&fresh Project", ID_PROJECT_REFRESH),
        Sep(),
        Cmd("New Fol&der...", ID_PROJECT_NEW_FOLDER),
        Cmd("&Add Files...", ID_PROJECT_ADD_FILES),
        Cmd("Add Fo&lders...", ID_PROJECT_ADD_FOLDERS),
        Cmd("&Remove from Project", ID_PROJECT_REMOVE),
        Sep(),
        Cmd("&Project Properties", ID_PROJECT_PROPERTIES),
        Sep(),
        Cmd("&Close Project", ID_PROJECT_CLOSE),
    });
}

MenuItem ToolsPopup(bool withDocument)
{
    // The first group already ends with a separator, so whatever follows must begin with a
    // command.
    std::vector<MenuItem> items = {
        Cmd("Open in Default Viewer\tF5", ID_TOOLS_OPEN_IN_DEFAULT_VIEWER),
        Cmd("&Locate in Explorer\tShft+F5", ID_TOOLS_LOCATE_IN_EXPLORER),
        Sep(),
    };
    // Validate File brings its own separator along. Added outside this branch, that separator
    // would follow the one above directly when there is no document. The popup has 4 entries
    // without a document and 6 with one.
    if (withDocument) {
        items.push_back(
            Cmd("&Validate File (Interpret as XML)\tF8", ID_TOOLS_VALIDATE_FILE));
        items.push_back(Sep());
    }
    items.push_back(Cmd("&Options...", ID_TOOLS_OPTIONS));
    return Popup("&Tools", std::move(items));
}

MenuItem WindowPopup()
{
    // Close Current Window sends the File group's ID_FILE_CLOSE, while closing all windows has an
    // id of the window group.
    return Popup("&Window", {
        Cmd("&Cascade", ID_WINDOW_CASCADE),
        Cmd("&Tile Horizontally", ID_WINDOW_TILE_HORZ),
        Cmd("Tile &Vertically", ID_WINDOW_TILE_VERT),
        Cmd("&Arrange Icons", ID_WINDOW_ARRANGE),
        Sep(),
        Cmd("C&lose Current Window", ID_FILE_CLOSE),
        Cmd("Cl&ose All Windows", ID_WINDOW_CLOSE_ALL),
    });
}

MenuItem HelpPopup()
{
    return Popup("&Help", {
        Cmd("&Contents\tF1", ID_HELP_CONTENTS),
        Cmd("&Index...", ID_HELP_INDEX),
        Cmd("&Search...", ID_HELP_SEARCH),
        Sep(),
        Cmd("&About Orvane Studio...", ID_APP_ABOUT),
        Cmd("QX Software &Homepage", ID_HELP_HOMEPAGE),
    });
}

std::vector<MenuItem> BuildNoDocumentMenu()
{
    // The order of the popups differs from the document menu: View is at index 1 here and at 3
    // there, Project at 3 and 4. Code that looks for a popup must not rely on one position for
    // both menus. The two File popups are written out separately, so a command meant for both has
    // to be added twice.
    return {
        Popup("&File", {
            Cmd("&New File\tCtrl+N", ID_FILE_NEW),
            Cmd("&Open File...\tCtrl+O", ID_FILE_OPEN),
            Cmd("Open from &URL...", ID_FILE_OPEN_URL),
            Sep(),
            Cmd("Ne&w Project...\tCtrl+Shft+N", ID_PROJECT_NEW),
            Cmd("Open Pro&ject...\tCtrl+Shft+O", ID_PROJECT_OPEN),
            Sep(),
            Cmd("Sa&ve Project\tCtrl+Shift+S", ID_PROJECT_SAVE),
            Cmd("Save Proje&ct As...", ID_PROJECT_SAVE_AS),
            Cmd("Save Al&l\tCtrl+L", ID_FILE_SAVE_ALL),
            Sep(),
            Cmd("Print Se&tup...", ID_FILE_PRINT_SETUP),
            Sep(),
            RecentFilesPopup(),
            RecentProjectsPopup(),
            Sep(),
            Cmd("E&xit", ID_APP_EXIT),
        }),
        ViewPopup(),
        SearchPopup(),
        ProjectPopup(),
        ToolsPopup(false),
        HelpPopup(),
    };
}

std::vector<MenuItem> BuildDocumentMenu()
{
    return {
        Popup("&File", {
            Cmd("&New File\tCtrl+N", ID_FILE_NEW),
            Cmd("&Open File...\tCtrl+O", ID_FILE_OPEN),
            Cmd("Open from &URL...", ID_FILE_OPEN_URL),
            Sep(),
            Cmd("Ne&w Project...\tCtrl+Shft+N", ID_PROJECT_NEW),
            Cmd("Open Pro&ject...\tCtrl+Shft+O", ID_PROJECT_OPEN),
            Sep(),
            Cmd("&Save File\tCtrl+S", ID_FILE_SAVE),
            Cmd("Save File &As...", ID_FILE_SAVE_AS),
            Cmd("Sa&ve Project\tCtrl+Shift+S", ID_PROJECT_SAVE),
            Cmd("Save Proje&ct As...", ID_PROJECT_SAVE_AS),
            Cmd("Save Al&l\tCtrl+L", ID_FILE_SAVE_ALL),
            Sep(),
            Cmd("P&rint Preview", ID_FILE_PRINT_PREVIEW),
            Cmd("Print Se&tup...", ID_FILE_PRINT_SETUP),
            Cmd("&Print...\tCtrl+P", ID_FILE_PRINT),
            Sep(),
            Cmd("File Propert&ies...", ID_FILE_PROPERTIES),
            Sep(),
            RecentFilesPopup(),
            RecentProjectsPopup(),
            Sep(),
            Cmd("E&xit", ID_APP_EXIT),
        }),
        EditPopup(),
        SearchPopup(),
        ViewPopup(),
        ProjectPopup(),
        ToolsPopup(true),
        WindowPopup(),
        HelpPopup(),
    };
}

std::vector<MenuItem> BuildEditContextMenu()
{
    // Like the other context menus here, this one is a list of a single popup. The entries to show
    // lie one level down, in that popup's own items.
    return {
        Popup("Edit", EditItems({
            Sep(),
            Cmd("&Find...\tCtrl+F", ID_EDIT_FIND),
            Sep(),
            Cmd("Goto Line...\tCtrl+G", ID_SEARCH_GOTO_LINE),
        })),
    };
}

// The project explorer's menus for a file, a project and a folder.
std::vector<MenuItem> BuildExplorerFileMenu()
{
    // The "Move to" popup has one entry with ID_EXPLORER_MOVE_TO_PROJECT_FIRST; the folder menu
    // repeats the same entry, so a change to one belongs in the other.
    return {
        Popup("File", {
            Cmd("&Open", ID_EXPLORER_OPEN),
            Sep(),
            Cmd("Open in Default Viewer", ID_TOOLS_OPEN_IN_DEFAULT_VIEWER),
            Cmd("Locate in Explorer", ID_TOOLS_LOCATE_IN_EXPLORER),
            Sep(),
            Cmd("&Save File\tCtrl+S", ID_FILE_SAVE),
            Cmd("Save File &As...", ID_FILE_SAVE_AS),
            Sep(),
            Cmd("&Rename File", ID_EXPLORER_RENAME_FILE),
            Cmd("Re&move from Project", ID_PROJECT_REMOVE),
            Popup("Move to", {Cmd("Move To Project", ID_EXPLORER_MOVE_TO_PROJECT_FIRST)}),
            Sep(),
            Cmd("File &Properties", ID_FILE_PROPERTIES),
        }),
    };
}

std::vector<MenuItem> BuildExplorerProjectMenu()
{
    // A project offers Close where files and folders offer Remove, and it has no "Move to".
    return {
        Popup("Project", {
            Cmd("&Save Project", ID_PROJECT_SAVE),
            Cmd("S&ave Project As...", ID_PROJECT_SAVE_AS),
            Cmd("&Close Project", ID_PROJECT_CLOSE),
            Sep(),
            Cmd("&New Folder...", ID_PROJECT_NEW_FOLDER),
            Cmd("A&dd Files...", ID_PROJECT_ADD_FILES),
            Cmd("Add &Folders...", ID_PROJECT_ADD_FOLDERS),
            Sep(),
            Cmd("&Rename Project", ID_EXPLORER_RENAME_PROJECT),
            Sep(),
            Cmd("&Project Properties", ID_PROJECT_PROPERTIES),
        }),
    };
}

std::vector<MenuItem> BuildExplorerFolderMenu()
{
    // Renaming has a separate id for files, projects and folders, whereas removal shares
    // ID_PROJECT_REMOVE with the file menu and the main Project menu. The handler of that command
    // therefore cannot tell from the id what kind of item is meant.
    return {
        Popup("Folder", {
            Cmd("&Locate in Explorer", ID_TOOLS_LOCATE_IN_EXPLORER),
            Sep(),
            Cmd("&New Folder...", ID_PROJECT_NEW_FOLDER),
            Cmd("A&dd Files...", ID_PROJECT_ADD_FILES),
            Cmd("Add &Folders...", ID_PROJECT_ADD_FOLDERS),
            Sep(),
            Cmd("&Rename Folder", ID_EXPLORER_RENAME_FOLDER),
            Cmd("Re&move from Project", ID_PROJECT_REMOVE),
            Popup("Move to", {Cmd("Move To Project", ID_EXPLORER_MOVE_TO_PROJECT_FIRST)}),
        }),
    };
}

// What the tree's element items offer: the tree is read-only, so only the
// ways to open and close branches and to go to the element's text.
std::vector<MenuItem> BuildElementContextMenu()
{
    // "Dbl-Click" and "Enter" are hints in the labels; neither accelerator table below has an
    // entry for them.
    return {
        Popup("Element", {
            Cmd("Expand/Collapse\tDbl-Click", ID_XML_TREE_EXPAND_COLLAPSE),
            Cmd("E&xpand All", ID_XML_TREE_EXPAND_ALL),
            Cmd("Co&llapse All", ID_XML_TREE_COLLAPSE_ALL),
            Sep(),
            Cmd("&Go to Source\tEnter", ID_XML_TREE_GO_TO_SOURCE),
        }),
    };
}

} // namespace

// The caller gets a pointer to a shared table and must not free it. An id that names none of the
// seven menus gives nullptr, so the result has to be tested before use.
const std::vector<MenuItem>* LoadMenuTable(int resourceId)
{
    // The first call builds all seven menus, whichever one it asks for; later calls only run the
    // switch. The language guarantees that each static is initialised once, even when threads
    // arrive together.
    static const std::vector<MenuItem> noDocument = BuildNoDocumentMenu();
    static const std::vector<MenuItem> document = BuildDocumentMenu();
    static const std::vector<MenuItem> editContext = BuildEditContextMenu();
    static const std::vector<MenuItem> elementContext = BuildElementContextMenu();
    static const std::vector<MenuItem> fileContext = BuildExplorerFileMenu();
    static const std::vector<MenuItem> projectContext = BuildExplorerProjectMenu();
    static const std::vector<MenuItem> folderContext = BuildExplorerFolderMenu();
    switch (resourceId) {
    case IDR_CONTEXT_FILE:
        return &fileContext;
    case IDR_CONTEXT_PROJECT:
        return &projectContext;
    case IDR_CONTEXT_FOLDER:
        return &folderContext;
    case IDR_CONTEXT_EDIT:
        return &editContext;
    case IDR_CONTEXT_ELEMENT:
        return &elementContext;
    case IDR_MAINFRAME:
        return &noDocument;
    case IDR_DOCUMENT:
        return &document;
    default:
        return nullptr;
    }
}

// The pane commands on F6 and Shift+F6 appear in no menu of this file, so these rows are the only
// place here that names their keys.
const std::vector<Accelerator>& MainAccelerators()
{
    // Locate in Explorer's menu text says "Shft+F5", but its key is Ctrl+F5.
    static const std::vector<Accelerator> table = {
        {"Ctrl+L", ID_FILE_SAVE_ALL},
        {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+Shift+N", ID_PROJECT_NEW},
        {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+Shift+O", ID_PROJECT_OPEN},
        {"Ctrl+P", ID_FILE_PRINT},
        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+Shift+S", ID_PROJECT_SAVE},
        {"F1", ID_HELP_CONTENTS},
        {"F5", ID_TOOLS_OPEN_IN_DEFAULT_VIEWER},
        {"Ctrl+F5", ID_TOOLS_LOCATE_IN_EXPLORER},
        {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE},
        {"F8", ID_TOOLS_VALIDATE_FILE},
        {"F11", ID_VIEW_FULLSCREEN},
    };
    return table;
}

// These keys are kept apart from MainAccelerators, and no key is in both tables. Each also stands
// in the Search popup's labels, and Ctrl+F and Ctrl+G in the editor's context menu too, so
// changing a key means changing those texts as well.
const std::vector<Accelerator>& MenuKeys()
{
    static const std::vector<Accelerator> table = {
        {"Ctrl+F", ID_EDIT_FIND},
        {"F3", ID_EDIT_FIND_NEXT},
        {"Shift+F3", ID_EDIT_FIND_PREVIOUS},
        {"Ctrl+G", ID_SEARCH_GOTO_LINE},
    };
    return table;
}

const std::vector<ToolBar>& ToolBars()
{
    // ID_SEPARATOR marks a gap, not a button. The order of the buttons in the first three bars
    // also fixes the image numbers in MenuIconTable: a button inserted into Standard would shift
    // the images of everything after it. The Full Screen bar is not part of that numbering.
    static const std::vector<ToolBar> bars = {
        {IDR_TOOLBAR_STANDARD, "Standard", IDW_TOOLBAR_STANDARD,
         {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_ALL, ID_SEPARATOR,
          ID_FILE_PRINT, ID_SEPARATOR,
          ID_EDIT_UNDO, ID_EDIT_REDO, ID_SEPARATOR,
          ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_SEPARATOR,
          ID_VIEW_FULLSCREEN, ID_SEPARATOR,
          ID_HELP_CONTENTS}},
        {IDR_TOOLBAR_PROJECT, "Project", IDW_PROJECT_TOOLBAR,
         {ID_PROJECT_NEW, ID_PROJECT_OPEN, ID_PROJECT_SAVE, ID_SEPARATOR,
          ID_PROJECT_NEW_FOLDER, ID_PROJECT_ADD_FILES, ID_PROJECT_ADD_FOLDERS,
          ID_PROJECT_REMOVE}},
        {IDR_TOOLBAR_FIND, "Find", IDW_FIND_TOOLBAR,
         {ID_EDIT_FIND, ID_EDIT_FIND_PREVIOUS, ID_EDIT_FIND_NEXT, ID_EDIT_REPLACE,
          ID_SEARCH_FIND_IN_FILES}},
        {IDR_TOOLBAR_FULLSCREEN, "Full Screen", IDW_FULLSCREEN_TOOLBAR,
         {ID_VIEW_FULLSCREEN}},
    };
    return bars;
}

const std::vector<int>& StatusPanes()
{
    // The first pane has ID_SEPARATOR in place of an indicator's id but still takes up a position,
    // so the indicators start at index 1 with ID_INDICATOR_POSITION.
    static const std::vector<int> panes = {
        ID_SEPARATOR,
        ID_INDICATOR_POSITION,
        ID_INDICATOR_CAPS,
        ID_INDICATOR_NUM,
        ID_INDICATOR_SCRL,
        ID_INDICATOR_READ,
        ID_INDICATOR_OVR,
    };
    return panes;
}

// Pairs a command with its image number; a command that is not listed, such as ID_FILE_SAVE_AS,
// has no image. Separators are not counted: Standard has 12 buttons (0 to 11), Project 7 (12 to
// 18) and Find 5 (19 to 23), so Find itself is 12 + 7 = 19. The menu-only images follow from 24 to
// 30.
const std::vector<std::pair<int, int>>& MenuIconTable()
{
    // The menu image list is the Standard, Project and Find toolbar strips
    // followed by the menu-only images, so indices 0..23 follow the buttons.
    static const std::vector<std::pair<int, int>> table = {
        {ID_FILE_NEW, 0},
        {ID_FILE_OPEN, 1},
        {ID_FILE_SAVE, 2},
        {ID_FILE_SAVE_ALL, 3},
        {ID_FILE_PRINT, 4},
        {ID_EDIT_UNDO, 5},
        {ID_EDIT_REDO, 6},
        {ID_EDIT_CUT, 7},
        {ID_EDIT_COPY, 8},
        {ID_EDIT_PASTE, 9},
        {ID_VIEW_FULLSCREEN, 10},
        {ID_HELP_CONTENTS, 11},
        {ID_PROJECT_NEW, 12},
        {ID_PROJECT_OPEN, 13},
        {ID_PROJECT_SAVE, 14},
        {ID_PROJECT_NEW_FOLDER, 15},
        {ID_PROJECT_ADD_FILES, 16},
        {ID_PROJECT_ADD_FOLDERS, 17},
        {ID_PROJECT_REMOVE, 18},
        {ID_EDIT_FIND, 19},
        {ID_EDIT_FIND_PREVIOUS, 20},
        {ID_EDIT_FIND_NEXT, 21},
        {ID_EDIT_REPLACE, 22},
        {ID_SEARCH_FIND_IN_FILES, 23},
        {ID_APP_ABOUT, 24},
        {ID_HELP_SEARCH, 25},
        {ID_HELP_HOMEPAGE, 26},
        {ID_PROJECT_PROPERTIES, 27},
        {ID_TOOLS_OPTIONS, 28},
        {ID_PROJECT_CLOSE, 29},
        {ID_TOOLS_LOCATE_IN_EXPLORER, 30},
    };
    return table;
}

// Takes the number that MenuIconTable gives, so the two lists must keep the same order and length:
// ID_EDIT_REPLACE has 22 there, and entry 22 here is "edit-find-replace". An image added to one
// needs a row in the other and a larger array size. Should the size grow without a name, the last
// entry would be null.
const char* MenuIconName(int imageIndex)
{
    // Breeze names; where a name is Breeze-only, the theme lookup falls back
    // to its generic prefix (go-up-search -> go-up) in other themes.
    static constexpr std::array<const char*, 31> names = {
        "document-new",                      // New File
        "document-open",                     // Open File
        "document-save",                     // Save File
        "document-save-all",                 // Save All
        "document-print",                    // Print
        "edit-undo",                         // Undo
        "edit-redo",                         // Redo
        "edit-cut",                          // Cut
        "edit-copy",                         // Copy
        "edit-paste",                        // Paste
        "view-fullscreen",                   // Full Screen
        "help-contents",                     // Help Contents
        "project-development-new-template",  // New Project
        "project-open",                      // Open Project
        "system-save-session",               // Save Project
        "folder-new",                        // New Folder
        "document-import",                   // Add Files
        "folder-add",                        // Add Folders
        "list-remove",                       // Remove from Project
        "edit-find",                         // Find
        "go-up-search",                      // Find Previous
        "go-down-search",                    // Find Next
        "edit-find-replace",                 // Replace
        "system-search",                     // Find in Files
        "help-about",                        // About
        "help-browser",                      // Help Search
        "go-home",                           // Homepage
        "document-properties",               // Project Properties
        "configure",                         // Options
        "project-development-close",         // Close Project
        "system-file-manager",               // Locate in Explorer
    };
    // Valid numbers are 0 to 30; -1 and 31 both give nullptr. The size is cast to int so that the
    // comparison stays signed, and the cast of the index below is sound because negative values
    // have been turned away here.
    if (imageIndex < 0 || imageIndex >= static_cast<int>(names.size()))
        return nullptr;
    return names[static_cast<std::size_t>(imageIndex)];
}

} // namespace Resources
