// The string table's command strings: "prompt\ntool tip" under each command id.

#include "resources/CommandPrompts.h"

#include "resources/StringTable.h"
#include "resources/TextTable.h"
#include "resources/commands.h"

#include <algorithm>
#include <array>

namespace Resources {

namespace {

using PromptEntry = TextEntry;

// Sorted by id for the binary search below.
constexpr std::array kPrompts = {
    PromptEntry{ID_EDIT_READ_ONLY, "Allow or forbid changes to the document\nRead-Only"},
    PromptEntry{ID_FILE_PROPERTIES, "Show the properties of the selected file\nFile Properties"},
    PromptEntry{ID_PROJECT_OPEN, "Open an existing project\nOpen Project"},
    PromptEntry{ID_PROJECT_NEW, "Create a new project\nNew Project"},
    PromptEntry{ID_FILE_SAVE_ALL, "Save all modified documents and projects\nSave All"},
    PromptEntry{ID_VIEW_PROJECT_MANAGER, "Show or hide the project explorer\nProject Manager"},
    PromptEntry{ID_VIEW_OUTPUT, "Show or hide the output window\nOutput"},
    PromptEntry{ID_VIEW_PROPERTIES,
                "Show or hide the tag properties window\nToggle Tag Properties"},
    PromptEntry{ID_VIEW_PROJECT_TOOLBAR, "Show or hide the project toolbar\nProject Toolbar"},
    PromptEntry{ID_PROJECT_SAVE, "Save the active project\nSave Project"},
    PromptEntry{ID_PROJECT_CLOSE, "Close the active project\nClose Project"},
    PromptEntry{ID_PROJECT_SAVE_AS, "Save the active project under a new name\nSave Project As"},
    PromptEntry{ID_PROJECT_NEW_FOLDER, "Add a new folder to the project\nNew Folder"},
    PromptEntry{ID_EDIT_UPPERCASE, "Change the selection to upper case\nUppercase"},
    PromptEntry{ID_PROJECT_REMOVE, "Remove the selected item from the project\nRemove"},
    PromptEntry{ID_PROJECT_ADD_FOLDERS,
                "Add the files of a folder on disk to the project\nAdd Folders"},
    PromptEntry{ID_PROJECT_ADD_FILES, "Add existing files to the project\nAdd Files"},
    PromptEntry{ID_EDIT_LOWERCASE, "Change the selection to lower case\nLowercase"},
    PromptEntry{ID_SEARCH_GOTO_LINE, "Move the caret to a line by its number\nGo To Line"},
    PromptEntry{ID_TOOLS_OPTIONS, "Customize Orvane Studio\nOptions"},
    PromptEntry{ID_PROJECT_PROPERTIES, "Show the properties of the project\nProject Properties"},
    PromptEntry{ID_VIEW_FULLSCREEN,
                "Show the document on the whole screen, or back in the window\nFull Screen"},
    PromptEntry{ID_VIEW_FIND_TOOLBAR, "Show or hide the find toolbar\nFind Toolbar"},
    PromptEntry{ID_SEARCH_FIND_IN_FILES, "Find text inside multiple files\nFind In Files"},
    PromptEntry{ID_PROJECT_MRU_FIRST, "Open this project"},
    PromptEntry{ID_PROJECT_MRU_FIRST + 1, "Open this project"},
    PromptEntry{ID_PROJECT_MRU_FIRST + 2, "Open this project"},
    PromptEntry{ID_PROJECT_MRU_LAST, "Open this project"},
    PromptEntry{ID_HELP_HOMEPAGE, "Visit the maker's home page\nHomepage"},
    PromptEntry{ID_HELP_CONTENTS, "Show the contents of the help\nHelp"},
    PromptEntry{ID_HELP_SEARCH, "Search the help for a word\nSearch Help"},
    PromptEntry{ID_PROJECT_REFRESH,
                "Read the project's folders again from the disk\nRefresh Project"},
    PromptEntry{ID_WINDOW_CLOSE_ALL, "Close all document windows\nClose All Windows"},
    PromptEntry{ID_FILE_OPEN_URL, "Open a document from a web address\nOpen from URL"},
    PromptEntry{ID_TOOLS_LOCATE_IN_EXPLORER,
                "Show the selected item in the file manager\nLocate in Explorer"},
    PromptEntry{ID_TOOLS_OPEN_IN_DEFAULT_VIEWER,
                "Open the selected item in its default program\nOpen in Default Viewer"},
    PromptEntry{ID_XML_TREE_EXPAND_COLLAPSE,
                "Open or close the selected item of the tree\nExpand/Collapse"},
    PromptEntry{ID_XML_TREE_EXPAND_ALL, "Open the selected item and every item below it\nExpand All"},
    PromptEntry{ID_XML_TREE_COLLAPSE_ALL,
                "Close the selected item and every item below it\nCollapse All"},
    PromptEntry{ID_TOOLS_VALIDATE_FILE,
                "Check that the document is well-formed and valid XML\nValidate File"},
    PromptEntry{ID_XML_TREE_GO_TO_SOURCE,
                "Show the text of the selected item in the source view\nGo to Source"},
    PromptEntry{ID_VIEW_LINE_NUMBERS,
                "Show or hide line numbers left of the text\nToggle Line Numbers"},
    PromptEntry{ID_VIEW_HIGHLIGHT_LINE,
                "Show or hide a band behind the caret's line\nToggle Highlight Current Line"},
    PromptEntry{ID_EDIT_DELETE, "Delete the selection\nDelete"},
    PromptEntry{ID_EDIT_TAB, "Indent the selected lines\nTab Selection"},
    PromptEntry{ID_EDIT_UNTAB, "Unindent the selected lines\nUntab Selection"},
    PromptEntry{ID_EDIT_FIND_PREVIOUS,
                "Find the previous occurrence of the text\nFind Previous"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_0, "Set or clear bookmark 0 on the caret's line"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_1, "Set or clear bookmark 1 on the caret's line"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_2, "Set or clear bookmark 2 on the caret's line"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_3, "Set or clear bookmark 3 on the caret's line"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_4, "Set or clear bookmark 4 on the caret's line"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_5, "Set or clear bookmark 5 on the caret's line"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_6, "Set or clear bookmark 6 on the caret's line"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_7, "Set or clear bookmark 7 on the caret's line"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_8, "Set or clear bookmark 8 on the caret's line"},
    PromptEntry{ID_EDIT_TOGGLE_BOOKMARK_9, "Set or clear bookmark 9 on the caret's line"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_0, "Move the caret to bookmark 0"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_1, "Move the caret to bookmark 1"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_2, "Move the caret to bookmark 2"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_3, "Move the caret to bookmark 3"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_4, "Move the caret to bookmark 4"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_5, "Move the caret to bookmark 5"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_6, "Move the caret to bookmark 6"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_7, "Move the caret to bookmark 7"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_8, "Move the caret to bookmark 8"},
    PromptEntry{ID_EDIT_GOTO_BOOKMARK_9, "Move the caret to bookmark 9"},
    PromptEntry{ID_FILE_NEW, "Create a new document\nNew File"},
    PromptEntry{ID_FILE_OPEN, "Open an existing document\nOpen File"},
    PromptEntry{ID_FILE_CLOSE, "Close the active document window\nClose Window"},
    PromptEntry{ID_FILE_SAVE, "Save the active document\nSave File"},
    PromptEntry{ID_FILE_SAVE_AS, "Save the active document under a new name\nSave File As"},
    PromptEntry{ID_FILE_PRINT_SETUP, "Choose the printer and its options\nPrint Setup"},
    PromptEntry{ID_FILE_PRINT, "Print the active document\nPrint"},
    PromptEntry{ID_FILE_PRINT_PREVIEW, "Show the pages as they will print\nPrint Preview"},
    PromptEntry{ID_FILE_MRU_FIRST, "Open this document"},
    PromptEntry{ID_FILE_MRU_FIRST + 1, "Open this document"},
    PromptEntry{ID_FILE_MRU_FIRST + 2, "Open this document"},
    PromptEntry{ID_FILE_MRU_LAST, "Open this document"},
    PromptEntry{ID_EDIT_COPY, "Copy the selection to the clipboard\nCopy"},
    PromptEntry{ID_EDIT_CUT, "Move the selection to the clipboard\nCut"},
    PromptEntry{ID_EDIT_FIND, "Find a piece of text\nFind"},
    PromptEntry{ID_EDIT_PASTE, "Insert the text of the clipboard\nPaste"},
    PromptEntry{ID_EDIT_FIND_NEXT, "Find the next occurrence of the text\nFind Next"},
    PromptEntry{ID_EDIT_REPLACE, "Replace a piece of text with another\nReplace"},
    PromptEntry{ID_EDIT_SELECT_ALL, "Select the whole document\nSelect All"},
    PromptEntry{ID_EDIT_UNDO, "Undo the last change\nUndo"},
    PromptEntry{ID_EDIT_REDO, "Redo the change undone last\nRedo"},
    PromptEntry{ID_WINDOW_ARRANGE, "Line up the minimised windows at the bottom\nArrange Icons"},
    PromptEntry{ID_WINDOW_CASCADE, "Stack the windows so that their captions show\nCascade"},
    PromptEntry{ID_WINDOW_TILE_HORZ, "Arrange the windows one above the other\nTile Horizontally"},
    PromptEntry{ID_WINDOW_TILE_VERT, "Arrange the windows side by side\nTile Vertically"},
    PromptEntry{ID_APP_ABOUT, "Show the program's version and makers\nAbout"},
    PromptEntry{ID_APP_EXIT, "Quit the program, asking to save changes\nExit"},
    PromptEntry{ID_HELP_INDEX, "Show the index of the help\nHelp Index"},
    PromptEntry{ID_VIEW_TOOLBAR, "Show or hide the main toolbar\nMain Toolbar"},
    PromptEntry{ID_VIEW_STATUS_BAR, "Show or hide the status bar\nStatus Bar"},
};

// The table spells this range out as FIRST, FIRST + 1, FIRST + 2 and LAST, which covers it without
// a hole only while LAST is FIRST + 3. Were LAST raised to FIRST + 5, the rows would still be in
// order and pass the sorting check, but FIRST + 3 and FIRST + 4 would have no text. This stops the
// build instead; whoever widens the range has to add the rows as well.
static_assert(ID_PROJECT_MRU_LAST == ID_PROJECT_MRU_FIRST + 3);
// The recent files have four rows written in the same way, so their range is pinned separately.
static_assert(ID_FILE_MRU_LAST == ID_FILE_MRU_FIRST + 3);
// The binary search finds a row only if the ids ascend, so a new row goes where its numeric value
// belongs, not beside related commands. Strict order also rules out two rows with the same id, of
// which a search could return either. The check runs while compiling, which is possible because
// the table is constexpr.
static_assert(IsStrictlySortedById(kPrompts));

} // namespace

// Gives the whole entry, with both parts still joined by the line feed; the two functions below
// cut it apart. The result points to constant text that lasts as long as the program, so it can be
// kept but must not be freed or written to.
const char* LoadCommandString(int commandId)
{
    return TextById(kPrompts, commandId);
}

// The view lies inside the table's text and copies nothing. It ends at the line feed and not at a
// terminating zero, so passing its data() to a function that expects a C string would bring the
// tool tip along too. An id without an entry gives an empty view, and as every row has a prompt,
// an empty result means just that.
std::string_view CommandPrompt(int commandId)
{
    // The pointer has to be tested before a view is made of it, since building a string_view from
    // a null pointer is undefined.
    const char* text = LoadCommandString(commandId);
    // In "Undo the last change\nUndo" the line feed is at index 20, so the first 20 characters are
    // the prompt. An entry without a line feed, such as "Open this project", makes find return
    // npos, and substr(0, npos) then takes the whole text.
    return text ? std::string_view(text).substr(0, std::string_view(text).find('\n'))
                : std::string_view();
}

// Empty both for an unknown id and for a command that has a prompt but no tip, as the bookmark and
// recent-file rows do; a caller that must tell the two apart has to ask CommandPrompt as well. The
// view is cut from the same constant text, so it too stays valid for the life of the program.
std::string_view CommandToolTip(int commandId)
{
    // The lookup runs twice but gives the same pointer both times, as the table is constant. The
    // empty string takes the place of null, so that the view is well defined and the search below
    // simply finds no line feed.
    const std::string_view text = LoadCommandString(commandId) ? LoadCommandString(commandId) : "";
    const size_t lineEnd = text.find('\n');
    // The test for npos is needed because npos + 1 wraps round to 0, and substr(0) would hand out
    // the whole prompt as the tip. For "Undo the last change\nUndo" the tip starts at 20 + 1 = 21
    // and runs to the end of the entry. A second line feed in an entry would stay inside the tip,
    // since only the first one divides the text.
    return lineEnd == std::string_view::npos ? std::string_view() : text.substr(lineEnd + 1);
}

} // namespace Resources
