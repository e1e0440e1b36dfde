/*
 * Binds keys to commands for the text view: caret movement and selection first, then bookmarks,
 * then copying and help, then the keys that edit. Each row pairs a portable key text with a
 * command id, and the whole table is handed out by reference through one function. No key text
 * occurs twice, while a command may have several keys, as Undo has Ctrl+Z and Alt+Backspace.
 */
#include "resources/TextViewKeys.h"

#include "resources/commands.h"

namespace Resources {

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<Accelerator>& TextViewAccelerators()
{
    // Each movement key has a Shift partner bound to the SELECT_ form of the same command, so a
    // new movement needs two rows; Ctrl+Up and Ctrl+Down only scroll and have none. The digit in a
    // bookmark key must match the number in its command: Ctrl+3 toggles bookmark 3 and Alt+3 goes
    // to it. The undo and redo texts in the string table spell out Ctrl+Z and Ctrl+Y themselves,
    // so changing those keys here means changing the texts there too.
    static const std::vector<Accelerator> table = {
        {"Left", ID_EDIT_MOVE_LEFT},
        {"Shift+Left", ID_EDIT_SELECT_LEFT},
        {"Right", ID_EDIT_MOVE_RIGHT},
        {"Shift+Right", ID_EDIT_SELECT_RIGHT},
        {"Ctrl+Left", ID_EDIT_MOVE_WORD_LEFT},
        {"Ctrl+Shift+Left", ID_EDIT_SELECT_WORD_LEFT},
        {"Ctrl+Right", ID_EDIT_MOVE_WORD_RIGHT},
        {"Ctrl+Shift+Right", ID_EDIT_SELECT_WORD_RIGHT},
        {"Up", ID_EDIT_MOVE_UP},
        {"Shift+Up", ID_EDIT_SELECT_UP},
        {"Down", ID_EDIT_MOVE_DOWN},
        {"Shift+Down", ID_EDIT_SELECT_DOWN},
        {"Ctrl+Up", ID_EDIT_SCROLL_UP},
        {"Ctrl+Down", ID_EDIT_SCROLL_DOWN},
        {"PgUp", ID_EDIT_MOVE_PAGE_UP},
        {"Shift+PgUp", ID_EDIT_SELECT_PAGE_UP},
        {"PgDown", ID_EDIT_MOVE_PAGE_DOWN},
        {"Shift+PgDown", ID_EDIT_SELECT_PAGE_DOWN},
        {"End", ID_EDIT_MOVE_LINE_END},
        {"Shift+End", ID_EDIT_SELECT_LINE_END},
        {"Home", ID_EDIT_MOVE_HOME},
        {"Shift+Home", ID_EDIT_SELECT_HOME},
        {"Ctrl+Home", ID_EDIT_MOVE_TEXT_BEGIN},
        {"Ctrl+Shift+Home", ID_EDIT_SELECT_TEXT_BEGIN},
        {"Ctrl+End", ID_EDIT_MOVE_TEXT_END},
        {"Ctrl+Shift+End", ID_EDIT_SELECT_TEXT_END},

        {"Ctrl+0", ID_EDIT_TOGGLE_BOOKMARK_0},
        {"Ctrl+1", ID_EDIT_TOGGLE_BOOKMARK_1},
        {"Ctrl+2", ID_EDIT_TOGGLE_BOOKMARK_2},
        {"Ctrl+3", ID_EDIT_TOGGLE_BOOKMARK_3},
        {"Ctrl+4", ID_EDIT_TOGGLE_BOOKMARK_4},
        {"Ctrl+5", ID_EDIT_TOGGLE_BOOKMARK_5},
        {"Ctrl+6", ID_EDIT_TOGGLE_BOOKMARK_6},
        {"Ctrl+7", ID_EDIT_TOGGLE_BOOKMARK_7},
        {"Ctrl+8", ID_EDIT_TOGGLE_BOOKMARK_8},
        {"Ctrl+9", ID_EDIT_TOGGLE_BOOKMARK_9},
        {"Alt+0", ID_EDIT_GOTO_BOOKMARK_0},
        {"Alt+1", ID_EDIT_GOTO_BOOKMARK_1},
        {"Alt+2", ID_EDIT_GOTO_BOOKMARK_2},
        {"Alt+3", ID_EDIT_GOTO_BOOKMARK_3},
        {"Alt+4", ID_EDIT_GOTO_BOOKMARK_4},
        {"Alt+5", ID_EDIT_GOTO_BOOKMARK_5},
        {"Alt+6", ID_EDIT_GOTO_BOOKMARK_6},
        {"Alt+7", ID_EDIT_GOTO_BOOKMARK_7},
        {"Alt+8", ID_EDIT_GOTO_BOOKMARK_8},
        {"Alt+9", ID_EDIT_GOTO_BOOKMARK_9},
        {"Ctrl+F2", ID_EDIT_TOGGLE_BOOKMARK},
        {"F2", ID_EDIT_NEXT_BOOKMARK},
        {"Shift+F2", ID_EDIT_PREV_BOOKMARK},
        {"Ctrl+Shift+F2", ID_EDIT_CLEAR_BOOKMARKS},

        {"Ctrl+C", ID_EDIT_COPY},
        {"Ctrl+Ins", ID_EDIT_COPY},
        {"Ctrl+A", ID_EDIT_SELECT_ALL},
        {"F1", ID_HELP_CONTENTS},

        {"Del", ID_EDIT_DELETE},
        {"Backspace", ID_EDIT_DELETE_BACK},
        {"Ctrl+Backspace", ID_EDIT_DELETE_WORD_BACK},
        {"Tab", ID_EDIT_TAB},
        {"Shift+Tab", ID_EDIT_UNTAB},
        // What the keyboard really sends for Shift+Tab.
        {"Shift+Backtab", ID_EDIT_UNTAB},
        {"Ins", ID_EDIT_TOGGLE_OVERWRITE},
        {"Ctrl+X", ID_EDIT_CUT},
        {"Shift+Del", ID_EDIT_CUT},
        {"Ctrl+V", ID_EDIT_PASTE},
        {"Shift+Ins", ID_EDIT_PASTE},
        {"Ctrl+Z", ID_EDIT_UNDO},
        {"Alt+Backspace", ID_EDIT_UNDO},
        {"Ctrl+Y", ID_EDIT_REDO},
        // The usual second Redo key on Linux desktops.
        {"Ctrl+Shift+Z", ID_EDIT_REDO},
        {"Ctrl+R", ID_EDIT_REPLACE},
    };
    return table;
}

} // namespace Resources
