#pragma once
// The string table: fixed texts looked up by number. Status-bar indicator
// texts use their pane ids (commands.h); command prompts their command ids;
// the others are named here.

#include <string_view>

constexpr int IDS_FILTER_FILES = 2000;          // open/save filter; default extension + 1
constexpr int IDS_DEFAULT_EXT_FILES = 2001;
constexpr int IDS_FILTER_PROJECTS = 2002;
constexpr int IDS_DEFAULT_EXT_PROJECTS = 2003;
constexpr int IDS_CANNOT_FIND_STRING = 8606;    // printf format: the search text
constexpr int IDS_UNDO_LABELLED = 8615;         // printf format: the action label
constexpr int IDS_REDO_LABELLED = 8616;
constexpr int IDS_UNDO = 8617;
constexpr int IDS_REDO = 8618;
constexpr int IDS_ACTION_LABEL_FIRST = 8619;    // label of undo action code n is FIRST + n
constexpr int IDS_ACTION_LABEL_LAST = 8630;
constexpr int IDS_FILE_EXTENSION_EXISTS = 9000;
constexpr int IDS_APP_TITLE = 57344;
constexpr int IDS_IDLE_MESSAGE = 57345;       // the status bar's message pane at rest

namespace Resources {

// nullptr for an id the table does not hold.
const char* LoadString(int id);

// A command's string is "prompt\ntool tip": the prompt is what the status
// bar says while the command's item or button is under the pointer. Both are
// empty for a command without a string.
std::string_view CommandPrompt(int commandId);
std::string_view CommandToolTip(int commandId);

} // namespace Resources
