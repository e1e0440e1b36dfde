/*
 * Keeps fixed texts in one constant table ordered by id and hands them out by number. LoadString
 * runs a binary search over that table and passes an id it does not find on to the command
 * strings, so callers use one function for both kinds. Two compile-time checks guard the entry
 * order and the numbering of the action labels.
 */
#include "resources/StringTable.h"

#include "resources/CommandPrompts.h"
#include "resources/TextTable.h"
#include "resources/commands.h"

#include <algorithm>
#include <array>

namespace Resources {

namespace {

using StringEntry = TextEntry;

// Sorted by id for the binary search below.
constexpr std::array kStrings = {
    // Document type: window title, document name, new-file name, filter
    // name, filter extension, type id, type name.
    StringEntry{IDR_DOCUMENT, "\nUntitled\nUntitled\n\n\nOrvane.Document\nOrvane Document"},
    StringEntry{IDS_FILTER_FILES,
                "XML Files (*.xml;*.xsl;*.xsd,*.xhtm)|*.xml;*.xsl;*.xsd,*.xhtm|"
                "HTML Files (*.html;*.htm)|*.html;*.htm|"
                "CSS Files (*.css)|*.css|"
                "C++ Files (*.cpp;*.c;*.h;*.hpp;*.cxx)|*.cpp;*.c;*.h;*.hpp;*.cxx|"
                "SQL Files (*.sql)|*.sql|"
                "All Files (*.*)|*.*||"},
    StringEntry{IDS_DEFAULT_EXT_FILES, "xml"},
    StringEntry{IDS_FILTER_PROJECTS, "Orvane Projects (*.xpr)|*.xpr|All Files (*.*)|*.*||"},
    StringEntry{IDS_DEFAULT_EXT_PROJECTS, "xpr"},
    StringEntry{IDS_CANNOT_FIND_STRING, "Cannot find string\"%s\""},
    StringEntry{IDS_UNDO_LABELLED, "&Undo %s\tCtrl+Z"},
    StringEntry{IDS_REDO_LABELLED, "&Redo %s\tCtrl+Y"},
    StringEntry{IDS_UNDO, "&Undo\tCtrl+Z"},
    StringEntry{IDS_REDO, "&Redo\tCtrl+Y"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 0, "Unknown"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 1, "Paste"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 2, "Delete Selection"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 3, "Cut"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 4, "Typing"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 5, "Backspace"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 6, "Indent"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 7, "Drag And Drop"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 8, "Replace"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 9, "Delete"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 10, "Auto Indent"},
    StringEntry{IDS_ACTION_LABEL_FIRST + 11, "Toggle Comment"},
    StringEntry{IDS_FILE_EXTENSION_EXISTS, "A file extension specified already exists."},
    StringEntry{IDS_APP_TITLE, "Orvane Studio"},
    StringEntry{IDS_IDLE_MESSAGE, "Ready"},
    StringEntry{ID_INDICATOR_CAPS, "CAP"},
    StringEntry{ID_INDICATOR_NUM, "NUM"},
    StringEntry{ID_INDICATOR_SCRL, "SCRL"},
    StringEntry{ID_INDICATOR_OVR, "OVR"},
    StringEntry{ID_INDICATOR_READ, "READ"},
    // The pane is as wide as this text; the trailing spaces leave room for
    // selection ranges such as "Line: 10-200, Char: 5-80".
    StringEntry{ID_INDICATOR_POSITION, "Line: %s, Char: %s          "},
};

// Action codes run from 0 to 11, so code 4 is id 8623, "Typing", and the last label is 8630. A
// further label needs both its entry above and a higher IDS_ACTION_LABEL_LAST, or the two drift
// apart.
static_assert(IDS_ACTION_LABEL_LAST == IDS_ACTION_LABEL_FIRST + 11);
// Strict order also rules out duplicates, of which the search would only ever return the first. An
// entry added out of place stops the build.
static_assert(IsStrictlySortedById(kStrings));

} // namespace

const char* LoadString(int id)
{
    const char* text = TextById(kStrings, id);
    // An id held in both places gets the text from this table: 57345 gives "Ready" and the command
    // strings are not asked.
    return text ? text : LoadCommandString(id);
}

} // namespace Resources
